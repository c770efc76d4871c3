/*
 * Listens to requests as the HTTP layer starts them and keeps a line for those aimed at a local
 * port that no socket of this process listens on. watch() installs the listener, which gets the
 * port from localPort() and asks listensOn() about it at that moment. report() later prints the
 * kept lines and hands back their number.
 */
#include "tests/support/StrayRequests.h"

#include "net/SentRequests.h"
#include "tests/support/Nowhere.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <dirent.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdlib>
#include <algorithm>
#include <cctype>
#include <mutex>
#include <vector>

namespace stray_requests {

namespace {

// Held while the listener adds a line and through the whole of report(), so the number printed and
// returned matches the lines listed.
std::mutex mutex;
std::vector<std::string> seen;

// Whether a socket of this process listens on the TCP port: its own descriptors only, so the
// look costs what the program holds, whatever else the machine runs.
bool listensOn(int port) {
    // If the descriptor list cannot be opened the answer is false, and the caller then notes the
    // request.
    DIR* fds = ::opendir("/proc/self/fd");
    if (!fds) return false;
    bool found = false;
    while (const dirent* entry = ::readdir(fds)) {
        const int fd = std::atoi(entry->d_name);
        // Skips "." and "..", and the descriptor that this directory reading itself opened.
        if (entry->d_name[0] == '.' || fd == ::dirfd(fds)) continue;
        int listening = 0;
        socklen_t size = sizeof listening;
        // The option is set only after listen(), so connected and client sockets drop out here.
        // The call fails on files and pipes, which drops those too.
        if (::getsockopt(fd, SOL_SOCKET, SO_ACCEPTCONN, &listening, &size) != 0 || !listening) continue;
        sockaddr_storage address{};
        socklen_t length = sizeof address;
        if (::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length) != 0) continue;
        int bound = -1;
        // Ports are stored in network byte order. A socket of another family, such as a Unix one,
        // leaves -1, which matches no port.
        if (address.ss_family == AF_INET) bound = ntohs(reinterpret_cast<sockaddr_in*>(&address)->sin_port);
        if (address.ss_family == AF_INET6) bound = ntohs(reinterpret_cast<sockaddr_in6*>(&address)->sin6_port);
        if (bound == port) {
            found = true;
            break;
        }
    }
    ::closedir(fds);
    return found;
}

std::string currentTest() {
    const auto* info = testing::UnitTest::GetInstance()->current_test_info();
    return info ? std::string(info->test_suite_name()) + "." + info->name() : "(between tests)";
}

}  // namespace

int localPort(const std::string& url) {
    std::string lowered = url;
    std::transform(lowered.begin(), lowered.end(), lowered.begin(), [](unsigned char c) { return char(std::tolower(c)); });
    std::string rest;
    int port = 0;
    if (lowered.rfind("http://", 0) == 0) rest = lowered.substr(7), port = 80;
    else if (lowered.rfind("https://", 0) == 0) rest = lowered.substr(8), port = 443;
    else return -1;
    std::string authority = rest.substr(0, rest.find_first_of("/?#"));
    // Goes before the search for a port, since a user part may hold a colon of its own.
    if (const auto at = authority.rfind('@'); at != std::string::npos) authority = authority.substr(at + 1);
    std::string host = authority, portText;
    // An IPv6 host is full of colons, so its port is looked for only after the bracket:
    // "[::1]:4001" gives "::1" and "4001".
    if (authority.rfind("[", 0) == 0) {
        const auto close = authority.find(']');
        if (close == std::string::npos) return -1;
        host = authority.substr(1, close - 1);
        if (close + 1 < authority.size() && authority[close + 1] == ':') portText = authority.substr(close + 2);
    } else if (const auto colon = authority.rfind(':'); colon != std::string::npos) {
        host = authority.substr(0, colon);
        portText = authority.substr(colon + 1);
    }
    if (!host.empty() && host.back() == '.') host.pop_back();
    in_addr v4{};
    in6_addr v6{};
    // inet_pton fills in network order; after ntohl the first octet is the top byte, so all of
    // 127.x.x.x matches. An IPv4-mapped IPv6 address keeps that octet in byte 12.
    const bool local = host == "localhost" || (::inet_pton(AF_INET, host.c_str(), &v4) == 1 && (ntohl(v4.s_addr) >> 24) == 127) ||
                       host == "0.0.0.0" || (::inet_pton(AF_INET6, host.c_str(), &v6) == 1 &&
                                             (IN6_IS_ADDR_LOOPBACK(&v6) || IN6_IS_ADDR_UNSPECIFIED(&v6) ||
                                              (IN6_IS_ADDR_V4MAPPED(&v6) && v6.s6_addr[12] == 127)));
    if (!local) return -1;
    if (!portText.empty()) {
        char* end = nullptr;
        const long number = std::strtol(portText.c_str(), &end, 10);
        // Text left after the digits, as in "80x", is refused. A number too big for strtol comes
        // back as the largest or smallest long and fails the range check.
        if (*end || number < 0 || number > 65535) return -1;
        port = int(number);
    }
    return port;
}

void watch() {
    SentRequests::listen([](const std::string& method, const std::string& url) {
        const int port = localPort(url);
        static const int nowhere = localPort(kNowhere);
        // The descriptor walk comes last, so requests settled by the port number alone do not pay
        // for it.
        if (port < 0 || port == 0 || port == 1 || port == nowhere || listensOn(port)) return;
        const std::string line = currentTest() + ": " + (method.empty() ? "GET" : method) + " " + url.substr(0, 200);
        std::lock_guard lock(mutex);
        seen.push_back(line);
    });
}

int report(std::ostream& out) {
    std::lock_guard lock(mutex);
    if (seen.empty()) return 0;
    out << "\n" << seen.size()
        << " request(s) went to a port of this machine no peer of this program listened on (another "
           "program's peers may have it by then):\n";
    for (const auto& line : seen) out << "  " << line << "\n";
    return int(seen.size());
}

}  // namespace stray_requests
