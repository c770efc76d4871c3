/*
 * Drives the application host through launch, activation, background, termination, memory warnings
 * and remote notifications, and checks what the delegate, the notification observers and the
 * host's own call log saw. Host calls that can be refused return false and put the reason in a
 * string, and a refused call leaves no trace in the logs. Launch has to come first. The host, the
 * application and the notification services are shared objects, so state is reset around each
 * test.
 */
#include "TestApp.h"

#include "foundation/NotificationCenter.h"
#include "foundation/RunLoop.h"
#include "ui/Driver.h"
#include "ui/FirstFrame.h"
#include "ui/RemoteNotifications.h"

#include <gtest/gtest.h>

namespace {

using ui::ApplicationHost;

class ApplicationHostTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Reset before the delegate is installed, and again in TearDown, because the objects under
        // test outlive a single test.
        ui::drive::resetForTesting();
        delegate = std::make_shared<TestAppDelegate>();
        ui::Application::shared().setDelegate(delegate);
    }
    void TearDown() override { ui::drive::resetForTesting(); }
    std::shared_ptr<TestAppDelegate> delegate;
    ApplicationHost& host = ApplicationHost::shared();
    // Receives the reason of a refused call; the tests read it directly after the call that
    // returned false.
    std::string error;
};

TEST_F(ApplicationHostTest, MovesThroughTheStatesInThePlatformsOrder) {
    std::vector<std::string> posted;
    // Declared after posted and therefore destroyed before it, as the observers write into that
    // vector by reference.
    std::vector<fd::ObserverToken> tokens;
    for (const char* name : {ApplicationHost::kDidFinishLaunchingNotification, ApplicationHost::kWillResignActiveNotification,
                             ApplicationHost::kDidEnterBackgroundNotification,
                             ApplicationHost::kWillEnterForegroundNotification,
                             ApplicationHost::kDidBecomeActiveNotification, ApplicationHost::kWillTerminateNotification})
        tokens.push_back(fd::NotificationCenter::defaultCenter().observe(
            name, nullptr, [&posted](const fd::Notification& n) { posted.push_back(n.name); }));

    EXPECT_FALSE(host.enterBackground(error));
    EXPECT_EQ(error, "the app has not been launched");
    // One launch passes through inactive and ends active, so the delegate hears two calls. That is
    // why becomeActive() is refused below without any step in between.
    ASSERT_TRUE(host.launch(fd::Value::object(), error));
    EXPECT_FALSE(host.launch(fd::Value::object(), error));
    EXPECT_EQ(error, "the app was launched already");
    EXPECT_FALSE(host.becomeActive(error));
    EXPECT_EQ(error, "the app is active, not inactive");
    ASSERT_TRUE(host.resignActive(error));  // the notification centre pulled down
    ASSERT_TRUE(host.becomeActive(error));
    // Going to the background from active includes resigning first: this one call yields
    // "resign@active" and then "background@background".
    ASSERT_TRUE(host.enterBackground(error));
    EXPECT_FALSE(host.resignActive(error));
    EXPECT_EQ(error, "the app is background, not active");
    // Returning runs on to active by itself, giving "foreground@background" and then
    // "active@active".
    ASSERT_TRUE(host.enterForeground(error));
    host.terminate();

    // An entry joins the callback to the application state seen inside it, so it shows whether the
    // state changes before or after the call: resigning is still told as active, entering the
    // background already as background. The accepted calls give 2 + 1 + 1 + 2 + 2 + 1 = 9 entries,
    // and the four refused ones give none.
    EXPECT_EQ(delegate->calls, (std::vector<std::string>{"launch@inactive", "active@active", "resign@active",
                                                          "active@active", "resign@active", "background@background",
                                                          "foreground@background", "active@active",
                                                          "terminate@active"}));
    EXPECT_EQ(host.calls(), (std::vector<std::string>{
                                "applicationDidFinishLaunchingWithOptions", "applicationDidBecomeActive",
                                "applicationWillResignActive", "applicationDidBecomeActive",
                                "applicationWillResignActive", "applicationDidEnterBackground",
                                "applicationWillEnterForeground", "applicationDidBecomeActive",
                                "applicationWillTerminate"}));
    // Six names are observed, but nine notifications arrive because resigning and becoming active
    // recur. The totals match only if each logged call had its notification.
    EXPECT_EQ(posted.size(), host.calls().size());
    EXPECT_EQ(posted.front(), ApplicationHost::kDidFinishLaunchingNotification);
    // Terminating does not move the state; it stays what it was before.
    EXPECT_EQ(ui::Application::shared().applicationState(), ui::ApplicationState::Active);
}

// An app that leaves before its first screen showed, or before the work waiting for it ran, runs
// that work first: the delegate's will-terminate finds it done.
TEST_F(ApplicationHostTest, LeavingRunsTheWorkWaitingForTheFirstScreenFirst) {
    std::vector<std::string> order;
    auto token = fd::NotificationCenter::defaultCenter().observe(
        ApplicationHost::kWillTerminateNotification, nullptr, [&order](const fd::Notification&) { order.push_back("will-terminate"); });
    ASSERT_TRUE(host.launch(fd::Value::object(), error));
    // The run loop gets no turn between queueing this work and terminating, so terminate() has to
    // run it itself before it posts its notification.
    ui::FirstFrame::shared().after([&order] { order.push_back("waiting work"); });
    host.terminate();
    EXPECT_EQ(order, (std::vector<std::string>{"waiting work", "will-terminate"}));
    EXPECT_EQ(delegate->calls.back(), "terminate@active");
    // Gives the run loop a chance to run the work a second time if it were still queued.
    fd::RunLoop::main().runUntilIdle();
    EXPECT_EQ(order.size(), 2u) << "run once";
}

TEST_F(ApplicationHostTest, WorksWithoutADelegate) {
    // Replaces the delegate set by the fixture with an empty one, so the calls below have nobody
    // to tell and must still succeed.
    ui::Application::shared().setDelegate({});
    ASSERT_TRUE(host.launch(fd::Value::object(), error));
    EXPECT_TRUE(host.enterBackground(error));
    // The app is in the background here. Delivery by a tap also brings it to the front, which the
    // state check on the next line confirms.
    EXPECT_TRUE(host.deliverRemoteNotification({{"type", "x"}}, ApplicationHost::Delivery::Tap, error));
    EXPECT_EQ(ui::Application::shared().applicationState(), ui::ApplicationState::Active);
    // An array is valid JSON but not an object, so it is refused with an error.
    EXPECT_FALSE(host.deliverRemoteNotification(fd::Value::array(), ApplicationHost::Delivery::Arrive, error));
    EXPECT_EQ(error, "a remote notification payload is a JSON object");
}

TEST_F(ApplicationHostTest, MemoryWarningReachesTheDelegateThenObservers) {
    std::vector<std::string> order;
    // The observer notes the delegate's latest call at the moment of posting. If the notification
    // came before the delegate was told, the text would end in "background@background" instead of
    // "memory@background".
    auto token = fd::NotificationCenter::defaultCenter().observe(
        ApplicationHost::kDidReceiveMemoryWarningNotification, nullptr,
        [&](const fd::Notification&) { order.push_back("posted after " + delegate->calls.back()); });
    EXPECT_FALSE(host.receiveMemoryWarning(error));
    EXPECT_EQ(error, "the app has not been launched");
    ASSERT_TRUE(host.launch(fd::Value::object(), error));
    ASSERT_TRUE(host.enterBackground(error));
    ASSERT_TRUE(host.receiveMemoryWarning(error));
    // Exactly one entry, so the warning refused before launch was not posted either.
    EXPECT_EQ(order, std::vector<std::string>{"posted after memory@background"});
    EXPECT_EQ(host.calls().back(), "applicationDidReceiveMemoryWarning");
}

TEST_F(ApplicationHostTest, HandsOutTheDeviceTokenOrTheErrorLater) {
    auto& remote = ui::RemoteNotifications::shared();
    ASSERT_TRUE(host.launch(fd::Value::object(), error));
    // The length is given explicitly, so the token is exactly three raw bytes. In hex, 0x01 keeps
    // its leading zero, which gives "01abff".
    remote.setDeviceToken(std::string("\x01\xab\xff", 3));
    ui::Application::shared().registerForRemoteNotifications();
    EXPECT_TRUE(delegate->token.empty());  // never inside the call that asked
    // Lets the pending answer reach the delegate; the token is still empty until then.
    ui::drive::settle();
    EXPECT_EQ(ui::RemoteNotifications::hex(delegate->token), "01abff");
    EXPECT_TRUE(remote.isRegistered());

    // Clears the earlier success, so the failed attempt starts unregistered and from a count of
    // zero.
    remote.resetForTesting();
    remote.setRegistrationError("no network");
    ui::Application::shared().registerForRemoteNotifications();
    ui::drive::settle();
    EXPECT_EQ(delegate->error, "no network");
    EXPECT_FALSE(remote.isRegistered());
    // A failed attempt counts as a registration call too, although it leaves the app unregistered.
    EXPECT_EQ(remote.registrationCount(), 1);

    remote.resetForTesting();
    // With no token set by the test there is a default of 32 bytes, and reading it twice gives the
    // same value.
    EXPECT_EQ(remote.deviceToken().size(), 32u);
    EXPECT_EQ(remote.deviceToken(), remote.deviceToken());
}

TEST_F(ApplicationHostTest, RegisteringNotificationTypesReachesLocalNotifications) {
    auto& local = fd::LocalNotifications::shared();
    // Types registered earlier would otherwise still be in this shared object.
    local.clear();
    ui::Application::shared().registerUserNotificationSettings(fd::LocalNotifications::Badge |
                                                               fd::LocalNotifications::Alert);
    EXPECT_EQ(local.registeredTypes(), unsigned(fd::LocalNotifications::Badge | fd::LocalNotifications::Alert));
    ui::Application::shared().registerForRemoteNotificationTypes(7);
    EXPECT_EQ(local.registeredTypes(), 7u);
    // The count covers both calls above: only registering for remote types adds to it, while
    // registering settings just records the types.
    EXPECT_EQ(ui::RemoteNotifications::shared().registrationCount(), 1);
    local.clear();
}

}  // namespace
