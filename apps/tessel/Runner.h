#pragma once

#include "Settings.h"

#include <ostream>

namespace tessel {

// The runner's whole life: options, home folders, settings, then the main loop until SIGINT
// or SIGTERM. Returns the exit code: 0 after a clean stop or --help, 1 when the home or the
// settings file cannot be written, 2 for bad options or bad settings.
// Call SignalWatch::blockSignals({SIGINT, SIGTERM}) before any thread starts (main() does).
class Runner {
public:
    static int run(int argc, const char* const* argv, std::ostream& out, std::ostream& err);

    // Points the app's services at the configured servers.
    static void applySettings(const Settings& settings);
};

}  // namespace tessel
