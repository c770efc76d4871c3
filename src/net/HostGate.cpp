/*
 * Keeps a list of permitted hosts and checks addresses against it. Names pass through lowered()
 * both when stored and when looked up, and admits() joins hostOf() to allows(), so an address
 * without a usable host is denied.
 */
#include "net/HostGate.h"

#include <algorithm>
#include <cctype>

std::string HostGate::lowered(std::string host) {
    for (char& c : host) c = char(std::tolower(static_cast<unsigned char>(c)));
    // "[::1]" becomes "::1", so both spellings match.
    if (host.size() >= 2 && host.front() == '[' && host.back() == ']') host = host.substr(1, host.size() - 2);
    return host;
}

void HostGate::allow(const std::string& host) {
    const std::string name = lowered(host);
    // Skips empty names and duplicates.
    if (!name.empty() && !allows(name)) hosts_.push_back(name);
}

void HostGate::connect(const std::string& host, int port, const std::string& toHost, int toPort) {
    allow(host);
    connections_.push_back(lowered(host) + ":" + std::to_string(port) + ":" + toHost + ":" + std::to_string(toPort));
}

bool HostGate::allows(const std::string& host) const {
    const std::string name = lowered(host);
    return !name.empty() && std::find(hosts_.begin(), hosts_.end(), name) != hosts_.end();
}

std::string HostGate::hostOf(const std::string& url) {
    const size_t mark = url.find("://");
    if (mark == std::string::npos) return {};
    const std::string scheme = lowered(url.substr(0, mark));
    if (scheme != "http" && scheme != "https") return {};
    // Without a delimiter the count is huge and substr stops at the end of the address.
    const std::string authority = url.substr(mark + 3, url.find_first_of("/?#\\", mark + 3) - (mark + 3));
    // A user part may be read otherwise by the engine: such an address has no host here.
    if (authority.find('@') != std::string::npos) return {};
    if (!authority.empty() && authority.front() == '[') {
        const size_t end = authority.find(']');
        return end == std::string::npos ? std::string() : lowered(authority.substr(0, end + 1));
    }
    return lowered(authority.substr(0, authority.find(':')));
}

bool HostGate::admits(const std::string& url) const { return allows(hostOf(url)); }
