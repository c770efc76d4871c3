#pragma once

#include <optional>
#include <string>

namespace tessel {

// The runner's command line: --home DIR, --config FILE, --no-local-peers, --log, --help
// (each value option also as --name=VALUE).
struct Options {
    std::string home;    // empty: TESSEL_HOME, else the default home
    std::string config;  // empty: <home>/tessel.json
    bool noLocalPeers = false;
    bool log = false;
    bool help = false;

    static std::optional<Options> parse(int argc, const char* const* argv, std::string& error);
    static std::string usage();
};

}  // namespace tessel
