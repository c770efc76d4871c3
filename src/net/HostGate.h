#pragma once

#include <string>
#include <vector>

// The start of the line `tessel` prints for each request its HTTP layer refuses.
constexpr const char* kRefusedLineMark = "[http] refused: ";

// The hosts the HTTP layer may reach, and where some of them are reached. An empty gate (the
// default, no host allowed) is never installed; HttpTransport without a gate reaches any host.
// Host names are compared without case; an address's user part or a trailing dot are not
// looked through, so such a host is refused.
class HostGate {
public:
    void allow(const std::string& host);
    // Connections to host:port go to toHost:toPort instead, with no name lookup for the host
    // (which keeps its name in the request); the host is allowed too.
    void connect(const std::string& host, int port, const std::string& toHost, int toPort);

    bool allows(const std::string& host) const;
    // Whether an address's host is allowed (false for an address without one).
    bool admits(const std::string& url) const;
    // The lower-cased host of an absolute http(s) address, without brackets; empty when none.
    static std::string hostOf(const std::string& url);
    static std::string lowered(std::string host);

    // The allowed hosts, lower-cased.
    const std::vector<std::string>& hosts() const { return hosts_; }
    // "HOST:PORT:TOHOST:TOPORT", one per connect().
    const std::vector<std::string>& connections() const { return connections_; }

private:
    std::vector<std::string> hosts_;
    std::vector<std::string> connections_;
};
