/*
 * Exercises the account proxy through the life of a connection after login: drops, retries,
 * logouts, kick-outs, keep-alive, re-login and the offline fetch. The tests act on the one shared
 * proxy by direct calls or by posting notifications, then read its status, the recorded events and
 * the packets that the local messaging peers received. Proxy timers follow the fixture's clock, so
 * a retry or a delayed logout happens only when a test advances it, while socket traffic needs a
 * real wait through waitFor or waitForStatus. Several tests that expect silence do both, advancing
 * past the moment of the unwanted action and then waiting for traffic.
 */
#include "AccountFixture.h"

#include <algorithm>

#include "connection/push/IMNotifyProxy.h"
#include "connection/push/IMOfflineMsgProxy.h"
#include "storage/managers/IMPrivateDatabaseManageObject.h"
#include "storage/tables/misc/HouseRecommendProxy.h"
#include "storage/tables/notices/IMDataSystemMsgModelObject.h"
#include "foundation/NotificationCenter.h"
#include "storage/models/IMZPVipInfoModel.h"
#include "ui/NavigationController.h"
#include "ui/TabBarController.h"
#include "ui/ViewController.h"
#include "widgets/overlay/OverlaySupport.h"
#include "widgets/popup/IMPopupView.h"
#include "wire/user.pb.h"

TEST_F(AccountTest, DroppedConnectionReconnectsToAnotherServerWithTheSameCredentials) {
    peer::MessagingPeer second;
    ASSERT_GT(second.start(), 0);
    second.setLoginUser(kUid, kAccount);
    // The first login lands on whichever server the list offers; the other is the spare.
    serveServers({{"127.0.0.1", messaging_.port()}, {"127.0.0.1", second.port()}});
    ASSERT_TRUE(loginAccount());
    // The accepted counts tell which server took the login, since the list order does not settle
    // it. The assertion on the spare then makes sure that only one of them was contacted.
    peer::MessagingPeer& used = messaging_.acceptedConnections() > 0 ? messaging_ : second;
    peer::MessagingPeer& spare = &used == &messaging_ ? second : messaging_;
    ASSERT_EQ(spare.acceptedConnections(), 0);
    // The clock moves only by advance(), so the moment of the cut can be compared exactly with the
    // time stamped on the second login packet.
    const double cut = fd::clock().now();

    used.cutConnections();
    ASSERT_TRUE(waitForStatus(IMLoginProxy::kStatusConnectFailed));
    EXPECT_FALSE(proxy().isKeepLiveRunning());
    // 0.99 s and then 0.01 s bracket the one-second retry delay: no connection before it, a login
    // at cut + 1.0.
    clock_->advance(0.99);
    EXPECT_EQ(spare.acceptedConnections(), 0);
    clock_->advance(0.01);
    ASSERT_TRUE(waitForStatus(IMLoginProxy::kStatusLoggedIn));
    // Header command 4 carries the login request, which is why its content parses as CUserLoginReq
    // below.
    auto logins = spare.packetsWithHeaderCmd(4);
    ASSERT_EQ(logins.size(), 1u);
    EXPECT_DOUBLE_EQ(logins[0].time, cut + 1.0);
    CUserLoginReq body;
    body.ParseFromString(logins[0].envelope.protocol_content());
    EXPECT_EQ(body.username(), kAccount);
    EXPECT_EQ(body.passwd(), kPassword);
    // A successful login clears the failure count, so the next drop starts counting from zero
    // again.
    EXPECT_EQ(proxy().nRetryTimes, 0);
    EXPECT_TRUE(proxy().isKeepLiveRunning());
    second.stop();
}

// A logout while a reconnection is pending stays logged out.
TEST_F(AccountTest, LogoutDuringAPendingReconnectionStaysOffline) {
    peer::MessagingPeer second;
    ASSERT_GT(second.start(), 0);
    second.setLoginUser(kUid, kAccount);
    serveServers({{"127.0.0.1", messaging_.port()}, {"127.0.0.1", second.port()}});
    ASSERT_TRUE(loginAccount());
    peer::MessagingPeer& used = messaging_.acceptedConnections() > 0 ? messaging_ : second;
    peer::MessagingPeer& spare = &used == &messaging_ ? second : messaging_;
    used.cutConnections();
    ASSERT_TRUE(waitForStatus(IMLoginProxy::kStatusConnectFailed));
    // Half a second into the one-second delay the retry is still pending when the logout comes.
    // The next 2 s pass the moment at which it would have fired.
    clock_->advance(0.5);
    proxy().userLogout();
    clock_->advance(2.0);
    // The predicate is never true, so this spends its whole timeout letting the sockets run; an
    // unwanted connection would reach the spare server in that time.
    waitFor([] { return false; }, 0.3);
    EXPECT_EQ(spare.acceptedConnections(), 0);
    EXPECT_EQ(proxy().currentStatus, IMLoginProxy::kStatusOffline);
    EXPECT_FALSE(IMMemMgr::sharedInstance().uid.get().has_value());
    second.stop();
}

// A kick-out runs in three stages: dialogs and popups close while the notification is being
// posted, the logout and the kick-out event follow 0.1 s later, and the connection closes another
// 0.1 s after that.
TEST_F(AccountTest, KickoutLogsOutATenthOfASecondAfterClosingTheDialogs) {
    ASSERT_TRUE(loginAccount());
    // Starts at a value the clock does not show, so a close notification that never arrives fails
    // the comparison below.
    double closedAt = -1;
    auto token = fd::NotificationCenter::defaultCenter().observe(
        OverlaySupport::kDialogCloseNotification, nullptr, [&](const fd::Notification&) { closedAt = fd::clock().now(); });
    IMUIUtility::showOkAlertViewTitleMesageCallback("确定", "提示", "打开的对话框", nullptr);
    ASSERT_NE(IMUIUtility::currentAlert(), nullptr);
    auto listScreen = std::make_shared<ui::ViewController>();
    IMPopupView::initWithViewControllerTitleContentHeight(listScreen, std::string("账号选择"), 43)->popupView();
    ASSERT_NE(IMPopupView::imPopupView(*listScreen), nullptr);

    fd::NotificationCenter::defaultCenter().post(kNotificationKickoutMsg, nullptr);
    // No time passes between the post and this check, so equal times mean the dialogs were closed
    // within the post itself.
    EXPECT_DOUBLE_EQ(closedAt, fd::clock().now());
    EXPECT_EQ(IMPopupView::imPopupView(*listScreen), nullptr);
    EXPECT_EQ(events_->kickouts, 0);
    // At 0.09 s the user is still logged in and the uid still set; the last 0.01 s completes the
    // delay and clears both.
    clock_->advance(0.09);
    EXPECT_EQ(events_->kickouts, 0);
    EXPECT_EQ(IMMemMgr::sharedInstance().uid_64(), static_cast<int64_t>(kUid));
    clock_->advance(0.01);
    EXPECT_EQ(events_->kickouts, 1);
    EXPECT_EQ(IMUIUtility::currentAlert(), nullptr);
    EXPECT_EQ(proxy().currentStatus, IMLoginProxy::kStatusOffline);
    EXPECT_FALSE(IMMemMgr::sharedInstance().uid.get().has_value());
    EXPECT_FALSE(proxy().isKeepLiveRunning());
    // The logout packet went at once; the connection goes 0.1 s later.
    ASSERT_TRUE(messaging_.waitUntil([&] { return messaging_.packetsWithHeaderCmd(5).size() == 1; }));
    EXPECT_DOUBLE_EQ(messaging_.packetsWithHeaderCmd(5)[0].time, closedAt + 0.1);
    EXPECT_TRUE(IMConnectProxy::sharedInstance().isConnected());
    clock_->advance(0.1);
    EXPECT_FALSE(IMConnectProxy::sharedInstance().isConnected());
    // The kick-out also takes the automatic login mark off the stored account.
    EXPECT_FALSE(proxy().loginedUserInfo().at(0)->isautologin);
    // The dropped connection is not taken back.
    clock_->advance(2.0);
    waitFor([] { return false; }, 0.2);
    EXPECT_EQ(messaging_.acceptedConnections(), 1);
    EXPECT_EQ(proxy().currentStatus, IMLoginProxy::kStatusOffline);
}

// The status is set by hand, so no server takes part. Advancing 0.1 s reaches the moment at which
// an accepted kick-out would have been reported.
TEST_F(AccountTest, KickoutDuringALoginIsDropped) {
    proxy().currentStatus = IMLoginProxy::kStatusLoggingIn;
    fd::NotificationCenter::defaultCenter().post(kNotificationKickoutMsg, nullptr);
    clock_->advance(0.1);
    EXPECT_EQ(events_->kickouts, 0);
    EXPECT_EQ(proxy().currentStatus, IMLoginProxy::kStatusLoggingIn);
}

TEST_F(AccountTest, ReLoginBeforeAnyRunDoesNothingAndWhileLoggedInAnswersAtOnce) {
    proxy().userReLogin();
    EXPECT_EQ(proxy().curFlowStatus(), 6);
    EXPECT_TRUE(loginSteps().empty());
    ASSERT_TRUE(loginAccount());
    // Report uploads are left out of both counts, so one sent in between cannot be mistaken for a
    // request made by the re-login.
    size_t before = http_.requestCount() - http_.requestsTo(IMReport::kUploadPath).size();
    proxy().userReLogin();
    EXPECT_EQ(events_->reLoginSuccesses, 1);
    EXPECT_EQ(http_.requestCount() - http_.requestsTo(IMReport::kUploadPath).size(), before);
}

TEST_F(AccountTest, SecondKeepAliveStartReplacesTheTimer) {
    ASSERT_TRUE(loginAccount());
    clock_->advance(0.5);
    proxy().startKeepLive();
    clock_->advance(0.5);
    waitFor([] { return false; }, 0.2);
    EXPECT_TRUE(messaging_.packetsWithHeaderCmd(3).empty());
    clock_->advance(0.5);
    ASSERT_TRUE(messaging_.waitUntil([&] { return messaging_.packetsWithHeaderCmd(3).size() == 1; }));
}

TEST_F(AccountTest, ConnectionFailuresRetryEverySecondThenShowTheBar) {
    // The desk: three tabs, two of which carry the bar.
    auto tabs = std::make_shared<ui::TabBarController>();
    std::vector<std::shared_ptr<ui::ViewController>> roots;
    std::vector<std::shared_ptr<ui::ViewController>> navs;
    for (int i = 0; i < 3; ++i) {
        auto root = std::make_shared<ui::ViewController>();
        root->view()->setFrame(ui::Rect(0, 0, 320, 500));
        auto content = ui::make<ui::View>(ui::Rect(0, 0, 320, 500));
        root->view()->addSubview(content);
        roots.push_back(root);
        navs.push_back(std::make_shared<ui::NavigationController>(root));
    }
    tabs->setViewControllers(navs);
    proxy().mainTabVC = [tabs] { return tabs; };
    // The middle tab is the one refused the bar, so the checks below expect it on tabs 0 and 2
    // only.
    proxy().showsNetworkHint = [&](const ui::ViewController& c) { return &c != roots[1].get(); };

    proxy().nRetryTimes = IMLoginProxy::kRetryLimit;  // the 999,999th failure retries
    proxy().connectFailed(std::nullopt);
    EXPECT_FALSE(proxy().bShowNetworkErrorHint);
    proxy().currentStatus = IMLoginProxy::kStatusConnectFailed;
    proxy().connectFailed(std::nullopt);  // the 1,000,000th shows the bar
    EXPECT_TRUE(proxy().bShowNetworkErrorHint);
    EXPECT_NE(roots[0]->view()->viewWithTag(IMLoginProxy::kHintViewTag), nullptr);
    EXPECT_EQ(roots[1]->view()->viewWithTag(IMLoginProxy::kHintViewTag), nullptr);
    EXPECT_NE(roots[2]->view()->viewWithTag(IMLoginProxy::kHintViewTag), nullptr);
    // The bar takes 44 points from the top: the content moves from 0 to 44 and shrinks from 500 to
    // 456. It is still subview 0, so the bar must come after it in the subview list.
    EXPECT_DOUBLE_EQ(roots[0]->view()->subviews()[0]->frame().y(), 44);
    EXPECT_DOUBLE_EQ(roots[0]->view()->subviews()[0]->frame().height(), 456);

    // The network comes back while logged in: only the bars go.
    proxy().currentStatus = IMLoginProxy::kStatusLoggedIn;
    proxy().hasAvailableNetwork();
    EXPECT_FALSE(proxy().bShowNetworkErrorHint);
    EXPECT_EQ(roots[0]->view()->viewWithTag(IMLoginProxy::kHintViewTag), nullptr);
    EXPECT_EQ(roots[2]->view()->viewWithTag(IMLoginProxy::kHintViewTag), nullptr);
    EXPECT_DOUBLE_EQ(roots[0]->view()->subviews()[0]->frame().y(), 0);
    EXPECT_DOUBLE_EQ(roots[0]->view()->subviews()[0]->frame().height(), 500);
    EXPECT_TRUE(loginSteps().empty());

    // A disconnect resets the count.
    proxy().userDisconnect();
    EXPECT_EQ(proxy().nRetryTimes, 0);
}

// The returning network starts a login at once, without the one-second delay. It counts as an
// ordinary login, so two login packets are sent in all and no re-login success is reported.
TEST_F(AccountTest, NetworkComingBackLogsInAgain) {
    ASSERT_TRUE(loginAccount());
    proxy().userDisconnect();
    proxy().hasAvailableNetwork();
    EXPECT_EQ(proxy().curFlowStatus(), 10);
    ASSERT_TRUE(waitForStatus(IMLoginProxy::kStatusLoggedIn));
    EXPECT_EQ(loginPackets().size(), 2u);
    EXPECT_EQ(events_->reLoginSuccesses, 0);
}

// After a logout or a kick-out a returning network only hides the bar; the next login makes it
// log in again.
TEST_F(AccountTest, NetworkComingBackAfterALogoutOrAKickoutStaysLoggedOut) {
    const struct {
        const char* name;
        std::function<void()> leave;
    } cases[] = {
        {"logout", [] { proxy().userLogout(); }},
        {"kick-out", [] { fd::NotificationCenter::defaultCenter().post(kNotificationKickoutMsg, nullptr); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(loginAccount());
        c.leave();
        // Covers the slower case, the kick-out: 0.1 s until its logout and 0.1 s more until the
        // connection closes.
        clock_->advance(0.2);
        ASSERT_EQ(proxy().currentStatus, IMLoginProxy::kStatusOffline);
        // The peer's counts run on across both rounds, so each round compares with its own
        // baseline.
        const size_t logins = loginPackets().size();
        const size_t accepted = messaging_.acceptedConnections();
        proxy().hasAvailableNetwork();
        clock_->advance(2.0);
        waitFor([] { return false; }, 0.3);
        EXPECT_EQ(messaging_.acceptedConnections(), accepted);
        EXPECT_EQ(loginPackets().size(), logins);
        EXPECT_EQ(proxy().currentStatus, IMLoginProxy::kStatusOffline);
        EXPECT_FALSE(IMMemMgr::sharedInstance().uid.get().has_value());

        // A new login: a dropped connection and a returning network log in again.
        ASSERT_TRUE(loginAccount());
        proxy().userDisconnect();
        proxy().hasAvailableNetwork();
        ASSERT_TRUE(waitForStatus(IMLoginProxy::kStatusLoggedIn));
        // One packet comes from loginAccount() and one from the returning network. In the first
        // round the baseline is 1 and the total becomes 3; the second starts from 4 and reaches 6.
        EXPECT_EQ(loginPackets().size(), logins + 2);
        proxy().userLogout();
        clock_->advance(0.2);
    }
}

TEST_F(AccountTest, FailedConnectsRetryOnceASecond) {
    ASSERT_TRUE(loginAccount());
    messaging_.stop();
    // The server list and the fallback address both have to lead nowhere, or a retry could still
    // connect through the other one.
    ServiceAddresses::shared().set(ServiceAddresses::kMessagingFallback, "127.0.0.1:1");
    serveServers({{"127.0.0.1", 1}});
    IMConnectProxy::sharedInstance().disconnetToServer();
    proxy().connectFailed(std::nullopt);
    // The direct connectFailed() call is the first failure, so after i seconds the count is i + 1:
    // 2, 3, then 4.
    for (int i = 1; i <= 3; ++i) {
        clock_->advance(1.0);
        ASSERT_TRUE(waitFor([&] { return proxy().nRetryTimes == i + 1; }));
        EXPECT_EQ(proxy().currentStatus, IMLoginProxy::kStatusConnectFailed);
    }
}

TEST_F(AccountTest, LoginTimeOutConnectsAndLogsInAgain) {
    // The peer leaves the first connection login unanswered, so only the timeout can move the
    // proxy on.
    messaging_.silenceNth("user", "login", 1);
    proxy().userLoginPasswordCategoryRememberFlag(kAccount, kPassword, 4, true);
    // The success event is already reported while the connection login is still waiting for its
    // answer, so it does not prove that the proxy is logged in.
    ASSERT_TRUE(waitFor([&] { return messaging_.packetsWithHeaderCmd(4).size() == 1 && events_->successes == 1; }));
    clock_->advance(6.0);
    ASSERT_TRUE(waitForStatus(IMLoginProxy::kStatusLoggedIn));
    EXPECT_EQ(loginPackets().size(), 2u);
}

// The user state was cleared (a logout) and the stored account logs in again: the connection
// login goes at once, the ticket and the membership model come back by the login kind.
TEST_F(AccountTest, ReLoginAfterTheStateWasClearedRenewsTheTicketByLoginKind) {
    ASSERT_TRUE(loginAccount());
    proxy().userLogout();
    clock_->advance(0.1);
    EXPECT_FALSE(IMMemMgr::sharedInstance().userPPU.has_value());
    EXPECT_FALSE(IMMemMgr::sharedInstance().zpVipInfo);
    // Each passport login by password adds one entry here, so a single new entry later shows that
    // the ticket was renewed with the stored password.
    const size_t passports = service_.decipheredPasswords().size();

    proxy().userReLogin();
    // Checked without waiting, because the membership model is back before userReLogin() returns;
    // the ticket needs a server answer and is waited for further down.
    ASSERT_TRUE(IMMemMgr::sharedInstance().zpVipInfo);
    EXPECT_EQ(IMMemMgr::sharedInstance().zpVipInfo->isvip, 1);
    ASSERT_TRUE(waitForStatus(IMLoginProxy::kStatusLoggedIn));
    ASSERT_TRUE(waitFor([&] { return IMMemMgr::sharedInstance().userPPU.has_value(); }));
    EXPECT_EQ(service_.decipheredPasswords().size(), passports + 1);
    EXPECT_EQ(IMMemMgr::sharedInstance().userPPU.value_or(""), "PPU=\"" + service_.lastTicketOf(kUid) + "\";");
    // Renewal is no step: 4 then 10 (and 3 once the offline fetch ends).
    ASSERT_TRUE(waitFor([] { return !proxy().offlineMsgProxy; }));
    auto steps = loginSteps();
    auto four = std::find(steps.begin(), steps.end(), 4);
    ASSERT_NE(four, steps.end());
    EXPECT_EQ(std::vector<int64_t>(four, steps.end()), (std::vector<int64_t>{4, 10, 3}));
}

TEST_F(AccountTest, ReLoginAfterClearingRestoresTheTokenAppTicket) {
    // This kind of login brings a ready ticket and no password, so after the logout the same
    // ticket has to come back from storage. It is there as soon as userReLogin() returns, and the
    // new login packet carries it.
    IMMemMgr::sharedInstance().userPPU = "PPU=\"UID=10086001&TK=vrn\"";
    proxy().userVRNLoginUidUserName("PPU=\"UID=10086001&TK=vrn\"", "10086001", kAccount);
    ASSERT_TRUE(waitForStatus(IMLoginProxy::kStatusLoggedIn));
    proxy().userLogout();
    clock_->advance(0.1);
    proxy().userReLogin();
    EXPECT_EQ(IMMemMgr::sharedInstance().userPPU.value_or(""), "PPU=\"UID=10086001&TK=vrn\"");
    ASSERT_TRUE(IMMemMgr::sharedInstance().zpVipInfo);
    ASSERT_TRUE(waitForStatus(IMLoginProxy::kStatusLoggedIn));
    CUserLoginReq body;
    body.ParseFromString(loginPackets().back().envelope.protocol_content());
    EXPECT_EQ(body.ppu(), "PPU=\"UID=10086001&TK=vrn\"");
}

TEST_F(AccountTest, RecommendationsAreStoredAndEitherOfflineEndEntersStepThree) {
    ASSERT_TRUE(loginAccount());
    IMDataSystemMsgModelObject row;
    row.msgId = 77;
    row.msgData = "<msg><title>推荐</title></msg>";
    // The row lives on this stack frame and is passed by pointer; it is stored during the post, so
    // the table can be read on the next line.
    fd::NotificationCenter::defaultCenter().post(kNotificationRecommend, &row);
    auto rows = IMPrivateDatabaseManageObject::create()->recommendProxy->getRecommends();
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0]->msgID.value_or(""), "77");

    // The fetch started by the login has to end first, so that each round below ends only the one
    // it started itself.
    ASSERT_TRUE(waitFor([] { return !proxy().offlineMsgProxy; }));
    // Either notification alone must drop the fetch proxy and set step 3 before the post returns.
    for (const char* name : {kNotificationNewOfflineMsg, kNotificationOfflineMsgDone}) {
        proxy().startGetOfflineMsg();
        fd::NotificationCenter::defaultCenter().post(name, nullptr);
        EXPECT_FALSE(proxy().offlineMsgProxy);
        EXPECT_EQ(proxy().curFlowStatus(), 3);
    }
}
