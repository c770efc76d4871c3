#include "scenario/ScenarioRunner.h"

#include "foundation/Clock.h"
#include "foundation/RunLoop.h"
#include "photos/ImagePickerController.h"
#include "photos/PhotoLibrary.h"
#include "services/LocationServiceSimulator.h"
#include "render/Renderer.h"
#include "scenario/EditedInput.h"
#include "scenario/LineSource.h"
#include "scenario/ScreenLook.h"
#include "scenario/ScreenQuery.h"
#include "scenario/ScreenSignature.h"
#include "scenario/ScriptParser.h"
#include "scenario/StuckLoadingView.h"
#include "scenario/TimePassing.h"
#include "ui/AlertView.h"
#include "ui/Application.h"
#include "ui/ApplicationHost.h"
#include "ui/Driver.h"
#include "ui/FirstFrame.h"
#include "ui/Image.h"
#include "ui/KeyInput.h"
#include "ui/Keyboard.h"
#include "ui/Animation.h"
#include "ui/Layer.h"
#include "ui/Screen.h"
#include "ui/WebView.h"
#include "ui/Window.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <functional>

namespace scenario {

namespace {

// How long `page-loaded` waits for a page being fetched (the fetch itself gives up at 60 s).
constexpr double kPageSeconds = 30;
// The longest a tap or drag waits for a slide to end.
constexpr double kSettleSeconds = 5;

// How long a drag with `until` waits for what it looks for before it drags again (times
// TESSEL_TIMEOUT_FACTOR on the real clock, as the step's time-out).
constexpr double kPauseBetweenDrags = 0.5;

std::string pointText(ui::Point p) {
    char buf[64];
    std::snprintf(buf, sizeof buf, "%g %g", p.x, p.y);
    return buf;
}

std::string rectText(const ui::Rect& r) {
    char buf[96];
    std::snprintf(buf, sizeof buf, "%g %g %g %g", r.x(), r.y(), r.width(), r.height());
    return buf;
}

// A finger put down at START, moved by DX, DY in ten steps and lifted; the screen then settles.
void dragFrom(ui::Window& w, ui::Point start, double dx, double dy) {
    auto keep = w.shared_from_this();
    constexpr int kMoves = 10;
    w.touchDown(start);
    for (int i = 1; i <= kMoves; ++i) w.touchMove({start.x + dx * i / kMoves, start.y + dy * i / kMoves});
    w.touchUp({start.x + dx, start.y + dy});
    ui::drive::settle();
}

// Whether a match of TARGET shows with its middle not covered: what answers a touch there (if
// anything does) is it, holds it or lies within it.
bool showsUncovered(ui::Window& w, const Target& target) {
    for (ui::View* view : query::visibleMatches(w, target)) {
        const ui::Rect shown = ui::drive::visibleRect(*view);
        if (shown.isEmpty()) continue;
        ui::View* top = w.hitTest({shown.midX(), shown.midY()});
        if (!top || top == view || view->isDescendantOf(top) || top->isDescendantOf(view)) return true;
    }
    return false;
}

// What covers the first match of TARGET at its middle, for a message.
std::string coveredAt(ui::Window& w, const Target& target) {
    const auto matches = query::visibleMatches(w, target);
    if (matches.empty()) return query::missing(w, target);
    const ui::Rect shown = ui::drive::visibleRect(*matches.front());
    ui::View* top = w.hitTest({shown.midX(), shown.midY()});
    return "it is covered at " + pointText({shown.midX(), shown.midY()}) + " by " +
           (top ? top->typeName() : std::string("nothing that takes touches"));
}

// Whether the animation moves, resizes or fades out its layer (to a clear end).
bool movesOrFadesOut(const ui::Animation& a) {
    if (a.keyPath == "position" || a.keyPath == "bounds") return true;
    return a.keyPath == "opacity" && !a.values.empty() && !a.values.back().empty() && a.values.back()[0] < 0.01;
}

// Whether the animation moves, resizes or fades out its layer until after NOW.
bool moves(const ui::Animation& a, double now) {
    if (now >= a.endTime()) return false;
    if (movesOrFadesOut(a)) return true;
    for (auto& child : a.children)
        if (child && movesOrFadesOut(*child)) return true;
    return false;
}

// Whether nothing in the window is moving, changing size or fading out (a presentation, a picture
// growing to fill the screen, an overlay going): its end may still change what shows (its
// completion runs then, and a view fading out is drawn till it ends though it takes no touch).
bool stillViews(ui::View& v, double now) {
    for (const std::string& key : v.layer().animationKeys())
        if (auto a = v.layer().animationForKey(key); a && moves(*a, now)) return false;
    for (auto& sub : v.subviews())
        if (!stillViews(*sub, now)) return false;
    return true;
}

// Whether the screens have settled once the work due by now has run (an ended animation's
// completion, a posted task: either may start a slide); with `still`, nothing moves or fades out
// either. Time is read before that work runs, so an animation ending meanwhile still counts.
bool settledOnceDueWorkRan(bool still) {
    const double now = fd::clock().now();
    ui::drive::settle();
    ui::Window* key = ui::drive::keyWindow();
    return !key || (ui::drive::screensSettled(*key) && (!still || stillViews(*key, now)));
}

// Characters, not bytes, for messages about typing.
size_t characterCount(const std::string& s) {
    size_t n = 0;
    for (unsigned char c : s)
        if ((c & 0xC0) != 0x80) ++n;
    return n;
}

}  // namespace

ScenarioRunner::ScenarioRunner(std::ostream& out) : out_(out), launchOptions_(fd::Value::object()) {
    // A picture missed before the run comes from the cache without a second record: make it look again.
    ui::Image::clearCache();
    picturesMissedBefore_ = ui::Image::missedNames().size();
}

ScenarioRunner::~ScenarioRunner() = default;

bool ScenarioRunner::stopAsked() {
    if (!cancelled_ && stopWaiting_ && stopWaiting_()) cancelled_ = true;
    return cancelled_;
}

ScenarioRunner::Outcome ScenarioRunner::finish(Outcome outcome, int line) {
    noteAppShown();
    switch (outcome) {
    case Outcome::Finished: out_ << "scenario: " << done_ << " steps done; the app goes on running\n"; break;
    case Outcome::Stopped: out_ << "scenario: " << done_ << " steps done, stopped\n"; break;
    case Outcome::Failed: out_ << "scenario: failed at line " << line << " after " << done_ << " steps\n"; break;
    case Outcome::Cancelled: out_ << "scenario: cancelled after " << done_ << " steps\n"; break;
    }
    out_.flush();
    return outcome;
}

ScenarioRunner::Outcome ScenarioRunner::run(const std::vector<Step>& steps) {
    for (const Step& step : steps) {
        Outcome o = runOne(step);
        if (o != Outcome::Finished) return finish(o, step.line);
    }
    std::string error;
    if (!ensureLaunched(error)) {
        out_ << "launch failed: " << error << '\n';
        return finish(Outcome::Failed, steps.empty() ? 0 : steps.back().line);
    }
    return finish(Outcome::Finished, 0);
}

ScenarioRunner::Outcome ScenarioRunner::run(LineSource& lines) {
    int number = 0;
    while (auto line = lines.next([this] { return cancelled_; })) {
        ++number;
        auto parsed = ScriptParser::parseLine(*line, number);
        if (!parsed.error.empty()) {
            out_ << "line " << number << " failed: " << parsed.error << '\n';
            return finish(Outcome::Failed, number);
        }
        if (!parsed.step) continue;
        Outcome o = runOne(*parsed.step);
        if (o != Outcome::Finished) return finish(o, number);
    }
    if (cancelled_) return finish(Outcome::Cancelled, number);
    std::string error;
    if (!ensureLaunched(error)) {
        out_ << "launch failed: " << error << '\n';
        return finish(Outcome::Failed, number);
    }
    return finish(Outcome::Finished, number);
}

namespace {
// Steps that only set the device's stand-ins (or read the loop): they may come before the app is launched.
bool settingOnly(Step::Kind kind) {
    return kind == Step::Kind::Stop || kind == Step::Kind::LongestTask || kind == Step::Kind::Camera ||
           kind == Step::Kind::Photos || kind == Step::Kind::Place;
}
}  // namespace

ScenarioRunner::Outcome ScenarioRunner::runOne(const Step& step) {
    if (cancelled_) return Outcome::Cancelled;
    std::string detail;
    bool ok = true;
    if (step.kind == Step::Kind::Push && step.pushWay == Step::PushWay::Launch) {
        if (ui::ApplicationHost::shared().isLaunched()) {
            ok = false;
            detail = "the app is running already: push launch must come before every other step";
        } else {
            launchOptions_ = ui::ApplicationHost::launchOptionsWithRemoteNotification(step.payload);
            detail = "the app will be launched with it";
        }
    } else if (!settingOnly(step.kind) && !ensureLaunched(detail)) {
        ok = false;
        detail = "launch failed: " + detail;
    } else {
        ok = execute(step, detail) && lookAfter(step, detail);
    }
    // Wherever a step led the app, a picture it looked up and the resources lack fails it.
    if (ok) ok = everyPictureLookedUpIsThere(detail);
    if (cancelled_) return Outcome::Cancelled;
    out_ << "line " << step.line << (ok ? " ok: " : " failed: ") << step.source;
    if (!detail.empty()) out_ << " -> " << detail;
    out_ << '\n';
    out_.flush();
    noteAppShown();
    if (!ok) return Outcome::Failed;
    ++done_;
    return step.kind == Step::Kind::Stop ? Outcome::Stopped : Outcome::Finished;
}

void ScenarioRunner::noteAppShown() {
    if (!windowShowsApp_ && ui::ApplicationHost::shared().isLaunched()) ui::FirstFrame::shared().shown();
}

ScenarioRunner::Look ScenarioRunner::lookFor(const Step& step) {
    switch (step.kind) {
    case Step::Kind::Type:
    case Step::Kind::Key: return Look::Editing;
    case Step::Kind::WaitFor:
    case Step::Kind::Dump:
    case Step::Kind::Screenshot: return Look::Always;
    case Step::Kind::Drag: return step.until ? Look::Always : Look::IfChanged;
    // Steps that change nothing that shows, or come before the app is launched.
    case Step::Kind::Push: return step.pushWay == Step::PushWay::Launch ? Look::None : Look::IfChanged;
    case Step::Kind::Locate:
    case Step::Kind::Camera:
    case Step::Kind::Photos:
    case Step::Kind::Place:
    case Step::Kind::LongestTask:
    case Step::Kind::Stop: return Look::None;
    default: return Look::IfChanged;
    }
}

bool ScenarioRunner::lookAfter(const Step& step, std::string& detail) {
    const Look look = lookFor(step);
    if (look == Look::None || cancelled_) return true;
    // What a person sees once slides and animations have ended.
    timepassing::waitUntil([this] { return cancelled_ || settledOnceDueWorkRan(true); }, kSettleSeconds);
    ui::Window* w = ui::drive::keyWindow();
    if (cancelled_ || !w) return true;
    w->layoutIfNeeded();
    // The same screen as at the last look passed then; typing looks again, with its own check.
    const size_t signature = screenSignature(*w);
    if (look == Look::IfChanged && lookedAt_ && signature == *lookedAt_) return true;
    lookedAt_ = signature;
    noteLookedScreens(*w);
    if (!everyLineThatFitsShows(detail) || !screenLooksRight(detail)) return false;
    if (look != Look::Editing) return true;
    std::string cut = look::editedInputCut(*w);
    if (cut.empty()) return true;
    if (!detail.empty()) detail += "; ";
    detail += "the input being edited does not show whole: " + cut;
    return false;
}

void ScenarioRunner::noteLookedScreens(ui::Window& w) {
    // TESSEL_LOOKED_SCREENS names a file that gets each screen class the look saw, one a line, the
    // first time in this run: a count of the screens the scenarios look at. A screen counts when a
    // view of it shows, also one shown in a pop-up rather than by its controller's container.
    const char* record = std::getenv("TESSEL_LOOKED_SCREENS");
    if (!record || !*record) return;
    std::ofstream out;
    std::function<void(ui::View&)> walk = [&](ui::View& v) {
        if (v.isHidden() || v.alpha() < 0.01) return;
        if (const ui::ViewController* screen = v.owningViewController()) {
            const std::string name = query::screenName(*screen);
            if (screensLookedAt_.insert(name).second) {
                if (!out.is_open()) out.open(record, std::ios::app);
                out << name << '\n';
            }
        }
        for (auto& sub : v.subviews()) walk(*sub);
    };
    walk(w);
}

bool ScenarioRunner::everyLineThatFitsShows(std::string& detail) {
    ui::Window* w = ui::drive::keyWindow();
    if (!w) return true;
    w->layoutIfNeeded();
    std::string cut = query::droppedLines(*w);
    if (cut.empty()) return true;
    if (!detail.empty()) detail += "; ";
    detail += "lines that fit are dropped: " + cut;
    return false;
}

bool ScenarioRunner::screenLooksRight(std::string& detail) {
    ui::Window* w = ui::drive::keyWindow();
    if (!w) return true;
    std::string fault = look::firstFault(*w, requestsInFlight_ && requestsInFlight_());
    if (fault.empty()) fault = loadingViewOverALoop(*w);
    // A loading view is given a while to go once no request could end it; a stop ends the wait.
    if (fault.empty())
        if (auto stuck = look::stuckLoadingView(*w, [this] { return cancelled_ || (requestsInFlight_ && requestsInFlight_()); });
            !stuck.empty())
            fault = "a loading view never ends: " + stuck;
    if (fault.empty()) return true;
    if (!detail.empty()) detail += "; ";
    detail += fault;
    return false;
}

std::string ScenarioRunner::loadingViewOverALoop(ui::Window& w) {
    if (!requestsStarted_) return "";
    auto loop = look::loadingViewOverALoop(w, requestsStarted_(), fd::clock().now());
    return loop.empty() ? "" : "a loading view never ends: " + loop;
}

bool ScenarioRunner::everyPictureLookedUpIsThere(std::string& detail) {
    std::string missed = look::missingPictureLookedUp(picturesMissedBefore_);
    if (missed.empty()) return true;
    if (!detail.empty()) detail += "; ";
    detail += missed;
    return false;
}

bool ScenarioRunner::ensureLaunched(std::string& error) {
    auto& host = ui::ApplicationHost::shared();
    if (host.isLaunched()) return true;
    bool ok = host.launch(launchOptions_, error);
    ui::drive::settle();
    return ok;
}

ui::Window* ScenarioRunner::window(std::string& error) {
    ui::Window* w = ui::drive::keyWindow();
    if (!w) error = "no window is on screen";
    else w->layoutIfNeeded();
    return w;
}

bool ScenarioRunner::execute(const Step& step, std::string& detail) {
    auto& host = ui::ApplicationHost::shared();
    switch (step.kind) {
    case Step::Kind::WaitFor: return waitFor(step, false, detail);
    case Step::Kind::WaitGone: return waitFor(step, true, detail);
    case Step::Kind::Tap: return tap(step, detail);
    case Step::Kind::Drag: return drag(step, detail);
    case Step::Kind::Hold: return hold(step, detail);
    case Step::Kind::Locate: return locate(step, detail);
    case Step::Kind::Camera: {
        const std::string& what = step.words.at(0);
        if (what == "picture") {
            auto picture = ui::Image::fromFile(step.text);
            if (!picture) {
                detail = "cannot read the picture " + step.text;
                return false;
            }
            photos::CameraSimulator::setNextPicture(picture);
        } else {
            photos::CameraSimulator::setAvailable(what == "on");
        }
        return true;
    }
    case Step::Kind::Photos: {
        const std::string& access = step.words.at(0);
        photos::PhotoLibrary::shared().setAuthorization(access == "allow"  ? photos::Authorization::Authorized
                                                        : access == "deny" ? photos::Authorization::Denied
                                                                           : photos::Authorization::Restricted);
        return true;
    }
    case Step::Kind::Position: {
        auto& simulator = fd::LocationServiceSimulator::shared();
        if (simulator.runningServiceCount() == 0) {
            detail = "no location service is running";
            return false;
        }
        if (!step.words.empty()) simulator.reportFailure(1);
        else simulator.reportLocation(step.latitude, step.longitude);
        return true;
    }
    case Step::Kind::Place:
        fd::LocationServiceSimulator::shared().setDevicePlace(
            fd::LocationServiceSimulator::DevicePlace{{step.latitude, step.longitude}, step.text});
        return true;
    case Step::Kind::Type: {
        if (!ui::keyinput::focusedInput()) {
            detail = "no text field or text view has the focus (tap one first)";
            return false;
        }
        // The loop does not run while characters go in: a stop asked meanwhile is read between them.
        const size_t taken = ui::keyinput::type(step.text, [this] { return stopAsked(); });
        if (cancelled_) return true;
        const size_t wanted = characterCount(step.text);
        if (taken < wanted) detail = "took " + std::to_string(taken) + " of " + std::to_string(wanted) + " characters";
        return true;
    }
    case Step::Kind::Key:
        if (!ui::keyinput::focusedInput()) {
            detail = "no text field or text view has the focus (tap one first)";
            return false;
        }
        if (!ui::keyinput::press(step.key)) detail = "the focused input did not take the key";
        return true;
    case Step::Kind::Wait:
        timepassing::pass(step.seconds, [this] { return cancelled_; });
        return true;
    case Step::Kind::Push: return push(step, detail);
    case Step::Kind::Background:
    case Step::Kind::Foreground:
    case Step::Kind::Inactive:
    case Step::Kind::Active: {
        bool ok = step.kind == Step::Kind::Background   ? host.enterBackground(detail)
                  : step.kind == Step::Kind::Foreground ? host.enterForeground(detail)
                  : step.kind == Step::Kind::Inactive   ? host.resignActive(detail)
                                                        : host.becomeActive(detail);
        ui::drive::settle();
        return ok;
    }
    case Step::Kind::OpenUrl: {
        bool answer = false;
        if (!host.openURL(step.text, step.fromApplication, answer, detail)) return false;
        detail = answer ? "the app took it" : "the app did not take it";
        ui::drive::settle();
        return true;
    }
    case Step::Kind::FollowLink: return followLink(step, detail);
    case Step::Kind::PageLoaded:
    case Step::Kind::PageFailed: return endPageLoad(step, detail);
    case Step::Kind::Screenshot: return screenshot(step, detail);
    case Step::Kind::Dump: return dump(step, detail);
    case Step::Kind::ShowAlert: return showAlert(step, detail);
    case Step::Kind::LongestTask: {
        auto& loop = fd::RunLoop::main();
        detail = timingTasks_ ? fd::TaskTimes::describe(loop.longestTasks()) : "keeping the longest main-loop tasks from here";
        timingTasks_ = true;
        loop.startTaskTimes();
        return true;
    }
    case Step::Kind::Stop: return true;
    }
    return false;
}

bool ScenarioRunner::holds(const Target& target) {
    switch (target.kind) {
    case Target::Kind::Connection: return connectionLoggedIn_ && connectionLoggedIn_();
    case Target::Kind::Keyboard: return ui::Keyboard::shared().isVisible();
    case Target::Kind::Answers:
        return !(requestsInFlight_ && requestsInFlight_()) && !(messagesAwaitingAnswer_ && messagesAwaitingAnswer_());
    default: {
        ui::Window* w = ui::drive::keyWindow();
        if (w && target.uncovered) w->layoutIfNeeded();
        return w && (target.uncovered ? showsUncovered(*w, target) : query::shows(*w, target));
    }
    }
}

std::string ScenarioRunner::notHeld(const Target& target, bool gone, std::string& error) {
    switch (target.kind) {
    case Target::Kind::Connection:
        return gone ? "the messaging connection is still logged in" : "the messaging connection is not logged in";
    case Target::Kind::Keyboard: return gone ? "the keyboard is still up" : "the keyboard is not up";
    case Target::Kind::Answers: {
        if (gone) return "nothing the app sent awaits its answer";
        std::string what;
        if (requestsInFlight_ && requestsInFlight_()) what = "an HTTP request is in flight";
        if (messagesAwaitingAnswer_ && messagesAwaitingAnswer_())
            what += std::string(what.empty() ? "" : "; ") + "the messaging connection awaits an answer";
        return what;
    }
    default: {
        ui::Window* w = window(error);
        if (!w) return error;
        if (gone) return target.describe() + " still shows";
        if (target.uncovered && query::shows(*w, target)) return coveredAt(*w, target);
        return query::missing(*w, target);
    }
    }
}

bool ScenarioRunner::waitFor(const Step& step, bool gone, std::string& detail) {
    auto held = [&] { return holds(step.target) != gone; };
    // A loading view over a loop of requests ends the wait: nothing would change meanwhile.
    std::string loop;
    bool came = timepassing::waitUntil(
        [&] {
            if (cancelled_ || held()) return true;
            ui::Window* w = ui::drive::keyWindow();
            if (w) loop = loadingViewOverALoop(*w);
            return !loop.empty();
        },
        step.seconds);
    if (cancelled_) return false;
    if (!loop.empty()) {
        detail = loop;
        return false;
    }
    if (came) return true;
    // How long it really waited: the time-out factor may have lengthened the step's ceiling.
    const double waited = timepassing::ceiling(step.seconds);
    char seconds[96];
    if (waited == step.seconds) std::snprintf(seconds, sizeof seconds, "%g s", waited);
    else std::snprintf(seconds, sizeof seconds, "%g s (%g s × TESSEL_TIMEOUT_FACTOR)", waited, step.seconds);
    std::string error;
    const std::string why = notHeld(step.target, gone, error);
    if (!error.empty()) {
        detail = error;
        return false;
    }
    detail = std::string("after ") + seconds + ": " + why;
    return false;
}

void ScenarioRunner::waitForSettledScreens() {
    timepassing::waitUntil(
        [this] { return cancelled_ || settledOnceDueWorkRan(false); },
        kSettleSeconds);
}

bool ScenarioRunner::tap(const Step& step, std::string& detail) {
    waitForSettledScreens();
    if (cancelled_) return false;
    if (!tapOnce(step, detail)) return false;
    return !step.twice || tapOnce(step, detail);
}

bool ScenarioRunner::tapOnce(const Step& step, std::string& detail) {
    ui::Window* w = window(detail);
    if (!w) return false;
    if (step.target.kind == Target::Kind::Point) {
        ui::Point p{step.target.x, step.target.y};
        if (!w->bounds().contains(p)) {
            detail = "the point is outside the window (" + rectText(w->bounds()) + ")";
            return false;
        }
        ui::drive::tapAt(p);
        return true;
    }
    auto matches = query::visibleMatches(*w, step.target);
    if (matches.empty()) {
        detail = query::missing(*w, step.target);
        return false;
    }
    // The first match that is not covered (a sheet's button over the button that opened it). A
    // text that takes no touches of its own is tapped where it shows, as a finger on it would: what
    // answers there may hold it (a list row's title).
    for (ui::View* view : matches) {
        if (ui::drive::tap(*view)) return true;
        const ui::Rect shown = ui::drive::visibleRect(*view);
        if (shown.isEmpty()) continue;
        ui::View* top = w->hitTest({shown.midX(), shown.midY()});
        if (top && view->isDescendantOf(top)) {
            ui::drive::tapAt({shown.midX(), shown.midY()});
            return true;
        }
    }
    detail = coveredAt(*w, step.target);
    return false;
}

bool ScenarioRunner::fingerPoint(ui::Window& w, const Step& step, ui::Point& at, std::string& detail) {
    if (step.target.kind == Target::Kind::Point) {
        at = {step.target.x, step.target.y};
        if (w.bounds().contains(at)) return true;
        detail = "the point is outside the window (" + rectText(w.bounds()) + ")";
        return false;
    }
    auto matches = query::visibleMatches(w, step.target);
    if (matches.empty()) {
        detail = query::missing(w, step.target);
        return false;
    }
    const ui::Rect shown = ui::drive::visibleRect(*matches.front());
    at = {shown.midX(), shown.midY()};
    return true;
}

bool ScenarioRunner::drag(const Step& step, std::string& detail) {
    waitForSettledScreens();
    if (cancelled_) return false;
    ui::Window* w = window(detail);
    if (!w) return false;
    ui::Point start;
    if (!fingerPoint(*w, step, start, detail)) return false;
    dragFrom(*w, start, step.dx, step.dy);
    if (!step.until) return true;
    // Again from the same point while what it looks for does not show uncovered: a row that comes
    // after a drag lands below the list's end, or under what lies over the list's foot. A pause
    // lets the app bring it between drags.
    auto shows = [&] {
        ui::Window* key = ui::drive::keyWindow();
        return cancelled_ || (key && showsUncovered(*key, *step.until));
    };
    const int pauses = std::max(1, int(std::ceil(step.seconds / kPauseBetweenDrags)));
    int drags = 1;
    for (int pause = 1;; ++pause) {
        if (timepassing::waitUntil(shows, kPauseBetweenDrags)) break;
        if (pause >= pauses) {
            w = window(detail);
            if (!w) return false;
            char seconds[32];
            std::snprintf(seconds, sizeof seconds, "%g s", timepassing::ceiling(pauses * kPauseBetweenDrags));
            detail = "after " + std::to_string(drags) + " drags in " + seconds + ": " +
                     (query::shows(*w, *step.until) ? step.until->describe() + " shows only covered"
                                                     : query::missing(*w, *step.until));
            return false;
        }
        w = ui::drive::keyWindow();
        if (!w) continue;
        w->layoutIfNeeded();
        dragFrom(*w, start, step.dx, step.dy);
        ++drags;
    }
    if (cancelled_) return false;
    detail = drags == 1 ? "it shows after 1 drag" : "it shows after " + std::to_string(drags) + " drags";
    return true;
}

bool ScenarioRunner::hold(const Step& step, std::string& detail) {
    ui::Window* w = window(detail);
    if (!w) return false;
    ui::Point at;
    if (!fingerPoint(*w, step, at, detail)) return false;
    auto keep = w->shared_from_this();
    w->touchDown(at);
    timepassing::pass(step.seconds, [this] { return cancelled_; });
    w->touchUp(at);
    ui::drive::settle();
    return true;
}

bool ScenarioRunner::locate(const Step& step, std::string& detail) {
    ui::Window* w = window(detail);
    if (!w) return false;
    if (step.target.kind == Target::Kind::Point) {
        ui::View* hit = w->hitTest({step.target.x, step.target.y});
        detail = pointText({step.target.x, step.target.y}) + " (" + (hit ? hit->typeName() : "nothing") + ")";
        return true;
    }
    auto matches = query::visibleMatches(*w, step.target);
    if (matches.empty()) {
        detail = query::missing(*w, step.target);
        return false;
    }
    ui::Rect shown = ui::drive::visibleRect(*matches.front());
    detail = pointText({shown.midX(), shown.midY()}) + " (frame " + rectText(shown) + ")";
    return true;
}

bool ScenarioRunner::push(const Step& step, std::string& detail) {
    auto how = step.pushWay == Step::PushWay::Tap ? ui::ApplicationHost::Delivery::Tap
                                                  : ui::ApplicationHost::Delivery::Arrive;
    auto state = ui::Application::shared().applicationState();
    if (how == ui::ApplicationHost::Delivery::Tap) state = ui::ApplicationState::Inactive;
    if (!ui::ApplicationHost::shared().deliverRemoteNotification(step.payload, how, detail)) return false;
    detail = std::string("heard while ") + ui::ApplicationHost::stateName(state);
    ui::drive::settle();
    return true;
}

bool ScenarioRunner::followLink(const Step& step, std::string& detail) {
    // A person's tap on the link: after the slide that brought the page.
    waitForSettledScreens();
    if (cancelled_) return false;
    ui::WebView* page = frontPage(detail);
    if (!page) return false;
    auto keep = page->shared_from_this();
    detail = page->followLink(step.text) ? "the app let the page load it" : "the app kept the page from loading it";
    ui::drive::settle();
    return true;
}

bool ScenarioRunner::endPageLoad(const Step& step, std::string& detail) {
    ui::WebView* page = frontPage(detail);
    if (!page) return false;
    auto keep = page->shared_from_this();
    // A page being fetched ends by itself: `page-loaded` waits for it.
    if (step.kind == Step::Kind::PageLoaded && page->isFetching()) {
        timepassing::waitUntil([&] { return cancelled_ || !page->isLoading(); }, kPageSeconds);
        if (cancelled_) return false;
        if (page->isLoading()) {
            detail = "the web page on screen still loads after " + std::to_string(int(kPageSeconds)) + " s";
            return false;
        }
    }
    if (!page->isLoading()) {
        // A page that loaded by itself is what `page-loaded` asks for.
        const auto& end = page->lastLoadEnd();
        if (step.kind == Step::Kind::PageLoaded && end && !end->failed) {
            detail = "the page had loaded by itself";
            return true;
        }
        detail = "the web page on screen is not loading";
        if (end && end->failed)
            detail += ": its load failed (" + std::to_string(end->code) + " " + end->message + ")";
        return false;
    }
    if (step.kind == Step::Kind::PageLoaded) page->finishLoad();
    else page->failLoad(-1001, "The request timed out.");
    ui::drive::settle();
    return true;
}

ui::WebView* ScenarioRunner::frontPage(std::string& detail) {
    ui::Window* w = window(detail);
    if (!w) return nullptr;
    // The page in front: the last visible web view in tree order.
    ui::WebView* page = nullptr;
    std::function<void(ui::View&)> walk = [&](ui::View& v) {
        if (auto* web = dynamic_cast<ui::WebView*>(&v); web && ui::drive::isVisible(v)) page = web;
        for (auto& sub : v.subviews()) walk(*sub);
    };
    walk(*w);
    if (!page) detail = "no web page is on screen";
    return page;
}

bool ScenarioRunner::screenshot(const Step& step, std::string& detail) {
    ui::Window* w = window(detail);
    if (!w) return false;
    if (!ui::Renderer::writePNG(*w, step.text)) {
        detail = "cannot write " + step.text;
        return false;
    }
    return true;
}

bool ScenarioRunner::dump(const Step& step, std::string& detail) {
    ui::Window* w = window(detail);
    if (!w) return false;
    std::string tree = ui::drive::dump(*w);
    if (step.text.empty()) {
        if (!tree.empty() && tree.back() == '\n') tree.pop_back();
        detail = '\n';
        detail += tree;
        return true;
    }
    std::ofstream file(step.text, std::ios::binary | std::ios::trunc);
    file << tree;
    file.close();
    if (!file) {
        detail = "cannot write " + step.text;
        return false;
    }
    return true;
}

bool ScenarioRunner::showAlert(const Step& step, std::string& detail) {
    if (!ui::drive::keyWindow()) {
        // Before the app has a window of its own, the alert gets an empty one.
        ownWindow_ = ui::make<ui::Window>(ui::Screen::main().bounds());
        ownWindow_->makeKeyAndVisible();
    }
    std::vector<std::string> buttons(step.words.begin() + 2, step.words.end());
    auto alert = ui::make<ui::AlertView>(step.words[0], step.words[1], std::weak_ptr<ui::AlertViewDelegate>(),
                                         std::nullopt, std::move(buttons));
    if (step.withInput) alert->setAlertViewStyle(ui::AlertViewStyle::PlainTextInput);
    alert->show();
    ui::drive::settle();
    if (!alert->isVisible()) {
        detail = "the alert could not be shown";
        return false;
    }
    return true;
}

}  // namespace scenario
