#pragma once

#include "Settings.h"

#include <optional>
#include <string>
#include <vector>

namespace tessel {

// One request of the app: the setting key of its host, its method, the path as the code names
// it (relative to the host's base; a printf conversion such as "%s" or "%lld" stands for one
// path segment that varies), and, when that is a pattern or has no leading "/", a path to send
// in its place ("PICTURE" in it standing for the name of a picture uploaded first).
struct AppRequest {
    const char* key;
    const char* method;
    const char* named;
    const char* sent = nullptr;
};

// Every request the app sends to the hosts of its settings, by host: those its code names and
// those whose addresses the servers' replies name (pictures, pages). tests/tessel/ServedPathsTest
// checks that the code names no other and that the local peers serve each on its host; while
// the local peers run, the runner checks each request the app sends against it.
class AppRequests {
public:
    static const std::vector<AppRequest>& all();
    // Whether `path` (from the host's base on, query left out) has the shape `named` gives.
    static bool matches(const AppRequest& request, const std::string& path);
    // A request the app sent, when its address is one of `addresses` (the app's ServiceAddresses,
    // every key at its effective value): nothing when a key pointing at that address lists its
    // method and path; else its line, "GET /path?query on http://127.0.0.1:PORT (the keys
    // pointing there)". Nothing for an address no key names.
    static std::optional<std::string> unlisted(const ServiceAddresses::Table& addresses, const std::string& method,
                                               const std::string& url);
};

}  // namespace tessel
