/*
 * Finds an unused loopback port and writes settings text that points tessel's addresses at given
 * ports. The two meet in the default argument of localServerSettings, which takes its https port
 * from freePort.
 */
#include "peers/http/FreePort.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

namespace peer {

int freePort() {
    int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    if (fd < 0)
        return 0;
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t size = sizeof address;
    int port = 0;
    // The zeroed address leaves sin_port at 0, so bind lets the kernel choose and getsockname
    // reads the choice back; if either call fails, port stays 0.
    if (::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0 &&
        ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &size) == 0)
        port = ntohs(address.sin_port);
    ::close(fd);
    return port;
}

std::string localServerSettings(int httpPort, int messagingPort, int httpsPort) {
    const std::string http = "\"http://127.0.0.1:" + std::to_string(httpPort) + "\"";
    std::string text = "{";
    for (const char* key : {"product_host", "web_api", "passport", "picture_upload", "map", "pay_centre_http",
                            "recruit_publish", "resume_site", "fast_hire", "feedback", "product_site", "portal"})
        text += std::string("\"") + key + "\": " + http + ", ";
    for (const char* key : {"passport_secure", "pay_centre"})
        text += std::string("\"") + key + "\": \"https://127.0.0.1:" + std::to_string(httpsPort) + "\", ";
    // Each earlier pair ends in a comma, so this one must come last to close the object.
    return text + "\"messaging_fallback\": \"127.0.0.1:" + std::to_string(messagingPort) + "\"}";
}

}  // namespace peer
