#pragma once

#include <optional>
#include <string>

namespace tessel {

// The runner's command line: --home DIR, --config FILE, --no-local-peers, --headless,
// --script FILE, --window-scale N, --position LAT,LON[,ADDRESS], --log, --help (each value
// option also as --name=VALUE).
struct Options {
    std::string home;    // empty: TESSEL_HOME, else the default home
    std::string config;  // empty: <home>/tessel.json
    bool noLocalPeers = false;
    bool headless = false;    // no window even when there is a display
    std::string script;       // a scenario file, "-" for standard input, empty for none
    double windowScale = 0;   // window pixels per point; 0: chosen to fit the desktop
    std::string position;     // where the device is (DevicePosition); empty: the settings' position
    bool log = false;
    bool help = false;

    static std::optional<Options> parse(int argc, const char* const* argv, std::string& error);
    static std::string usage();
};

}  // namespace tessel
