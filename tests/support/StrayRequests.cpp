#include "tests/support/StrayRequests.h"

#include "net/SentRequests.h"
#include "tests/support/Nowhere.h"

#include <gtest/gtest.h>

#include <dirent.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <mutex>
#include <set>
#include <sstream>
#include <vector>

namespace stray_requests {

namespace {

std::mutex mutex;
std::vector<std::string> seen;

// The inodes of the sockets this process holds.
std::set<unsigned long> ownSockets() {
    std::set<unsigned long> inodes;
    DIR* fds = ::opendir("/proc/self/fd");
    if (!fds) return inodes;
    while (const dirent* entry = ::readdir(fds)) {
        char target[64] = {};
        const std::string link = std::string("/proc/self/fd/") + entry->d_name;
        const ssize_t length = ::readlink(link.c_str(), target, sizeof target - 1);
        if (length <= 0) continue;
        const std::string text(target, size_t(length));
        if (text.rfind("socket:[", 0) == 0) inodes.insert(std::strtoul(text.c_str() + 8, nullptr, 10));
    }
    ::closedir(fds);
    return inodes;
}

// Whether a socket of this process listens on the TCP port (IPv4 or IPv6).
bool listensOn(int port) {
    const auto own = ownSockets();
    for (const char* table : {"/proc/self/net/tcp", "/proc/self/net/tcp6"}) {
        std::ifstream in(table);
        std::string line;
        std::getline(in, line);  // the heading
        while (std::getline(in, line)) {
            // "  0: 0100007F:9CB1 00000000:0000 0A ... uid timeout inode"
            std::istringstream fields(line);
            std::string slot, local, remote, state, queues, timer, retransmits, uid, timeout;
            unsigned long inode = 0;
            fields >> slot >> local >> remote >> state >> queues >> timer >> retransmits >> uid >> timeout >> inode;
            if (state != "0A") continue;  // LISTEN
            const auto colon = local.rfind(':');
            if (colon == std::string::npos) continue;
            if (std::strtol(local.c_str() + colon + 1, nullptr, 16) == port && own.count(inode)) return true;
        }
    }
    return false;
}

std::string currentTest() {
    const auto* info = testing::UnitTest::GetInstance()->current_test_info();
    return info ? std::string(info->test_suite_name()) + "." + info->name() : "(between tests)";
}

}  // namespace

int localPort(const std::string& url) {
    std::string rest;
    int port = 0;
    if (url.rfind("http://", 0) == 0) rest = url.substr(7), port = 80;
    else if (url.rfind("https://", 0) == 0) rest = url.substr(8), port = 443;
    else return -1;
    const std::string authority = rest.substr(0, rest.find_first_of("/?#"));
    std::string host = authority;
    std::string portText;
    if (authority.rfind("[", 0) == 0) {
        const auto close = authority.find(']');
        if (close == std::string::npos) return -1;
        host = authority.substr(0, close + 1);
        if (close + 1 < authority.size() && authority[close + 1] == ':') portText = authority.substr(close + 2);
    } else if (const auto colon = authority.rfind(':'); colon != std::string::npos) {
        host = authority.substr(0, colon);
        portText = authority.substr(colon + 1);
    }
    if (host != "127.0.0.1" && host != "localhost" && host != "[::1]") return -1;
    if (!portText.empty()) {
        char* end = nullptr;
        port = int(std::strtol(portText.c_str(), &end, 10));
        if (*end) return -1;
    }
    return port;
}

void watch() {
    SentRequests::listen([](const std::string& method, const std::string& url) {
        const int port = localPort(url);
        static const int nowhere = localPort(kNowhere);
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
