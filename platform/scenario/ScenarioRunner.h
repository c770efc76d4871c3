#pragma once

#include "foundation/Value.h"
#include "scenario/Step.h"
#include "scenario/StuckLoadingView.h"
#include "ui/Geometry.h"

#include <functional>
#include <memory>
#include <optional>
#include <ostream>
#include <set>
#include <string>
#include <vector>

namespace ui {
class Window;
class WebView;
}

namespace scenario {

class LineSource;

// Runs scenario steps against the app on the main thread, printing one line per step:
//   line 3 ok: tap text "OK"
//   line 4 failed: wait-for text "Done" -> nothing visible matches text "Done" (...)
// The app is launched (ui::ApplicationHost) before the first step that needs it; the
// `push launch` steps before it become its launch options. A failed step ends the run. Work that
// waits for the app's first screen runs after the step that launched it has reported.
class ScenarioRunner {
public:
    enum class Outcome {
        Finished,   // every step done; the app goes on running
        Stopped,    // a stop step
        Failed,     // a step could not be done
        Cancelled,  // cancel() while running
    };

    explicit ScenarioRunner(std::ostream& out);
    ~ScenarioRunner();

    Outcome run(const std::vector<Step>& steps);
    // Reads, checks and runs one line at a time; a line that is not a step fails the run.
    Outcome run(LineSource& lines);
    // Ends a running scenario at its next chance (a signal, the window closed).
    void cancel() { cancelled_ = true; }
    bool isCancelled() const { return cancelled_; }
    // Whether a stop is waiting that the main loop has not yet delivered (a signal): read
    // between typed characters, where the loop does not run, and it cancels the run.
    void setStopWaiting(std::function<bool()> waiting) { stopWaiting_ = std::move(waiting); }

    int stepsDone() const { return done_; }
    // Whether a request of the app is in flight (the look leaves a web view that was never asked
    // for a page alone meanwhile); none is, without it.
    void setRequestsInFlight(std::function<bool()> inFlight) { requestsInFlight_ = std::move(inFlight); }
    // The app's last requests started, oldest first (a loading view over a loop of them fails the
    // step); none, without it.
    void setRequestsStarted(std::function<std::vector<look::StartedRequest>()> started) {
        requestsStarted_ = std::move(started);
    }
    // Whether the app's messaging connection is logged in (`connection`), and whether anything on it
    // is unwritten or awaits its answer (part of `answers`); without them, never and nothing.
    void setConnectionLoggedIn(std::function<bool()> loggedIn) { connectionLoggedIn_ = std::move(loggedIn); }
    void setMessagesAwaitingAnswer(std::function<bool()> awaiting) { messagesAwaitingAnswer_ = std::move(awaiting); }
    // A window shows the app: its first frame, not a step, lets the waiting work run.
    void setWindowShowsApp(bool yes) { windowShowsApp_ = yes; }

private:
    Outcome runOne(const Step& step);
    // Cancelled, or a stop waiting (which cancels).
    bool stopAsked();
    bool execute(const Step& step, std::string& detail);
    bool ensureLaunched(std::string& error);
    // Once the step that launched the app has reported, the app counts as shown: what waits for
    // its first screen may run (ui::FirstFrame), as after a window's first frame.
    void noteAppShown();
    // When the screen is checked after a step: never (the step changes nothing that shows), when
    // it shows something else than at the last look, always (what a person waits for, dumps or
    // pictures), or always and with the input being edited (typing).
    enum class Look { None, IfChanged, Always, Editing };
    static Look lookFor(const Step& step);
    // Once the screens have settled, the look the step asks for; false (and why) on a fault.
    bool lookAfter(const Step& step, std::string& detail);
    // Writes the screens showing that no look saw before to TESSEL_LOOKED_SCREENS's file.
    void noteLookedScreens(ui::Window& w);
    // False (and which) when a label drops lines its line limit allows.
    bool everyLineThatFitsShows(std::string& detail);
    // False (and which) when the screen shows a fault of its look (scenario::look).
    bool screenLooksRight(std::string& detail);
    // "a loading view never ends: …" when one shows over a loop of the app's requests; else empty.
    std::string loadingViewOverALoop(ui::Window& w);
    // False (and which) when the app looked up a picture the resources lack since the run began.
    bool everyPictureLookedUpIsThere(std::string& detail);
    ui::Window* window(std::string& error);
    bool waitFor(const Step& step, bool gone, std::string& detail);
    // Whether a waiting step's target holds now: shows, or for the talk with the servers, is so.
    bool holds(const Target& target);
    // Why a waiting step's target did not come (gone: did not go).
    std::string notHeld(const Target& target, bool gone, std::string& error);
    bool tap(const Step& step, std::string& detail);
    bool tapOnce(const Step& step, std::string& detail);
    // Before a tap, a drag or a followed link: until the navigation stacks on screen take moves again (a slide
    // ends), as a person waits for it; at most a few seconds.
    void waitForSettledScreens();
    // Where a drag or hold puts its finger: the middle of what shows of the target, or its point.
    static bool fingerPoint(ui::Window& w, const Step& step, ui::Point& at, std::string& detail);
    bool drag(const Step& step, std::string& detail);
    bool hold(const Step& step, std::string& detail);
    bool locate(const Step& step, std::string& detail);
    bool push(const Step& step, std::string& detail);
    bool followLink(const Step& step, std::string& detail);
    bool endPageLoad(const Step& step, std::string& detail);
    // The frontmost visible web view; nullptr (and why) when none shows.
    ui::WebView* frontPage(std::string& detail);
    bool screenshot(const Step& step, std::string& detail);
    bool dump(const Step& step, std::string& detail);
    bool showAlert(const Step& step, std::string& detail);
    Outcome finish(Outcome outcome, int line);

    std::ostream& out_;
    fd::Value launchOptions_;
    std::shared_ptr<ui::Window> ownWindow_;
    bool cancelled_ = false;
    bool timingTasks_ = false;  // a longest-task step has run
    bool windowShowsApp_ = false;
    int done_ = 0;
    std::optional<size_t> lookedAt_;  // the screen's signature at the last look
    std::set<std::string> screensLookedAt_;
    std::function<bool()> requestsInFlight_;
    std::function<std::vector<look::StartedRequest>()> requestsStarted_;
    std::function<bool()> connectionLoggedIn_;
    std::function<bool()> messagesAwaitingAnswer_;
    std::function<bool()> stopWaiting_;
    size_t picturesMissedBefore_ = 0;  // ui::Image::missedNames() when the run began
};

}  // namespace scenario
