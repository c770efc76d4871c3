#include "TestApp.h"

#include "foundation/Clock.h"
#include "foundation/RunLoop.h"
#include "photos/ImagePickerController.h"
#include "photos/PhotoLibrary.h"
#include "scenario/LineSource.h"
#include "scenario/ScenarioRunner.h"
#include "scenario/ScreenQuery.h"
#include "scenario/ScriptParser.h"
#include "services/LocationServiceSimulator.h"
#include "tests/support/TestFolder.h"
#include "ui/Button.h"
#include "ui/Driver.h"
#include "ui/FirstFrame.h"
#include "ui/GestureRecognizer.h"
#include "ui/Image.h"
#include "ui/ImageView.h"
#include "ui/Keyboard.h"
#include "ui/Label.h"
#include "ui/WebPageLoader.h"
#include "ui/WebView.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <set>
#include <sstream>

namespace {

namespace fs = std::filesystem;
using Outcome = scenario::ScenarioRunner::Outcome;

class ScenarioTest : public ::testing::Test {
protected:
    void SetUp() override {
        ui::drive::resetForTesting();
        delegate = std::make_shared<TestAppDelegate>();
        ui::Application::shared().setDelegate(delegate);
        // A test that runs cases through SetUp and TearDown of its own comes here twice at first.
        removeFolder();
        std::string pattern = (fs::temp_directory_path() / "tessel-scenario-XXXXXX").string();
        dir = mkdtemp(pattern.data());
    }
    void TearDown() override {
        ui::drive::resetForTesting();
        removeFolder();
    }
    void removeFolder() {
        std::error_code ec;
        if (!dir.empty() && !keepTestFiles()) fs::remove_all(dir, ec);
        dir.clear();
    }

    Outcome run(const std::string& script) {
        std::vector<scenario::Step> steps;
        std::vector<std::string> errors;
        EXPECT_TRUE(scenario::ScriptParser::parseScript(script, steps, errors)) << (errors.empty() ? "" : errors[0]);
        output.str("");
        scenario::ScenarioRunner runner(output);
        return runner.run(steps);
    }
    // Runs the lines as they come through a pipe, like standard input.
    Outcome runPiped(const std::string& lines) {
        int fds[2];
        EXPECT_EQ(pipe(fds), 0);
        EXPECT_EQ(write(fds[1], lines.data(), lines.size()), ssize_t(lines.size()));
        close(fds[1]);
        Outcome o;
        {
            scenario::LineSource source(fds[0]);
            scenario::ScenarioRunner runner(output);
            o = runner.run(source);
        }
        close(fds[0]);
        return o;
    }
    bool printed(const std::string& piece) const { return output.str().find(piece) != std::string::npos; }

    std::shared_ptr<TestAppDelegate> delegate;
    fs::path dir;
    std::ostringstream output;
};

TEST_F(ScenarioTest, LogsInAsAPersonWouldAndLooksAtTheScreen) {
    std::string png = (dir / "login.png").string(), tree = (dir / "tree.txt").string();
    double start = fd::clock().now();
    Outcome o = run("wait-for screen LoginScreen\n"
                    "tap label \"name\"\n"
                    "type \"anna\"\n"
                    "key backspace\n"
                    "type \"e\"\n"
                    "tap text \"Log in\"\n"
                    "wait-for text \"Welcome, anne\" timeout 5\n"
                    "tap control Switch\n"
                    "screenshot " + png + "\n"
                    "dump " + tree + "\n"
                    "dump\n"
                    "locate text \"Log in\"\n"
                    "stop\n"
                    "tap text \"never reached\"\n");
    EXPECT_EQ(o, Outcome::Stopped) << output.str();
    ASSERT_TRUE(delegate->screen);
    EXPECT_EQ(delegate->screen->field->text(), "anne");
    EXPECT_EQ(delegate->screen->loginTaps, 1);
    EXPECT_TRUE(delegate->screen->toggle->isOn());
    // The greeting came on the manual clock: about its 2 s delay passed, and nothing slept.
    EXPECT_NEAR(fd::clock().now() - start, 2, 0.1);
    auto image = ui::Image::fromFile(png);
    ASSERT_TRUE(image);
    EXPECT_EQ(image->pixelWidth(), 640);
    EXPECT_EQ(image->pixelHeight(), 1136);
    std::ifstream dumped(tree);
    std::string text((std::istreambuf_iterator<char>(dumped)), {});
    EXPECT_NE(text.find("Label (20 220; 280 30) \"Welcome, anne\""), std::string::npos) << text;
    EXPECT_TRUE(printed("line 12 ok: locate text \"Log in\" -> 160 246 (frame 20 224 280 44)")) << output.str();
    EXPECT_TRUE(printed("    Button (20 160; 280 44) \"Log in\"")) << output.str();
    EXPECT_TRUE(printed("line 13 ok: stop\nscenario: 13 steps done, stopped\n")) << output.str();
    EXPECT_FALSE(printed("never reached"));
}

TEST_F(ScenarioTest, AStepThatCannotBeDoneFailsTheRunWithWhy) {
    struct Case {
        const char* script;
        const char* message;
    };
    const Case cases[] = {
        {"tap text \"Nope\"", "line 1 failed: tap text \"Nope\" -> nothing visible matches text \"Nope\" (texts on screen: \"Log in\", \"More\", \"Hidden\")"},
        {"tap text \"Hidden\"", "-> it is covered at 160 486 by View"},
        {"tap control Switch 2", "nothing visible matches control Switch 2"},
        {"tap at 400 10", "the point is outside the window (0 0 320 568)"},
        {"type \"x\"", "no text field or text view has the focus"},
        {"key return", "no text field or text view has the focus"},
        {"wait-for text \"Never\" timeout 3", "after 3 s: nothing visible matches text \"Never\""},
        {"wait-for screen OtherScreen timeout 1", "no screen OtherScreen is on view (screens on view: \"NavigationController\", \"LoginScreen\")"},
        {"wait-gone text \"Log in\" timeout 1", "after 1 s: text \"Log in\" still shows"},
        {"foreground", "the app is active, not in the background"},
        {"active", "the app is active, not inactive"},
        {"background\ninactive", "line 2 failed: inactive -> the app is background, not active"},
        {"background\nbackground", "line 2 failed: background -> the app is in the background already"},
        {"tap text \"Log in\"\npush launch {\"type\":\"zp\"}", "push launch must come before every other step"},
        {"screenshot /nonexistent-folder/x.png", "cannot write /nonexistent-folder/x.png"},
    };
    for (const auto& c : cases) {
        SetUp();
        double start = fd::clock().now();
        EXPECT_EQ(run(c.script), Outcome::Failed) << c.script;
        EXPECT_TRUE(printed(c.message)) << c.script << "\n" << output.str();
        EXPECT_TRUE(printed("scenario: failed at line")) << output.str();
        // Waiting steps give up after their time-out of the manual clock, never later.
        EXPECT_LE(fd::clock().now() - start, 3.01) << c.script;
        TearDown();
    }
}

TEST_F(ScenarioTest, DeliversRemoteNotificationsTheThreeWays) {
    Outcome o = run("push launch {\"type\":\"launched\",\"aps\":{\"alert\":\"hi\"}}\n"
                    "push arrive {\"type\":\"foreground\"}\n"
                    "push tap {\"type\":\"tapped-while-active\"}\n"
                    "background\n"
                    "push tap {\"type\":\"tapped-in-background\"}\n"
                    "background\n"
                    "push arrive {\"type\":\"silent\"}\n"
                    "foreground\n"
                    "inactive\n"
                    "push arrive {\"type\":\"while-inactive\"}\n"
                    "active\n");
    EXPECT_EQ(o, Outcome::Finished) << output.str();
    EXPECT_EQ(delegate->launchOptions[ui::ApplicationHost::kLaunchOptionsRemoteNotificationKey]["type"], "launched");
    const std::vector<std::string> expected = {
        "launch@inactive", "active@active",
        "push foreground@active",
        "resign@active", "push tapped-while-active@inactive", "active@active",
        "resign@active", "background@background",
        "foreground@background", "push tapped-in-background@inactive", "active@active",
        "resign@active", "background@background",
        "push silent@background",
        "foreground@background", "active@active",
        "resign@active", "push while-inactive@inactive", "active@active",
    };
    EXPECT_EQ(delegate->calls, expected);
    EXPECT_TRUE(printed("line 3 ok: push tap {\"type\":\"tapped-while-active\"} -> heard while inactive")) << output.str();
    EXPECT_TRUE(printed("line 7 ok: push arrive {\"type\":\"silent\"} -> heard while background")) << output.str();
    EXPECT_TRUE(printed("scenario: 11 steps done; the app goes on running")) << output.str();
}

TEST_F(ScenarioTest, FollowsScreensAndDragsLists) {
    Outcome o = run("wait-for screen NavigationController timeout 0\n"
                    "drag label \"list\" by 0 -100\n"
                    "wait 1\n"
                    "tap text \"More\"\n"
                    "wait-for screen WelcomeScreen timeout 1\n"
                    "wait-gone screen LoginScreen timeout 1\n");
    EXPECT_EQ(o, Outcome::Finished) << output.str();
    EXPECT_EQ(delegate->screen->list->contentOffset().y, 100);
}

// A tap waits for the slide of a push to end, as a person would; `twice` taps again at once.
TEST_F(ScenarioTest, ATapWaitsForASlideToEndAndTwiceTapsAgainAtOnce) {
    ASSERT_EQ(run("wait-for screen LoginScreen timeout 0\ntap text \"Log in\" twice\n"), Outcome::Finished)
        << output.str();
    EXPECT_EQ(delegate->screen->loginTaps, 2);
    auto* stack = delegate->screen->navigationController();
    ASSERT_TRUE(stack);
    stack->pushViewController(std::make_shared<WelcomeScreen>(), true);
    EXPECT_FALSE(ui::drive::screensSettled(*ui::drive::keyWindow()));
    const double start = fd::currentClock()->now();
    ASSERT_EQ(run("tap at 160 540\n"), Outcome::Finished) << output.str();
    EXPECT_GT(fd::currentClock()->now() - start, ui::NavigationController::kTransitionDuration - 0.01);
    EXPECT_TRUE(ui::drive::screensSettled(*ui::drive::keyWindow()));

    // A presented screen's slide is waited for too (the screen has a way out, as the look asks).
    auto presented = std::make_shared<WelcomeScreen>();
    auto close = ui::make<ui::Button>();
    close->setTitle("Close");
    close->setFrame(ui::Rect(20, 100, 280, 44));
    presented->view()->addSubview(close);
    stack->presentViewController(presented, true);
    EXPECT_FALSE(ui::drive::screensSettled(*ui::drive::keyWindow()));
    const double presentedAt = fd::currentClock()->now();
    ASSERT_EQ(run("tap at 160 540\n"), Outcome::Finished) << output.str();
    EXPECT_GT(fd::currentClock()->now() - presentedAt, 0.3 - 0.01);
    EXPECT_TRUE(ui::drive::screensSettled(*ui::drive::keyWindow()));
}

// A row that comes below the list's end after the drag is brought into view by dragging again.
TEST_F(ScenarioTest, DragsAgainUntilARowThatCameLaterShows) {
    ASSERT_EQ(run("wait-for screen LoginScreen\n"), Outcome::Finished) << output.str();
    std::weak_ptr<ui::ScrollView> list = delegate->screen->list;
    fd::performAfterDelay(delegate->screen.get(), 1, [list] {
        auto scroll = list.lock();
        if (!scroll) return;
        auto row = ui::make<ui::Label>(ui::Rect(20, 610, 200, 30));
        row->setText("Late row");
        scroll->addSubview(row);
        scroll->setContentSize({320, 660});
    });
    Outcome o = run("drag label \"list\" by 0 -1000 until text \"Late row\" timeout 5\n");
    EXPECT_EQ(o, Outcome::Finished) << output.str();
    EXPECT_TRUE(printed(" drags\n")) << output.str();  // more than one
    EXPECT_EQ(delegate->screen->list->contentOffset().y, 600);

    o = run("drag label \"list\" by 0 -100 until text \"Never\" timeout 1\n");
    EXPECT_EQ(o, Outcome::Failed) << output.str();
    EXPECT_TRUE(printed("-> after 2 drags in ")) << output.str();
    EXPECT_TRUE(printed("nothing visible matches text \"Never\"")) << output.str();
}

// The test app's delegate answers only the older URL call: the newer one's default hands it on.
TEST_F(ScenarioTest, OpensTheAppWithAUrl) {
    Outcome o = run("open-url tjob://jump?to=1 from com.Qv.Pinlet\n"
                    "background\n"
                    "open-url \"http://example.test/a b\"\n");
    EXPECT_EQ(o, Outcome::Finished) << output.str();
    EXPECT_EQ(delegate->calls, (std::vector<std::string>{"launch@inactive", "active@active", "url tjob://jump?to=1@active",
                                                          "resign@active", "background@background",
                                                          "foreground@background", "url http://example.test/a b@inactive",
                                                          "active@active"}));
    EXPECT_TRUE(printed("line 1 ok: open-url tjob://jump?to=1 from com.Qv.Pinlet -> the app took it")) << output.str();
    EXPECT_TRUE(printed("-> the app did not take it")) << output.str();
}

TEST_F(ScenarioTest, ShowsAnAlertAndTapsItsButton) {
    Outcome o = run("show-alert \"Check\" \"Tap a button\" \"OK\" \"Cancel\"\n"
                    "wait-for text \"Tap a button\"\n"
                    "tap text \"Cancel\"\n"
                    "wait 0.5\n"
                    "wait-gone text \"Check\" timeout 0\n"
                    "tap text \"Log in\"\n");
    EXPECT_EQ(o, Outcome::Finished) << output.str();
    EXPECT_EQ(delegate->screen->loginTaps, 1);

    o = run("show-alert input \"Name\" \"Who are you?\" \"OK\"\n"
            "type \"Zoë\"\n"
            "wait-for text \"Zoë\" timeout 0\n"
            "tap text \"OK\"\n");
    EXPECT_EQ(o, Outcome::Finished) << output.str();
}

// A text shown twice is tapped where it is not covered: the alert's button over the screen's.
TEST_F(ScenarioTest, TapsTheMatchThatIsNotCovered) {
    Outcome o = run("show-alert \"Again?\" \"Log in once more\" \"Log in\" \"Cancel\"\n"
                    "wait-for text \"Log in once more\"\n"
                    "tap text \"Log in\"\n"
                    "wait 0.5\n"
                    "wait-gone text \"Again?\" timeout 0\n");
    EXPECT_EQ(o, Outcome::Finished) << output.str();
    EXPECT_EQ(delegate->screen->loginTaps, 0);

    // A title that takes no touches is tapped through the row that holds it.
    auto row = ui::make<ui::View>(ui::Rect(0, 480, 320, 44));
    auto title = ui::make<ui::Label>(ui::Rect(15, 0, 200, 44));
    title->setText("Row title");
    row->addSubview(title);
    int rowTaps = 0;
    row->addGestureRecognizer(std::make_shared<ui::TapGestureRecognizer>([&rowTaps](ui::GestureRecognizer&) { ++rowTaps; }));
    delegate->screen->view()->addSubview(row);
    EXPECT_EQ(run("tap text \"Row title\"\n"), Outcome::Finished) << output.str();
    EXPECT_EQ(rowTaps, 1);
}

TEST_F(ScenarioTest, WaitsForAPictureDrawnRatherThanItsPlaceholder) {
    ASSERT_EQ(run("wait-for screen LoginScreen\n"), Outcome::Finished) << output.str();
    auto photo = ui::make<ui::ImageView>(ui::Rect(20, 480, 90, 60));
    photo->setAccessibilityLabel("photo");
    photo->setImage(ui::Image::placeholder("pic_loading"));
    delegate->screen->view()->addSubview(photo);
    std::weak_ptr<ui::ImageView> weak = photo;
    fd::performAfterDelay(photo.get(), 1, [weak] {
        if (auto p = weak.lock()) p->setImage(ui::Image::filled({90, 60}, 2, ui::Color::rgba(0.2, 0.4, 0.6)));
    });
    // The placeholder is no picture (a step looking at the screen now would fail on it: the
    // resources lack it, so the wait-gone that passed at once is asked of the query directly).
    const auto gone = scenario::ScriptParser::parseLine("wait-for picture \"photo\"", 1);
    ASSERT_TRUE(gone.step);
    EXPECT_FALSE(scenario::query::shows(*ui::drive::keyWindow(), gone.step->target));
    const double start = fd::clock().now();
    Outcome o = run("wait-for picture \"photo\" timeout 5\n"
                    "dump\n");
    fd::cancelPreviousPerformRequests(photo.get());
    EXPECT_EQ(o, Outcome::Finished) << output.str();
    EXPECT_NEAR(fd::clock().now() - start, 1, 0.1);
    EXPECT_TRUE(printed("ImageView (20 480; 90 60) image 90x60\n")) << output.str();
}

// A finger rests on a button as long as the step says; an image view is found by the image it shows.
TEST_F(ScenarioTest, HoldsAButtonAndWaitsForAnImage) {
    ASSERT_EQ(run("wait-for screen LoginScreen\n"), Outcome::Finished) << output.str();
    auto button = ui::Button::withType(ui::ButtonType::Custom);
    button->setFrame(ui::Rect(20, 400, 160, 44));
    button->setTitle("Hold to talk", ui::StateNormal);
    double downAt = -1, upAt = -1;
    button->addTarget(this, [&downAt](ui::Control&) { downAt = fd::clock().now(); }, ui::TouchDown);
    button->addTarget(this, [&upAt](ui::Control&) { upAt = fd::clock().now(); }, ui::TouchUpInside);
    delegate->screen->view()->addSubview(button);
    auto dot = ui::make<ui::ImageView>(ui::Rect(200, 400, 12, 12));
    dot->setImage(ui::Image::named("userOffline"));
    dot->setHighlightedImage(ui::Image::named("userOnLine"));
    delegate->screen->view()->addSubview(dot);
    std::weak_ptr<ui::ImageView> weak = dot;
    fd::performAfterDelay(dot.get(), 1, [weak] {
        if (auto d = weak.lock()) d->setHighlighted(true);
    });
    Outcome o = run("wait-for image \"userOffline\" timeout 0\n"
                    "hold text \"Hold to talk\" for 1.5\n"
                    "wait-for image \"userOnLine\" timeout 0\n"
                    "wait-gone image \"userOffline\" timeout 0\n");
    fd::cancelPreviousPerformRequests(dot.get());
    button->removeFromSuperview();
    EXPECT_EQ(o, Outcome::Finished) << output.str();
    ASSERT_GE(downAt, 0);
    EXPECT_NEAR(upAt - downAt, 1.5, 0.1);
    EXPECT_EQ(run("wait-for image \"userOffline\" timeout 0\n"), Outcome::Failed);
    EXPECT_TRUE(printed("nothing visible matches image \"userOffline\"")) << output.str();
}

TEST_F(ScenarioTest, ReadsStepsAsTheyArriveOnAPipe) {
    EXPECT_EQ(runPiped("# typed by a person\n\ntap label \"name\"\ntype \"bo\"\ntap nowhere\ntype \"x\"\n"),
              Outcome::Failed);
    EXPECT_EQ(delegate->screen->field->text(), "bo");
    EXPECT_TRUE(printed("line 5 failed: unknown target \"nowhere\" (use text, label, picture, image, control, at)")) << output.str();
}

TEST_F(ScenarioTest, AnEndedInputStillLaunchesTheApp) {
    EXPECT_EQ(runPiped("push launch {\"type\":\"zp\"}"), Outcome::Finished);  // no newline at the end
    EXPECT_EQ(delegate->launchOptions[ui::ApplicationHost::kLaunchOptionsRemoteNotificationKey]["type"], "zp");
}

// Work that waits for the app's first screen runs after the step that launched the app has
// reported, on the loop of the steps after it; steps before the launch do not count, a run that
// launches only at its end lets it run after it, and with a window its first frame does instead.
TEST_F(ScenarioTest, WorkWaitingForTheFirstScreenRunsAfterTheStepThatShowedTheApp) {
    struct Case {
        const char* script;
        const char* seen;     // printed before the work ran
        const char* notSeen;  // not yet printed then
    } cases[] = {
        {"wait-for screen LoginScreen\nwait-for screen LoginScreen\nstop\n", "line 1 ok", "line 2 ok"},
        {"camera on\nwait-for screen LoginScreen\nwait-for screen LoginScreen\nstop\n", "line 2 ok", "line 3 ok"},
        {"push launch {\"type\":\"zp\"}\n", "steps done", nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.script);
        TearDown();
        SetUp();
        std::optional<std::string> printedBefore;
        ui::FirstFrame::shared().after([&] { printedBefore = output.str(); });
        run(c.script);
        ui::drive::settle();
        ASSERT_TRUE(printedBefore) << output.str();
        EXPECT_NE(printedBefore->find(c.seen), std::string::npos) << *printedBefore;
        if (c.notSeen) EXPECT_EQ(printedBefore->find(c.notSeen), std::string::npos) << *printedBefore;
    }

    TearDown();
    SetUp();
    bool ran = false;
    ui::FirstFrame::shared().after([&] { ran = true; });
    scenario::ScenarioRunner runner(output);
    runner.setWindowShowsApp(true);
    std::vector<scenario::Step> steps;
    std::vector<std::string> errors;
    ASSERT_TRUE(scenario::ScriptParser::parseScript("wait-for screen LoginScreen\nwait-for screen LoginScreen\n", steps, errors));
    EXPECT_EQ(runner.run(steps), Outcome::Finished) << output.str();
    ui::drive::settle();
    EXPECT_FALSE(ran) << "a window's first frame lets it run";
    ui::FirstFrame::shared().shown();
    ui::drive::settle();
    EXPECT_TRUE(ran);
}

TEST_F(ScenarioTest, CancelEndsAWaitAtOnce) {
    scenario::ScenarioRunner runner(output);
    fd::performAfterDelay(this, 1, [&] { runner.cancel(); });
    std::vector<scenario::Step> steps;
    std::vector<std::string> errors;
    ASSERT_TRUE(scenario::ScriptParser::parseScript("wait 100\ntap text \"Log in\"", steps, errors));
    double start = fd::clock().now();
    EXPECT_EQ(runner.run(steps), Outcome::Cancelled);
    EXPECT_LT(fd::clock().now() - start, 1.1);
    EXPECT_EQ(delegate->screen->loginTaps, 0);
    EXPECT_TRUE(printed("scenario: cancelled after 0 steps")) << output.str();
}


TEST_F(ScenarioTest, ReportsPositionsAndFailuresToTheRunningLocationServices) {
    struct Heard : fd::LocationServiceDelegate {
        std::vector<std::pair<double, double>> positions;
        int failures = 0;
        void didUpdateUserLocation(const fd::UserLocation& l) override {
            positions.emplace_back(l.coordinate.latitude, l.coordinate.longitude);
        }
        void didFailToLocateUserWithError(int) override { ++failures; }
    };
    fd::LocationServiceSimulator::shared().reset();
    EXPECT_EQ(run("position 31.2 121.5\n"), Outcome::Failed);
    EXPECT_TRUE(printed("-> no location service is running")) << output.str();

    auto heard = std::make_shared<Heard>();
    auto service = fd::LocationService::create();
    service->delegate = heard;
    service->startUserLocationService();
    EXPECT_EQ(run("position 31.2 121.5\nposition fail\n"), Outcome::Finished) << output.str();
    EXPECT_EQ(heard->positions, (std::vector<std::pair<double, double>>{{31.2, 121.5}}));
    EXPECT_EQ(heard->failures, 1);
    service->stopUserLocationService();
}

TEST_F(ScenarioTest, APlaceIsReportedByEveryLocationServiceAndAnsweredByGeocoding) {
    struct Heard : fd::LocationServiceDelegate, fd::GeoCodeSearchDelegate {
        std::vector<std::pair<double, double>> positions;
        std::vector<std::string> addresses;
        void didUpdateUserLocation(const fd::UserLocation& l) override {
            positions.emplace_back(l.coordinate.latitude, l.coordinate.longitude);
        }
        void onGetReverseGeoCodeResult(const std::string& address, int error) override {
            addresses.push_back(error == 0 ? address : "error");
        }
    };
    auto& simulator = fd::LocationServiceSimulator::shared();
    simulator.reset();
    auto heard = std::make_shared<Heard>();
    auto running = fd::LocationService::create();
    running->delegate = heard;
    running->startUserLocationService();
    // A setting: it needs no running service and launches nothing, yet tells the running one.
    EXPECT_EQ(run("place 39.9 116.4 \"朝阳区建国路88号\"\n"), Outcome::Finished) << output.str();
    ui::drive::advance(0.1);
    EXPECT_EQ(heard->positions, (std::vector<std::pair<double, double>>{{39.9, 116.4}}));

    running->stopUserLocationService();
    auto later = fd::LocationService::create();
    later->delegate = heard;
    later->startUserLocationService();
    auto search = fd::GeoCodeSearch::create();
    search->delegate = heard;
    ASSERT_TRUE(search->reverseGeoCode({39.9, 116.4}));
    EXPECT_TRUE(heard->addresses.empty());  // answered later, on the main loop
    ui::drive::advance(0.1);
    EXPECT_EQ(heard->positions.size(), 2u);
    EXPECT_EQ(heard->addresses, (std::vector<std::string>{"朝阳区建国路88号"}));
    EXPECT_FALSE(search->hasPendingSearch());

    simulator.reset();  // no place: a started service waits for the simulator again
    auto quiet = fd::LocationService::create();
    quiet->delegate = heard;
    quiet->startUserLocationService();
    ui::drive::advance(0.1);
    EXPECT_EQ(heard->positions.size(), 2u);
    later->stopUserLocationService();
    quiet->stopUserLocationService();
}

// Spins for 20 ms of the steady clock.
struct SpinningTask {
    void operator()() const {
        const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(20);
        while (std::chrono::steady_clock::now() < end) {}
    }
};

// The first longest-task starts the count; the next names what ran longest meanwhile.
TEST_F(ScenarioTest, NamesTheLongestMainLoopTaskSinceTheStepBefore) {
    fd::RunLoop::main().post(SpinningTask{});
    Outcome o = run("longest-task\nwait 0.1\nlongest-task\nlongest-task\n");
    fd::RunLoop::main().stopTaskTimes();
    EXPECT_EQ(o, Outcome::Finished) << output.str();
    EXPECT_TRUE(printed("line 1 ok: longest-task -> keeping the longest main-loop tasks from here")) << output.str();
    const std::string text = output.str();
    const size_t second = text.find("line 2 ok");
    ASSERT_NE(second, std::string::npos) << text;
    EXPECT_NE(text.find("SpinningTask", second), std::string::npos) << text;
    EXPECT_TRUE(printed("line 4 ok: longest-task -> no task ran")) << output.str();
}

TEST_F(ScenarioTest, SetsTheCameraAndThePhotoAccess) {
    photos::CameraSimulator::resetForTesting();
    photos::PhotoLibrary::shared().resetForTesting();
    std::string picture = (dir / "shot.png").string();
    auto png = ui::Image::filled({30, 20}, 1, ui::Color::red())->pngData();
    std::ofstream(picture, std::ios::binary).write(reinterpret_cast<const char*>(png.data()), std::streamsize(png.size()));
    Outcome o = run("camera off\nphotos deny\ncamera picture \"" + picture + "\"\n");
    EXPECT_EQ(o, Outcome::Finished) << output.str();
    EXPECT_FALSE(photos::CameraSimulator::isAvailable());
    EXPECT_EQ(photos::PhotoLibrary::shared().authorization(), photos::Authorization::Denied);
    EXPECT_EQ(photos::CameraSimulator::nextPicture()->size(), (ui::Size{30, 20}));

    o = run("camera on\nphotos restrict\n");
    EXPECT_EQ(o, Outcome::Finished) << output.str();
    EXPECT_TRUE(photos::CameraSimulator::isAvailable());
    EXPECT_EQ(photos::PhotoLibrary::shared().authorization(), photos::Authorization::Restricted);

    o = run("camera picture " + (dir / "none.png").string() + "\n");
    EXPECT_EQ(o, Outcome::Failed);
    EXPECT_TRUE(printed("-> cannot read the picture ")) << output.str();
    photos::CameraSimulator::resetForTesting();
    photos::PhotoLibrary::shared().resetForTesting();
}

// Serves every page as a line of text on the next turn of the main loop, as a fetch would, so a
// page that loads shows something and the look does not take it for a blank page.
class TextPages : public ui::WebPageLoader {
public:
    Id start(const ui::WebPageRequest& request, Handlers handlers) override {
        const Id id = ++last_;
        fd::RunLoop::main().post([this, id, url = request.url, handlers = std::move(handlers)] {
            if (cancelled_.erase(id)) return;
            handlers.reply(ui::WebPageReply{200, url, "", "text/html", "<p>A page</p>"});
        });
        return id;
    }
    void cancel(Id id) override { cancelled_.insert(id); }

private:
    Id last_ = 0;
    std::set<Id> cancelled_;
};

// Shows the pages TextPages serves while it lives.
struct ServedPages {
    ServedPages() { ui::WebView::setPageLoader(std::make_shared<TextPages>()); }
    ~ServedPages() { ui::WebView::setPageLoader(nullptr); }
};

TEST_F(ScenarioTest, FollowsALinkInTheWebPageOnScreen) {
    EXPECT_EQ(run("follow-link tjob:resume\n"), Outcome::Failed);
    EXPECT_TRUE(printed("line 1 failed: follow-link tjob:resume -> no web page is on screen")) << output.str();

    // The app keeps its own links from loading and lets web addresses through.
    struct Page : ui::WebViewDelegate {
        std::vector<std::string> asked;
        bool shouldStartNavigation(ui::WebView&, const ui::WebNavigation& n) override {
            asked.push_back(n.url + " from " + n.sourceOrigin);
            return n.url.rfind("tjob:", 0) != 0;
        }
    };
    auto page = std::make_shared<Page>();
    auto hidden = ui::make<ui::WebView>(ui::Rect(0, 0, 320, 100));
    hidden->setHidden(true);
    auto web = ui::make<ui::WebView>(ui::Rect(0, 0, 320, 200));
    web->delegate = page;
    const ServedPages served;
    ASSERT_TRUE(web->loadRequest("http://example.test/page"));
    ASSERT_TRUE(fd::RunLoop::main().runUntil([&] { return !web->isLoading(); }));
    delegate->screen->view()->addSubview(web);
    delegate->screen->view()->addSubview(hidden);
    EXPECT_EQ(run("follow-link tjob:resume\nfollow-link http://example.test/next\n"), Outcome::Finished) << output.str();
    EXPECT_EQ(page->asked, (std::vector<std::string>{"http://example.test/page from ",
                                                     "tjob:resume from http://example.test",
                                                     "http://example.test/next from http://example.test"}));
    EXPECT_TRUE(printed("follow-link tjob:resume -> the app kept the page from loading it")) << output.str();
    EXPECT_TRUE(printed("follow-link http://example.test/next -> the app let the page load it")) << output.str();
    EXPECT_EQ(web->currentURL(), "http://example.test/next");
    EXPECT_TRUE(hidden->loads().empty());
}

// The toolkit's web view has no network: a scenario ends the load of the page on screen, as the
// page would, with success or with a failure.
TEST_F(ScenarioTest, EndsTheLoadOfTheWebPageOnScreen) {
    struct Page : ui::WebViewDelegate {
        std::vector<std::string> heard;
        void webViewDidFinishLoad(ui::WebView&) override { heard.push_back("finished"); }
        void didFailLoadWithError(ui::WebView&, int code, const std::string&) override {
            heard.push_back("failed " + std::to_string(code));
        }
    };
    EXPECT_EQ(run("page-loaded\n"), Outcome::Failed);
    EXPECT_TRUE(printed("line 1 failed: page-loaded -> no web page is on screen")) << output.str();
    auto page = std::make_shared<Page>();
    auto web = ui::make<ui::WebView>(ui::Rect(0, 0, 320, 200));
    web->delegate = page;
    ASSERT_TRUE(delegate->screen);
    delegate->screen->view()->addSubview(web);
    const ServedPages served;
    ASSERT_TRUE(web->loadRequest("http://example.test/page"));
    EXPECT_EQ(run("page-loaded\n"), Outcome::Finished) << output.str();
    EXPECT_FALSE(web->isLoading());
    EXPECT_EQ(run("page-failed\n"), Outcome::Failed);
    EXPECT_TRUE(printed("line 1 failed: page-failed -> the web page on screen is not loading")) << output.str();
    ASSERT_TRUE(web->loadRequest("http://example.test/next"));
    EXPECT_EQ(run("page-failed\n"), Outcome::Finished) << output.str();
    EXPECT_EQ(page->heard, (std::vector<std::string>{"finished", "failed -1001"}));
}

// A page whose load ended by itself (a real fetch) before the step: `page-loaded` holds when it
// loaded and fails, saying why, when it failed.
TEST_F(ScenarioTest, PageLoadedAcceptsAPageThatLoadedByItself) {
    EXPECT_EQ(run("page-loaded\n"), Outcome::Failed);  // launches the app: no page yet
    auto web = ui::make<ui::WebView>(ui::Rect(0, 0, 320, 200));
    ASSERT_TRUE(delegate->screen);
    delegate->screen->view()->addSubview(web);
    {
        const ServedPages served;
        ASSERT_TRUE(web->loadRequest("http://example.test/page"));
        ASSERT_TRUE(fd::RunLoop::main().runUntil([&] { return !web->isLoading(); }));
    }
    EXPECT_EQ(run("page-loaded\n"), Outcome::Finished) << output.str();
    EXPECT_TRUE(printed("page-loaded -> the page had loaded by itself")) << output.str();
    ASSERT_TRUE(web->loadRequest("http://example.test/unreachable"));
    web->failLoad(-1004, "could not connect to the server");
    EXPECT_EQ(run("page-loaded\n"), Outcome::Failed);
    EXPECT_TRUE(printed("page-loaded -> the web page on screen is not loading: its load failed (-1004 could not "
                        "connect to the server)"))
        << output.str();
}

// A picture the app looks up that the resources lack fails the step that led to it, whatever the
// step and wherever the picture was to go: here a tap, the picture never shown.
TEST_F(ScenarioTest, AStepThatLedTheAppToLookUpAMissingPictureFails) {
    ASSERT_EQ(run("wait-for screen LoginScreen\n"), Outcome::Finished) << output.str();
    auto button = ui::make<ui::Button>();
    button->setTitle("Badge");
    button->setFrame(ui::Rect(20, 320, 100, 30));
    int looked = 0;
    button->addTarget(this, [&](ui::Control&) { looked += ui::Image::named("renamed-badge-icon") != nullptr; },
                      ui::TouchUpInside);
    delegate->screen->view()->addSubview(button);
    EXPECT_EQ(run("tap text \"Badge\"\n"), Outcome::Failed);
    EXPECT_EQ(looked, 1);
    EXPECT_TRUE(printed("line 1 failed: tap text \"Badge\" -> the picture \"renamed-badge-icon\" was looked up, "
                        "which the resources lack"))
        << output.str();
    // A run that begins after the lookup is not failed by it.
    EXPECT_EQ(run("tap text \"Log in\"\n"), Outcome::Finished) << output.str();
}

// The talk with the servers shows nothing: `connection` and `answers` wait on what the app says of it.
TEST_F(ScenarioTest, WaitsForTheConnectionsLoginAndForEveryAnswer) {
    ASSERT_EQ(run("wait-for screen LoginScreen\n"), Outcome::Finished) << output.str();
    bool loggedIn = false, inFlight = true, awaiting = true;
    auto runWith = [&](const std::string& script, bool hooks = true) {
        output.str("");
        scenario::ScenarioRunner runner(output);
        if (hooks) {
            runner.setConnectionLoggedIn([&] { return loggedIn; });
            runner.setRequestsInFlight([&] { return inFlight; });
            runner.setMessagesAwaitingAnswer([&] { return awaiting; });
        }
        std::vector<scenario::Step> steps;
        std::vector<std::string> errors;
        EXPECT_TRUE(scenario::ScriptParser::parseScript(script, steps, errors));
        return runner.run(steps);
    };
    EXPECT_EQ(runWith("wait-for connection timeout 1\n"), Outcome::Failed);
    EXPECT_TRUE(printed("after 1 s: the messaging connection is not logged in")) << output.str();
    EXPECT_EQ(runWith("wait-for answers timeout 1\n"), Outcome::Failed);
    EXPECT_TRUE(printed("after 1 s: an HTTP request is in flight; the messaging connection awaits an answer"))
        << output.str();

    // Each wait ends when its state comes, not before.
    const double start = fd::clock().now();
    double loggedInAt = 0, answeredAt = 0;
    fd::performAfterDelay(this, 2, [&] { loggedIn = true, loggedInAt = fd::clock().now(); });
    fd::performAfterDelay(this, 3, [&] { inFlight = false; });
    fd::performAfterDelay(this, 4, [&] { awaiting = false, answeredAt = fd::clock().now(); });
    EXPECT_EQ(runWith("wait-for connection\nwait-gone answers\nwait-for answers\n"), Outcome::Finished) << output.str();
    EXPECT_GE(loggedInAt, start + 2);
    EXPECT_GE(answeredAt, start + 4);
    EXPECT_LT(fd::clock().now() - answeredAt, 0.5);
    loggedIn = false;
    EXPECT_EQ(runWith("wait-gone connection timeout 1\n"), Outcome::Finished) << output.str();

    // An app that says nothing of its talk: never logged in, nothing awaited.
    EXPECT_EQ(runWith("wait-for answers timeout 1\n", false), Outcome::Finished) << output.str();
    EXPECT_EQ(runWith("wait-for connection timeout 1\n", false), Outcome::Failed);
}

// A text under an opaque view shows to a wait; `uncovered` waits until nothing lies over its middle.
TEST_F(ScenarioTest, WaitsForATextUncoveredWhereATapWouldReachIt) {
    ASSERT_EQ(run("wait-for text \"Hidden\" timeout 0\n"), Outcome::Finished) << output.str();
    EXPECT_EQ(run("wait-for uncovered text \"Hidden\" timeout 1\n"), Outcome::Failed);
    EXPECT_TRUE(printed("line 1 failed: wait-for uncovered text \"Hidden\" timeout 1 -> after 1 s: it is covered at 160 486 by View"))
        << output.str();
    EXPECT_EQ(run("wait-gone uncovered text \"Hidden\" timeout 0\n"), Outcome::Finished) << output.str();

    // The button brought in front of its cover, 2 s on: the wait ends then, not before.
    ui::View* button = nullptr;
    for (const auto& v : delegate->screen->view()->subviews())
        if (v->displayedText() == "Hidden") button = v.get();
    ASSERT_TRUE(button);
    const double start = fd::clock().now();
    double broughtAt = 0;
    fd::performAfterDelay(this, 2, [&] {
        delegate->screen->view()->bringSubviewToFront(button);
        broughtAt = fd::clock().now();
    });
    EXPECT_EQ(run("wait-for uncovered text \"Hidden\"\ntap text \"Hidden\"\n"), Outcome::Finished) << output.str();
    EXPECT_GE(broughtAt, start + 2);
    EXPECT_LT(fd::clock().now() - broughtAt, 0.5);
}

// A web view nobody asked for a page is blank once no request of the app can still bring one.
TEST_F(ScenarioTest, ALookAtTheScreenFailsOnAWebViewNeverAskedForAPage) {
    ASSERT_EQ(run("wait-for screen LoginScreen\n"), Outcome::Finished) << output.str();
    auto web = ui::make<ui::WebView>(ui::Rect(0, 450, 320, 100));
    delegate->screen->view()->addSubview(web);
    bool inFlight = true;
    auto look = [&] {
        output.str("");
        scenario::ScenarioRunner runner(output);
        runner.setRequestsInFlight([&] { return inFlight; });
        std::vector<scenario::Step> steps;
        std::vector<std::string> errors;
        EXPECT_TRUE(scenario::ScriptParser::parseScript("dump " + (dir / "tree.txt").string() + "\n", steps, errors));
        return runner.run(steps);
    };
    EXPECT_EQ(look(), Outcome::Finished) << output.str();
    inFlight = false;
    EXPECT_EQ(look(), Outcome::Failed);
    EXPECT_TRUE(printed("a web page is blank: WebView (0 514; 320 100) in NavigationContainer was never asked for a page, "
                        "and no request of the app is in flight")) << output.str();
    ASSERT_TRUE(web->loadRequest("http://example.test/page"));
    EXPECT_EQ(look(), Outcome::Finished) << output.str();
}

}  // namespace

// A step that looks at the screen (wait-for, dump, screenshot) fails while a label drops lines its
// line limit allows; a label cut by its limit passes, and the dump shows the lines drawn.
TEST_F(ScenarioTest, ALookAtTheScreenFailsWhileALabelDropsLinesThatFit) {
    ASSERT_EQ(run("wait-for screen LoginScreen\n"), Outcome::Finished) << output.str();
    auto& label = *delegate->screen->greeting;  // 17 points: two lines take about 49
    struct Case {
        const char* text;
        double height;
        int lines;
        const char* message;  // nullptr: passes
    };
    const Case cases[] = {
        {"第一行\n第二行", 30, 2, "lines that fit are dropped: label \"第一行\n第二行\" (20 "},
        {"第一行\n第二行", 30, 0, "draws 1 of its 2 lines"},
        {"一二三四五六七八九十一二三四五六七八九十", 30, 0, "draws 1 of its 2 lines"},
        {"第一行\n第二行", 44, 2, nullptr},
        {"第一行\n第二行", 30, 1, nullptr},
    };
    for (const Case& c : cases) {
        label.setFrame(ui::Rect(20, 220, 280, c.height));
        label.setNumberOfLines(c.lines);
        label.setText(c.text);
        for (const char* step : {"dump\n", "wait-for text \"Log in\"\n"}) {
            const Outcome o = run(step);
            if (c.message) {
                EXPECT_EQ(o, Outcome::Failed) << c.text << " " << c.height << " " << step;
                EXPECT_TRUE(printed(c.message)) << output.str();
            } else {
                EXPECT_EQ(o, Outcome::Finished) << c.text << " " << c.height << " " << step << output.str();
            }
        }
    }
    label.setFrame(ui::Rect(20, 220, 280, 44));
    label.setNumberOfLines(2);
    label.setText("第一行\n第二行");
    ASSERT_EQ(run("dump\n"), Outcome::Finished);
    EXPECT_TRUE(printed("\"第一行\n第二行\" [lines: \"第一行\" \"第二行\"]\n")) << output.str();
}

// Every step that changes what shows is followed by the look once the screens have settled, so a
// screen passed through with taps alone is looked at too; settings and reports are not.
TEST_F(ScenarioTest, ALookFollowsEveryStepThatChangesWhatShows) {
    ASSERT_EQ(run("wait-for screen LoginScreen\n"), Outcome::Finished) << output.str();
    auto& label = *delegate->screen->greeting;
    label.setNumberOfLines(2);
    label.setText("第一行\n第二行");  // two lines in 30 points: the second is dropped
    for (const char* step : {"tap text \"Log in\"\n", "drag label \"list\" by 0 -50\n", "wait 0.1\n",
                             "inactive\n", "open-url tjob://jump\n", "tap label \"name\"\n"}) {
        EXPECT_EQ(run(step), Outcome::Failed) << step;
        EXPECT_TRUE(printed("lines that fit are dropped: label \"第一行\n第二行\"")) << step << output.str();
    }
    for (const char* step : {"locate text \"Log in\"\n", "camera on\n", "photos allow\n", "longest-task\n"})
        EXPECT_EQ(run(step), Outcome::Finished) << step << output.str();

    // A tap that pushes a screen is looked at once the slide has ended: the pushed screen alone.
    label.setText("");
    ASSERT_EQ(run("tap text \"More\"\n"), Outcome::Finished) << output.str();
    EXPECT_TRUE(ui::drive::screensSettled(*ui::drive::keyWindow()));
}

// On the real clock as well, an animation whose end has passed runs its completion before the
// look or a tap: here a fade that ended while the loop was busy elsewhere, whose completion pushes
// a screen, as an alert's "取消" goes back. The look waits for that slide instead of judging its
// first frame, and a tap comes after it, on the screen pushed.
TEST_F(ScenarioTest, AnEndedAnimationsCompletionAndTheSlideItStartsComeBeforeTheLookAndATap) {
    ASSERT_EQ(run("wait-for screen LoginScreen\n"), Outcome::Finished) << output.str();
    auto* stack = delegate->screen->navigationController();
    ASSERT_TRUE(stack);
    fd::setClock(nullptr);
    ui::Window& window = *ui::drive::keyWindow();
    for (const char* step : {"dump\n", "tap text \"Log in\"\n"}) {
        stack->popToRootViewController(false);
        auto overlay = ui::make<ui::View>(ui::Rect(0, 200, 320, 100));
        overlay->setBackgroundColor(ui::Color::white(0.5));
        window.addSubview(overlay);
        overlay->setAlpha(0);
        auto fade = ui::Animation::basic("opacity", {1}, {0}, 0.3);
        fade->beginTime = fd::clock().now() - 1;
        fade->onStop = [stack, overlay](bool) {
            overlay->removeFromSuperview();
            stack->pushViewController(std::make_shared<WelcomeScreen>(), true);
        };
        overlay->layer().addAnimation(fade, "fade");
        const Outcome outcome = run(step);
        EXPECT_EQ(overlay->superview(), nullptr) << step;
        EXPECT_TRUE(ui::drive::screensSettled(window)) << step;
        EXPECT_NE(dynamic_cast<WelcomeScreen*>(stack->topViewController()), nullptr) << step;
        if (std::string(step) == "dump\n") {
            EXPECT_EQ(outcome, Outcome::Finished) << output.str();
        } else {
            EXPECT_EQ(outcome, Outcome::Failed) << output.str();
            EXPECT_EQ(delegate->screen->loginTaps, 0);
        }
    }
}

// A picture laid on the window over the screen, fading out, is drawn till its fade ends though
// touches reach the screen already: the look waits for the fade, whose end takes it away.
TEST_F(ScenarioTest, ALookWaitsForAPictureFadingOutOverTheScreen) {
    ASSERT_EQ(run("wait-for screen LoginScreen\n"), Outcome::Finished) << output.str();
    ui::Window& window = *ui::drive::keyWindow();
    const ui::Rect title = ui::drive::frameInWindow(*ui::drive::findAllByText(window, "Log in").front());
    auto overlay = ui::make<ui::View>(window.bounds());
    auto picture = ui::make<ui::ImageView>(ui::Image::filled({40, 40}, 2, ui::Color::rgba(1, 0.5, 0)));
    picture->setFrame(ui::Rect(title.midX() - 20, title.midY() - 20, 40, 40));
    overlay->addSubview(picture);
    window.addSubview(overlay);
    ui::View::animate(1.0, [&] { overlay->setAlpha(0); }, [overlay](bool) { overlay->removeFromSuperview(); });
    EXPECT_EQ(run("dump\n"), Outcome::Finished) << output.str();
    EXPECT_EQ(overlay->superview(), nullptr);
}

// Typing looks at the screen with the keyboard up, and at the input being edited.
TEST_F(ScenarioTest, TypingLooksAtTheInputBeingEdited) {
    ASSERT_EQ(run("tap label \"name\"\ntype \"Ann\"\nkey backspace\n"), Outcome::Finished) << output.str();
    auto& field = *delegate->screen->field;
    field.setFrame(ui::Rect(20, 400, 280, 40));
    for (const char* step : {"type \"a\"\n", "key backspace\n"}) {
        EXPECT_EQ(run(step), Outcome::Failed) << step;
        EXPECT_TRUE(printed("the input being edited does not show whole: TextField at (20 464; 280 40) runs below "
                            "the keyboard's top at 352"))
            << output.str();
    }
}

// The keyboard draws nothing: `keyboard` waits on its state, as for an editing that a Return ends
// a moment later.
TEST_F(ScenarioTest, WaitsForTheKeyboardToComeAndGo) {
    ASSERT_EQ(run("wait-for screen LoginScreen\n"), Outcome::Finished) << output.str();
    EXPECT_EQ(run("wait-for keyboard timeout 1\n"), Outcome::Failed);
    EXPECT_TRUE(printed("after 1 s: the keyboard is not up")) << output.str();
    ASSERT_EQ(run("tap label \"name\"\nwait-for keyboard\n"), Outcome::Finished) << output.str();
    EXPECT_EQ(run("wait-gone keyboard timeout 1\n"), Outcome::Failed);
    EXPECT_TRUE(printed("after 1 s: the keyboard is still up")) << output.str();

    const double start = fd::clock().now();
    double endedAt = 0;
    fd::performAfterDelay(this, 2, [&] {
        delegate->screen->field->resignFirstResponder();
        endedAt = fd::clock().now();
    });
    EXPECT_EQ(run("wait-gone keyboard\n"), Outcome::Finished) << output.str();
    EXPECT_GE(endedAt, start + 2);
    EXPECT_LT(fd::clock().now() - endedAt, 0.5);
    EXPECT_FALSE(ui::Keyboard::shared().isVisible());
}

// A stop that comes while a long text goes in (a signal the loop has not delivered) ends the run
// between characters, not after the last one.
TEST_F(ScenarioTest, AStopWaitingEndsTypingBetweenCharacters) {
    ASSERT_EQ(run("tap label \"name\"\n"), Outcome::Finished) << output.str();
    std::vector<scenario::Step> steps;
    std::vector<std::string> errors;
    ASSERT_TRUE(scenario::ScriptParser::parseScript("type \"" + std::string(200, 'x') + "\"\ntap text \"More\"\n", steps, errors));
    output.str("");
    scenario::ScenarioRunner runner(output);
    int asked = 0;
    runner.setStopWaiting([&asked] { return ++asked > 3; });
    EXPECT_EQ(runner.run(steps), Outcome::Cancelled) << output.str();
    EXPECT_EQ(delegate->screen->field->text(), "xxx");
    EXPECT_TRUE(printed("scenario: cancelled after 0 steps")) << output.str();
}

// TESSEL_LOOKED_SCREENS gets each screen class the look saw, once a run.
TEST_F(ScenarioTest, NamesTheScreensItLookedAtWhenAsked) {
    const fs::path record = dir / "looked.txt";
    ::setenv("TESSEL_LOOKED_SCREENS", record.c_str(), 1);
    const Outcome o = run("wait-for screen LoginScreen\ndump\ntap text \"More\"\nwait-for screen WelcomeScreen\n");
    ::unsetenv("TESSEL_LOOKED_SCREENS");
    ASSERT_EQ(o, Outcome::Finished) << output.str();
    std::ifstream in(record);
    std::string all((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_EQ(all, "NavigationController\nLoginScreen\nWelcomeScreen\n");
}
