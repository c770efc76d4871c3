/*
 * Runs a complete app for each shell test against local HTTP and messaging peers, then takes it
 * apart. SetUp clears the shared singletons, starts the peers, points the service addresses at
 * them and creates the app delegate; launch() runs the app and loginThroughForm() drives its login
 * screen. The singletons outlive a test, so TearDown resets them again, in an order that lets
 * pending work and usage reports finish while the loop, the clock and the HTTP peer still exist.
 */
#include "ShellFixture.h"

#include "ui/WebView.h"

#include "connection/push/IMNotifyManager.h"
#include "connection/push/IMNotifyProxy.h"
#include "tests/net/UsageEventReading.h"
#include "tests/connection/PeerConnection.h"
#include "tests/support/UsageReports.h"

#include <sstream>
#include <unistd.h>

void ShellTest::resetConnection() {
    peer_connection::resetSocketLayers();
    IMConnectProxy::sharedInstance().resetForTesting();
    // The socket manager's reset forgets the push handlers; they register again here.
    IMNotifyManager::sharedInstance().resetForTesting();
    IMNotifyProxy::sharedInstance().resetForTesting();
}

void ShellTest::SetUp() {
    // A batch an earlier test left in flight would be dropped by the loop's reset, and the reporter
    // would wait for it for good.
    settleTestUsageReports();
    window_ = ui::drive::resetForTesting();
    // Each test in a process starts 100,000 seconds after the one before: 1,800,000,000, then
    // 1,800,100,000. usageEvents() filters by this time, so an earlier test's events stay out as
    // long as that test advanced its clock by less than the gap.
    startTime_ = 1'800'000'000.0 + 100'000.0 * counter();
    clock_ = fd::ManualClock::install(startTime_);
    // The process id keeps parallel runs apart, and remove_all clears what an earlier process with
    // the same id left. The counter goes up here, after startTime_ has used it.
    home_ = std::filesystem::temp_directory_path() /
            ("tessel-shell-" + std::to_string(::getpid()) + "-" + std::to_string(counter()++));
    std::filesystem::remove_all(home_);
    std::filesystem::create_directories(home_);
    fd::AppFolders::shared().setHome(home_.string());
    fd::UserDefaults::standard().reload();
    fd::Reachability::setNetworkStatus(fd::NetworkStatus::ReachableViaWiFi);
    fd::LocalNotifications::shared().clear();
    IMUIUtility::resetForTesting();
    IMMemMgr::sharedInstance().resetForTesting();
    AccountSettings::shared().resetForTesting();
    IMPushManager::shareInstance().resetForTesting();
    IMOperationManager::shareInstance().resetForTesting();
    IMLaunchOperationManager::shareInstance().resetForTesting();
    ui::ApplicationHost::shared().resetForTesting();

    // The peers must be running before their ports and base URL are read below. A failed assertion
    // leaves SetUp early; GoogleTest then skips the test body but still runs TearDown.
    ASSERT_GT(messaging_.start(), 0);
    ASSERT_GT(http_.start(), 0);
    peer::installDefaultReplies(http_);
    accounts_.install(http_);
    accounts_.addAccount({kAccount, kPassword, kUid, "王经理"});
    // A company with its trade and a post: the message tab opens without a first-run screen.
    accounts_.setMembership(kUid, R"({"isvip":1,"hasPost":1,"createqy":1,"selectindustry":1})");
    // The server list names the messaging peer as its only server and the fallback address below
    // names it too, so both ways of finding a server end at the same peer.
    http_.on("GET", IMConnectProxy::kServerListPath,
             peer::HttpReply::text(peer::MessagingPeer::serverListXml({{"127.0.0.1", messaging_.port()}}), "text/xml"));
    ServiceHosts::shared().pointAllAt(http_.baseUrl());
    ServiceAddresses::shared().set(ServiceAddresses::kProductHost, http_.baseUrl());
    ServiceAddresses::shared().set(ServiceAddresses::kMessagingFallback, "127.0.0.1:" + std::to_string(messaging_.port()));
    messaging_.setLoginUser(kUid, kAccount);
    resetConnection();
    IMLoginProxy::shareInstance().resetForTesting();

    app_ = IMAppDelegate::create();
    ui::Application::shared().setDelegate(app_);
}

void ShellTest::TearDown() {
    ui::WebView::setPageLoader(nullptr);
    settleTestUsageReports();
    IMLoginProxy::shareInstance().resetForTesting();
    resetConnection();
    IMPushManager::shareInstance().resetForTesting();
    IMOperationManager::shareInstance().resetForTesting();
    IMLaunchOperationManager::shareInstance().resetForTesting();
    ui::ApplicationHost::shared().resetForTesting();
    app_.reset();
    messaging_.stop();
    fd::RunLoop::main().runUntilIdle();
    // What the app logged while it closed is sent and answered before the loop resets.
    settleTestUsageReports();
    http_.stop();
    IMUIUtility::resetForTesting();
    IMMemMgr::sharedInstance().resetForTesting();
    ServiceAddresses::shared().set(ServiceAddresses::kProductHost, "");
    // This test's port closed with its peer, so the fallback must not go on naming it.
    ServiceAddresses::shared().set(ServiceAddresses::kMessagingFallback, "127.0.0.1:443");
    fd::RunLoop::main().resetForTesting();
    fd::setClock(nullptr);
    ui::drive::resetForTesting();
    std::filesystem::remove_all(home_);
}

void ShellTest::launch(const fd::Value& push) {
    std::string error;
    const fd::Value options =
        push.is_null() ? fd::Value::object() : ui::ApplicationHost::launchOptionsWithRemoteNotification(push);
    // ASSERT_TRUE returns from this helper only; a test that cannot go on after a failed launch
    // has to check HasFatalFailure() itself.
    ASSERT_TRUE(ui::ApplicationHost::shared().launch(options, error)) << error;
    fd::RunLoop::main().runUntilIdle();
}

bool ShellTest::loginThroughForm() {
    auto login = app_->loginViewController();
    if (windowRoot() != login.get())
        return false;
    // As a person would: the form is there to fill once the screen's view has loaded.
    login->view();
    if (!waitFor([&] { return login->mainLoginView && login->mainLoginView->accountField; }))
        return false;
    auto& panel = *login->mainLoginView;
    panel.accountField->setText(kAccount);
    panel.passwordField->setText(kPassword);
    if (!ui::drive::tap(*panel.loginBtn))
        return false;
    // Before the desk exists both sides of the comparison can be null and equal, so desk() is
    // tested as well.
    bool presented = waitFor([&] { return login->presentedViewController() == desk().get() && desk(); });
    advance(0.5);  // the modal presentation and its completion
    return presented;
}

// Needs a desk, so call it after login. The result is null when the tab holds another kind of
// controller.
ui::NavigationController* ShellTest::tab(size_t index) const {
    return dynamic_cast<ui::NavigationController*>(desk()->viewControllers().at(index).get());
}

ui::ViewController* ShellTest::windowRoot() const {
    auto window = app_->window();
    return window ? window->rootViewController().get() : nullptr;
}

std::vector<fd::Value> ShellTest::usageEvents() {
    // Batches still in flight have to arrive first, or their events would be missing from the
    // result.
    settleTestUsageReports();
    return usage_events::since(http_, startTime_);
}

std::vector<std::string> ShellTest::eventNames() {
    std::vector<std::string> names;
    // An event without a "k" value gives an empty string, so positions here match those in
    // usageEvents().
    for (const auto& event : usageEvents()) names.push_back(event.value("k", ""));
    return names;
}
