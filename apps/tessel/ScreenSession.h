#pragma once

#include "Options.h"

#include <functional>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

namespace display {
class Display;
}
namespace scenario {
class LineSource;
class ScenarioRunner;
struct Step;
}  // namespace scenario

namespace tessel {

// The runner's screen side for one run: the desktop window when there is a display (and
// --headless was not given), and the scenario of --script, which launches the app itself;
// without a scenario the app is launched at once.
class ScreenSession {
public:
    ScreenSession();
    ~ScreenSession();
    ScreenSession(const ScreenSession&) = delete;
    ScreenSession& operator=(const ScreenSession&) = delete;

    // Reads and checks the scenario file (standard input is read as it comes, later). False
    // when it cannot be read or has lines that are not steps; `err` says which.
    bool load(const Options& options, std::ostream& err);
    // Opens the window (a display that fails leaves the app headless, with a message), then
    // launches the app or posts the scenario to the main run loop, which it stops when the
    // scenario stops or fails, or the window is closed.
    void start(const Options& options, std::ostream& out, std::ostream& err);
    // A signal: ends a running scenario.
    void cancel();
    // Whether a signal waits that the main loop has not delivered: read where a scenario step
    // keeps the loop from running (typing). Set before start().
    void setStopWaiting(std::function<bool()> waiting) { stopWaiting_ = std::move(waiting); }
    // Told the run's exit code as it becomes known (on the main loop): -1 when a scenario
    // starts, then 3 after a failed step or 0 after its steps or a stop; a cancelled scenario
    // leaves it at -1. Without a scenario it is never told (0 from the start). Set before start().
    void setOnKnownCode(std::function<void(int code)> told) { onKnownCode_ = std::move(told); }
    // The app is leaving: its delegate hears will-terminate.
    void finish();

    // The scenario reports positions itself (a `position` or `place` step, or steps read from
    // standard input, which may bring them): known after load().
    bool scenarioGivesPositions() const { return givesPositions_; }

    // 3 after a failed scenario step, 0 otherwise.
    int exitCode() const { return exitCode_; }
    bool hasWindow() const { return display_ != nullptr; }

private:
    std::unique_ptr<display::Display> display_;
    std::unique_ptr<scenario::ScenarioRunner> runner_;
    std::unique_ptr<scenario::LineSource> input_;
    std::vector<scenario::Step> steps_;
    std::function<bool()> stopWaiting_;
    std::function<void(int)> onKnownCode_;
    int exitCode_ = 0;
    bool givesPositions_ = false;
};

}  // namespace tessel
