/*
 * Runs one session of the app, with or without a window, driven by a scenario or by a person. The
 * runner calls load while it is still checking its input, then start before the main loop runs,
 * and finish once the loop has ended. A scenario is posted to the main loop, and its outcome sets
 * the exit code and decides whether the loop goes on.
 */
#include "ScreenSession.h"

#include "account/IMLoginProxy.h"
#include "connection/queue/MessageQueueManager.h"
#include "display/Display.h"
#include "foundation/RunLoop.h"
#include "net/HttpTransport.h"
#include "scenario/LineSource.h"
#include "scenario/ScenarioRunner.h"
#include "scenario/ScriptParser.h"
#include "ui/ApplicationHost.h"
#include "ui/FirstFrame.h"

#include <unistd.h>

#include <algorithm>
#include <fstream>
#include <sstream>

namespace tessel {

ScreenSession::ScreenSession() = default;

ScreenSession::~ScreenSession() = default;

bool ScreenSession::load(const Options& options, std::ostream& err) {
    // Steps from standard input are not known yet, so they count as giving positions; a script
    // file is searched for such steps once parsed.
    givesPositions_ = options.script == "-";
    if (options.script.empty() || options.script == "-") return true;
    std::ifstream file(options.script, std::ios::binary);
    if (!file) {
        err << "tessel: cannot read the scenario " << options.script << '\n';
        return false;
    }
    std::ostringstream text;
    text << file.rdbuf();
    std::vector<std::string> errors;
    if (!scenario::ScriptParser::parseScript(text.str(), steps_, errors)) {
        for (const auto& e : errors) err << "tessel: " << options.script << ": " << e << '\n';
        return false;
    }
    givesPositions_ = std::any_of(steps_.begin(), steps_.end(), [](const scenario::Step& step) {
        return step.kind == scenario::Step::Kind::Position || step.kind == scenario::Step::Kind::Place;
    });
    return true;
}

void ScreenSession::start(const Options& options, std::ostream& out, std::ostream& err) {
    auto& loop = fd::RunLoop::main();
    if (!options.headless && display::Display::environmentHasDisplay()) {
        std::string error;
        display::Display::Options shown;
        shown.scale = options.windowScale;
        display_ = display::Display::open(shown, error);
        // A window that cannot open is not fatal: display_ stays null, and the code below takes
        // that as headless.
        if (!display_) {
            err << "tessel: " << error << "; running without a window\n";
        } else {
            display_->setOnClose([this, &loop] {
                cancel();
                loop.stop();
            });
        }
    }
    if (options.script.empty()) {
        std::string error;
        ui::ApplicationHost::shared().launch(fd::Value::object(), error);
        // Headless, the launch has laid out the first screen: nothing more will show it.
        if (!display_) ui::FirstFrame::shared().shown();
        return;
    }
    runner_ = std::make_unique<scenario::ScenarioRunner>(out);
    runner_->setWindowShowsApp(display_ != nullptr);
    runner_->setRequestsInFlight([] { return HttpTransport::shared().runningCount() > 0; });
    runner_->setRequestsStarted([] {
        std::vector<scenario::look::StartedRequest> out;
        for (const auto& r : HttpTransport::shared().lastStarted()) out.push_back({r.method, r.url, r.sent, r.startedAt, r.endedAt});
        return out;
    });
    runner_->setConnectionLoggedIn(
        [] { return IMLoginProxy::shareInstance().currentStatus == IMLoginProxy::kStatusLoggedIn; });
    runner_->setMessagesAwaitingAnswer([] {
        const auto& queues = MessageQueueManager::sharedInstance();
        return queues.getSendQueueCount() > 0 || !queues.getTimeOutQueue().empty();
    });
    runner_->setStopWaiting(stopWaiting_);
    if (options.script == "-") input_ = std::make_unique<scenario::LineSource>(STDIN_FILENO);
    // -1 marks the outcome as open: a SIGINT now ends the run with 130 (128 + 2), not with a pass.
    // It must come before the post, whose task reports the real code.
    if (onKnownCode_) onKnownCode_(-1);
    loop.post([this, &loop] {
        auto outcome = input_ ? runner_->run(*input_) : runner_->run(steps_);
        if (outcome == scenario::ScenarioRunner::Outcome::Failed) exitCode_ = 3;
        // A cancelled scenario leaves the code at -1, so the signal that cut it short still
        // decides the exit code.
        if (outcome != scenario::ScenarioRunner::Outcome::Cancelled && onKnownCode_) onKnownCode_(exitCode_);
        // After a finished scenario the app keeps running until a signal or a closed window; a
        // failed or cancelled one stops the loop.
        if (outcome != scenario::ScenarioRunner::Outcome::Finished) loop.stop();
    });
}

// Without a scenario there is no runner and this does nothing, so callers stop the loop
// themselves.
void ScreenSession::cancel() {
    if (runner_) runner_->cancel();
}

void ScreenSession::finish() { ui::ApplicationHost::shared().terminate(); }

}  // namespace tessel
