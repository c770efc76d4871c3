#pragma once

#include "Settings.h"

#include <functional>
#include <ostream>

namespace tessel {

class LocalPeers;

// The runner's whole life: options, home folders, settings, the window and the scenario (see
// ScreenSession), then the main loop until SIGINT or SIGTERM, a closed window or the
// scenario's end. Returns the exit code: 0 after a clean stop or --help, 1 when the home or
// the settings file cannot be written or another tessel runs on the home (see HomeLock), 2 for
// bad options, settings or scenario lines, 3 when a scenario step failed, 128 and the signal
// (130, 143) when SIGINT or SIGTERM ended a scenario before its outcome was known.
// Call SignalWatch::blockSignals({SIGINT, SIGTERM}) before any thread starts (main() does).
class Runner {
public:
    // `beforePeersStop`, when given, sees the local peers (and what they received) after the
    // main loop has ended, before they stop.
    static int run(int argc, const char* const* argv, std::ostream& out, std::ostream& err,
                   const std::function<void(const LocalPeers&)>& beforePeersStop = {});

    // From now on the process ends within `seconds` of a SIGINT or SIGTERM reaching it, and
    // within `seconds` of a run's own ending (the main loop ended by `stop` or the window, the
    // app told it ends, the reports written, "tessel: stopped"), with the run's exit code,
    // whatever the local peers are still at (handlers of uploads at once, a slow store) or
    // however long the main loop takes to read the signal: main() sets it; tests that call run()
    // in their own process do not. Once run() has returned, its local peers are gone and the
    // process's own end (static destructors, the sanitizers' leak check) takes what it takes.
    static void endWithin(double seconds);
    // How many of those deadlines have not yet run out.
    static int endDeadlinesWaiting();

    // Points the app's services at the configured servers.
    static void applySettings(const Settings& settings);

private:
    // run() up to its local peers' stop.
    static int runWithPeers(int argc, const char* const* argv, std::ostream& out, std::ostream& err,
                            const std::function<void(const LocalPeers&)>& beforePeersStop);
};

}  // namespace tessel
