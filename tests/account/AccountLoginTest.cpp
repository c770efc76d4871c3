/*
 * Runs password, token-app and ticket-refresh logins through the login proxy against the local
 * peers, and checks the callbacks, user state, packets and recorded steps they leave. A password
 * login asks the passport first and logs in on the connection last, so the tests refuse, hold or
 * queue the reply of one stage and check that later stages did or did not run. Tests that compare
 * the full list of steps first wait for offlineMsgProxy to go away, since step 3 is recorded late.
 * Waiting pumps the loop in real time but leaves the manual clock where it is.
 */
#include "AccountFixture.h"

#include "account/LoginPassPortProxy.h"
#include "account/PassportForm.h"
#include "connection/push/IMOfflineMsgProxy.h"
#include "services/DeviceIdentifier.h"

#include <map>
#include "foundation/Bundle.h"
#include "foundation/NotificationCenter.h"
#include "foundation/UrlOpener.h"
#include "ui/Window.h"
#include "services/Keychain.h"
#include "storage/tables/accounts/IMDataBaseLocalUserModelObject.h"
#include "wire/user.pb.h"

namespace {

CUserLoginReq loginBody(const peer::ReceivedPacket& packet) {
    CUserLoginReq body;
    body.ParseFromString(packet.envelope.protocol_content());
    return body;
}

// A successful passport reply with this ticket, held until released.
peer::HttpReply heldPassportReply(const std::string& ticket) {
    // The ticket travels only in the cookie, not in the JSON. With the ticket "old" the cookie
    // holds UID=10086001&TK=old, which lets a test recognise later whose reply was stored. The
    // hold keeps the request open until http_.releaseHeld().
    peer::HttpReply reply = peer::HttpReply::json(R"({"code":0,"userId":10086001})");
    reply.headers.push_back({"Set-Cookie", "PPU=\"UID=10086001&TK=" + ticket + "\"; Path=/"});
    reply.hold = true;
    return reply;
}

}  // namespace

TEST_F(AccountTest, AccountLoginRunsItsStepsAndLogsInOnTheConnection) {
    int loginSucceeded = 0, socketSucceeded = 0;
    auto a = fd::NotificationCenter::defaultCenter().observe(kNotificationLoginSucceed, nullptr,
                                                             [&](const fd::Notification&) { ++loginSucceeded; });
    auto b = fd::NotificationCenter::defaultCenter().observe(
        kNotificationSocketLoginSucceed, nullptr, [&](const fd::Notification&) { ++socketSucceeded; });
    // The login below only waits in real time, so it ends at this same clock reading. That is why
    // the keep-alive times further down can be compared exactly.
    const double start = fd::clock().now();

    ASSERT_TRUE(loginAccount());

    EXPECT_EQ(events_->successes, 1);
    EXPECT_EQ(loginSucceeded, 1);
    EXPECT_EQ(socketSucceeded, 1);
    // The passport got the password as typed, enciphered with the shipped key.
    EXPECT_EQ(service_.decipheredPasswords(), std::vector<std::string>{kPassword});
    EXPECT_TRUE(service_.refusals().empty());

    // The user state.
    auto& mem = IMMemMgr::sharedInstance();
    EXPECT_EQ(mem.uid_64(), static_cast<int64_t>(kUid));
    EXPECT_EQ(mem.username.value_or(""), kAccount);
    // 4 is the category that loginAccount hands to the proxy.
    EXPECT_EQ(mem.userSelectedIndustryId, 4);
    EXPECT_EQ(mem.userPPU.value_or(""), "PPU=\"" + service_.lastTicketOf(kUid) + "\";");
    ASSERT_TRUE(mem.zpVipInfo);
    EXPECT_EQ(mem.zpVipInfo->isvip, 1);
    ASSERT_TRUE(mem.localUserData);
    EXPECT_EQ(mem.localUserData->account.value_or(""), kAccount);

    // The login on the connection carries the account and password, never a ticket.
    auto logins = loginPackets();
    ASSERT_EQ(logins.size(), 1u);
    CUserLoginReq body = loginBody(logins[0]);
    EXPECT_TRUE(body.has_username());
    EXPECT_EQ(body.username(), kAccount);
    EXPECT_TRUE(body.has_passwd());
    EXPECT_EQ(body.passwd(), kPassword);
    EXPECT_TRUE(body.has_client_version());
    EXPECT_TRUE(body.has_status());
    EXPECT_TRUE(body.has_session_timeout());
    EXPECT_FALSE(body.has_device_token());
    EXPECT_FALSE(body.has_ppu());
    EXPECT_FALSE(body.has_cookie());

    // The offline fetch started.
    EXPECT_TRUE(messaging_.waitUntil([&] { return !messaging_.packetsOf("msg", "get_offline_msg").empty(); }));

    // Keep-alive: 1 s after the login, then every 20 s.
    EXPECT_TRUE(proxy().isKeepLiveRunning());
    EXPECT_TRUE(messaging_.packetsWithHeaderCmd(3).empty());
    clock_->advance(1.0);
    ASSERT_TRUE(messaging_.waitUntil([&] { return messaging_.packetsWithHeaderCmd(3).size() == 1; }));
    EXPECT_DOUBLE_EQ(messaging_.packetsWithHeaderCmd(3)[0].time, start + 1.0);
    // This brings the clock to 20.9 s after the login, just short of the second keep-alive, due at
    // 21.
    clock_->advance(19.9);
    // The condition never holds, so this simply pumps the loop for 0.2 real seconds. A keep-alive
    // sent too early gets the time to arrive and be counted.
    waitFor([] { return false; }, 0.2);
    EXPECT_EQ(messaging_.packetsWithHeaderCmd(3).size(), 1u);
    clock_->advance(0.1);
    ASSERT_TRUE(messaging_.waitUntil([&] { return messaging_.packetsWithHeaderCmd(3).size() == 2; }));
    EXPECT_DOUBLE_EQ(messaging_.packetsWithHeaderCmd(3)[1].time, start + 21.0);

    // Steps and events in order.
    ASSERT_TRUE(waitFor([] { return !proxy().offlineMsgProxy; }));
    std::vector<std::string> names;
    // Only events whose name begins with tjob_login are kept, and a step gets its number attached:
    // step 5 becomes "tjob_login_step:5". Other usage events recorded along the way do not disturb
    // the comparison.
    for (const auto& event : usageEvents()) {
        std::string name = event.value("k", "");
        if (name == "tjob_login_step") name += ":" + event.value("step", "");
        if (name.rfind("tjob_login", 0) == 0) names.push_back(name);
    }
    // The success event stands between steps 2 and 10, so the login counts as a success before the
    // connection has accepted it.
    EXPECT_EQ(names, (std::vector<std::string>{"tjob_login_step:0", "tjob_login_step:5", "tjob_login_step:1",
                                               "tjob_login_step:2", "tjob_login_success", "tjob_login_step:10",
                                               "tjob_login_step:3"}));
}

TEST_F(AccountTest, DeviceTokenTravelsInTheConnectionLogin) {
    // The token has to be there before the login, whose packet carries it. Its bytes are not
    // readable text, so the comparison below also shows that they arrive unchanged.
    IMPushManager::shareInstance().setDeviceToken(std::string("\x01\xab\xff", 3));
    ASSERT_TRUE(loginAccount());
    CUserLoginReq body = loginBody(loginPackets().at(0));
    EXPECT_TRUE(body.has_device_token());
    EXPECT_EQ(body.device_token(), std::string("\x01\xab\xff", 3));
    EXPECT_FALSE(body.has_ppu());
}

TEST_F(AccountTest, EmptyCredentialsFailAtOnceAndStoreNothing) {
    proxy().userLoginPasswordCategoryRememberFlag(kAccount, "", 4, true);
    proxy().userLoginPasswordCategoryRememberFlag("", kPassword, 4, true);
    // Nothing is awaited before this count: both calls must report their failure before they
    // return.
    ASSERT_EQ(events_->failures.size(), 2u);
    for (const auto& failure : events_->failures) {
        EXPECT_EQ(failure.code, -1);
        EXPECT_EQ(failure.message, fd::Bundle::main().localizedString("login_message_paramempty"));
    }
    EXPECT_TRUE(proxy().loginedUserInfo().empty());
    EXPECT_EQ(proxy().curFlowStatus(), 6);
    // Not even step 0 is recorded, so the credentials are checked before the flow begins.
    EXPECT_TRUE(loginSteps().empty());
}

TEST_F(AccountTest, PasswordIsKeptOnlyInTheKeychainAndOnlyWhenRemembered) {
    // The remembered login comes first so that there is a stored password for the second login to
    // remove.
    ASSERT_TRUE(loginAccount(true));
    auto rows = proxy().loginedUserInfo();
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0]->passWord.value_or(""), kPassword);
    EXPECT_TRUE(rows[0]->isautologin);

    proxy().userLogout();
    clock_->advance(0.1);
    ASSERT_TRUE(loginAccount(false));
    rows = proxy().loginedUserInfo();
    // Still one row: a second login of the same account updates its row instead of adding another.
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_FALSE(rows[0]->isrememberpassword);
    EXPECT_FALSE(rows[0]->passWord.has_value());
    // The keychain is asked directly, because a row without a password does not show whether the
    // stored one is gone.
    EXPECT_FALSE(fd::Keychain::shared().password(IMDataBaseUseInfoTabProxy::kKeychainService, kAccount).has_value());
}

// Each refusal of the login on the connection: its text, the offline state, the code for the
// screen, and the connection dropped.
TEST_F(AccountTest, ConnectionRefusalsGiveTheirTextAndState) {
    // 401017 is not among the codes because it leads to a silent renewal instead of a failure;
    // TicketNotAcceptedIsRenewedSilently covers it.
    struct Case {
        uint32_t code;
        std::string key;
    } cases[] = {{401011, "password_error"},    {401012, "account_error"},         {401013, "invalid_cookie"},
                 {401014, "illegal_client_ip"}, {401015, "username_too_long"},     {401016, "client_version_too_old"},
                 {401018, "session_error"},     {500123, "login_message_timeout"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.code);
        events_->failures.clear();
        messaging_.setLoginCode(c.code);
        proxy().userLoginPasswordCategoryRememberFlag(kAccount, kPassword, 4, true);
        ASSERT_TRUE(waitFor([&] { return !events_->failures.empty(); }));
        std::string text = fd::Bundle::main().localizedString(c.key);
        // For this code the number is appended to the localized text; the other texts are shown as
        // they are.
        if (c.code == 500123) text += "(code: 500123)";
        EXPECT_EQ(events_->failures[0].message, text);
        EXPECT_EQ(events_->failures[0].code, -1);
        // The server's own code reaches the screen only as the refusal; the failure code is -1 in
        // every case here.
        EXPECT_EQ(events_->failures[0].refusal, c.code);
        EXPECT_EQ(proxy().currentStatus, IMLoginProxy::kStatusOffline);
        EXPECT_FALSE(proxy().isKeepLiveRunning());
        EXPECT_FALSE(IMConnectProxy::sharedInstance().isConnected());
    }
    // The screen heard of success at step 2 each time, before the refusal.
    EXPECT_EQ(events_->successes, 8);
}

TEST_F(AccountTest, PassportRefusalsGiveTheirTextCodeAndAlert) {
    struct Case {
        std::optional<int> code;
        const char* message;
        int64_t delegateCode;
        // Only 9 and 11 bring an alert and the code -2. 98 has the same message as 9 but fails
        // like the ordinary refusals, and 55 gets the generic text that a reply without a code
        // also gets.
        const char* alertTitle;  // nullptr: no alert
    } cases[] = {
        {1, "您输入的用户名格式有误", -1, nullptr},
        {2, "您输入的用户名格式有误", -1, nullptr},
        {3, "您输入的密码格式有误", -1, nullptr},
        {4, "您输入的用户名不存在", -1, nullptr},
        {5, "您输入的用户名不存在", -1, nullptr},
        {6, "您输入的用户名与密码不符", -1, nullptr},
        {7, "您输入的用户名与密码不符", -1, nullptr},
        {8, "您的账户已被冻结，请联系客服", -1, nullptr},
        {9, "您的账户存在被盗用风险，需要登录Ostrel网站修改密码后才能继续操作", -2, "风险提示"},
        {10, "您输入的用户名与密码不符", -1, nullptr},
        {11, "您的账户存在被盗用风险，需要登录Ostrel网站回填手机确认码后才能继续操作", -2, "风险提示"},
        {97, "登录失败，请检查网络连接后再试", -1, nullptr},
        {98, "您的账户存在被盗用风险，需要登录Ostrel网站修改密码后才能继续操作", -1, nullptr},
        {55, "登录失败，请稍后再试", -1, nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(*c.code);
        events_->failures.clear();
        // An alert left over from code 9 would otherwise still be showing when code 10 expects
        // none.
        IMUIUtility::closeAllPopAlert();
        // The same title is sent with every code, so the differing messages below must come from
        // the code and not from the reply.
        service_.setPassportRefusal(c.code, "风险提示", "");
        proxy().userLoginPasswordCategoryRememberFlag(kAccount, kPassword, 4, true);
        ASSERT_TRUE(waitFor([&] { return !events_->failures.empty(); }));
        EXPECT_EQ(events_->failures[0].message, c.message);
        EXPECT_EQ(events_->failures[0].code, c.delegateCode);
        // The refusal is 0 because the connection, which would supply such a code, was not
        // reached.
        EXPECT_EQ(events_->failures[0].refusal, 0);
        EXPECT_EQ(proxy().currentStatus, IMLoginProxy::kStatusOffline);
        if (c.alertTitle)
            EXPECT_NE(ui::drive::findByText(*window_, c.alertTitle), nullptr);
        else
            EXPECT_EQ(IMUIUtility::currentAlert(), nullptr);
    }
    // Unlike a refusal on the connection, one by the passport comes before the screen hears of
    // success.
    EXPECT_EQ(events_->successes, 0);
    EXPECT_TRUE(loginPackets().empty());
}

// A reply without a code, one that is no dictionary and a failed request: a login fails with
// the generic text, a ticket refresh says nothing and stays off the connection.
TEST_F(AccountTest, PassportRepliesWithoutACodeFailOnlyALogin) {
    struct Case {
        const char* name;
        peer::HttpReply reply;
    } cases[] = {
        {"no code", peer::HttpReply::json(R"({"errorMsg":"x"})")},
        {"not a dictionary", peer::HttpReply::json("[0]")},
        {"server error", peer::HttpReply::json(R"({"code":0})", 500)},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.name);
        events_->failures.clear();
        // A queued reply serves one request, which is why the same reply is queued again for the
        // refresh below.
        http_.enqueue("POST", "/pso/domclientunionlogin", c.reply);
        proxy().userLoginPasswordCategoryRememberFlag(kAccount, kPassword, 4, true);
        ASSERT_TRUE(waitFor([&] { return !events_->failures.empty(); }));
        EXPECT_EQ(events_->failures[0].message, "登录失败，请稍后再试");
        EXPECT_EQ(events_->failures[0].code, -1);

        events_->failures.clear();
        // A refresh that fails gives no callback to wait for, so its request is recognised by the
        // count at the peer going up by one.
        const size_t sent = http_.requestsTo("/pso/domclientunionlogin").size();
        http_.enqueue("POST", "/pso/domclientunionlogin", c.reply);
        proxy().getPPU(false);
        ASSERT_TRUE(waitFor([&] { return http_.requestsTo("/pso/domclientunionlogin").size() == sent + 1; }));
        // The request having arrived does not mean that its reply was handled. The extra 0.2 s
        // gives a wrongly reported failure time to show up.
        waitFor([] { return false; }, 0.2);
        EXPECT_TRUE(events_->failures.empty());
    }
    EXPECT_EQ(events_->successes, 0);
    EXPECT_TRUE(loginPackets().empty());
}

TEST_F(AccountTest, RiskAlertFallsBackToItsDefaultAndOpensOnlyServicePages) {
    struct Case {
        int code;
        const char* errorMsg;
        const char* url;
        const char* title;
        bool opens;
    } cases[] = {
        {9, "Null", "https://safe.ostrel.com/fix", "您的帐户存在被盗用风险，需要先提升安全级别才能继续操作", true},
        {11, "(null)", "http://ostrel.com/phone", "请先回填您的认证手机确认码才能继续操作", true},
        {9, "(NULL)", "(null)", "(NULL)", false},
        {9, "请修改密码", "https://evil.example/ostrel.com", "请修改密码", false},
        {9, "请修改密码", "javascript:alert(1)", "请修改密码", false},
        {11, "请修改密码", "https://notostrel.com/", "请修改密码", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.url);
        // Opened pages, alerts and failures pile up across cases, so each case starts by clearing
        // all three.
        fd::UrlOpener::shared().clear();
        IMUIUtility::closeAllPopAlert();
        events_->failures.clear();
        service_.setPassportRefusal(c.code, c.errorMsg, c.url);
        proxy().userLoginPasswordCategoryRememberFlag(kAccount, kPassword, 4, true);
        ASSERT_TRUE(waitFor([&] { return !events_->failures.empty(); }));
        ASSERT_NE(IMUIUtility::currentAlert(), nullptr);
        ASSERT_NE(ui::drive::findByText(*window_, c.title), nullptr);
        ASSERT_TRUE(ui::drive::tapAlertButton("确定"));
        // The tap's effects get half a second to finish, so that an empty list really means no
        // page was opened.
        ui::drive::advance(0.5);
        auto opened = fd::UrlOpener::shared().opened();
        EXPECT_EQ(!opened.empty(), c.opens);
        if (c.opens) EXPECT_EQ(opened.at(0), c.url);
    }
}

TEST_F(AccountTest, PassportSuccessWithoutTicketFailsTheLoginButNotARefresh) {
    service_.setOmitTicketCookie(true);
    proxy().userLoginPasswordCategoryRememberFlag(kAccount, kPassword, 4, true);
    ASSERT_TRUE(waitFor([&] { return !events_->failures.empty(); }));
    EXPECT_EQ(events_->failures[0].message, "登录失败，请稍后再试");
    // The run ends at the passport step: neither step 1 nor step 2 follows.
    EXPECT_EQ(loginSteps(), (std::vector<int64_t>{0, 5}));
    // A ticket refresh goes on to the connection login.
    proxy().loginFlowControllerWithObject(5, false);
    ASSERT_TRUE(waitForStatus(IMLoginProxy::kStatusLoggedIn));
    // The one failure is still that of the login above; the refresh added none.
    EXPECT_EQ(events_->failures.size(), 1u);
    ASSERT_TRUE(waitFor([] { return !proxy().offlineMsgProxy; }));
    // 0, 5 belong to the failed login and 5, 10, 3 to the refresh, which skips steps 1 and 2.
    EXPECT_EQ(loginSteps(), (std::vector<int64_t>{0, 5, 5, 10, 3}));
}

TEST_F(AccountTest, UnreadableCertificateFailsTheLoginWithoutSendingAnEmptyPassword) {
    AccountSettings::shared().setPassportCertificate("bm90IGEgY2VydGlmaWNhdGU=");
    proxy().userLoginPasswordCategoryRememberFlag(kAccount, kPassword, 4, true);
    // The failure must be there as soon as the call returns, since enciphering comes before any
    // request.
    ASSERT_EQ(events_->failures.size(), 1u);
    EXPECT_EQ(events_->failures[0].message, "登录失败，请稍后再试");
    EXPECT_EQ(events_->failures[0].code, -1);
    EXPECT_TRUE(http_.requestsTo("/pso/domclientunionlogin").empty());
    // A ticket refresh reports nothing.
    events_->failures.clear();
    proxy().getPPUFromPassportQvcom(false);
    // Silence can only be checked by giving a wrong report or request some time to appear.
    waitFor([] { return false; }, 0.2);
    EXPECT_TRUE(events_->failures.empty());
    EXPECT_TRUE(http_.requestsTo("/pso/domclientunionlogin").empty());
}

TEST_F(AccountTest, TicketNotAcceptedIsRenewedSilently) {
    messaging_.setLoginCode(401017);
    // The first connection login is refused, which sends the proxy back to the passport. That
    // second passport request switches the messaging peer to accepting, in time for the second
    // connection login. Without the switch the renewed ticket would be refused as well.
    service_.setPassportObserver([this](int count) {
        if (count == 2) messaging_.setLoginCode(200000);
    });
    ASSERT_TRUE(loginAccount());
    EXPECT_TRUE(events_->failures.empty());
    EXPECT_EQ(events_->successes, 1);
    // Two login packets and two passport requests: the password is sent again without asking the
    // user.
    EXPECT_EQ(loginPackets().size(), 2u);
    EXPECT_EQ(service_.decipheredPasswords().size(), 2u);
    // The refresh goes straight to the connection login: no second membership fetch.
    EXPECT_EQ(http_.requestsTo(IMLoginProxy::kVipInfoPath).size(), 1u);
    ASSERT_TRUE(waitFor([] { return !proxy().offlineMsgProxy; }));
    // 0, 5, 1, 2, 10 is the refused run, 5, 10 the renewal and 3 the offline fetch. Step 10 is
    // thus recorded for the refused attempt too.
    EXPECT_EQ(loginSteps(), (std::vector<int64_t>{0, 5, 1, 2, 10, 5, 10, 3}));
}

TEST_F(AccountTest, LateSuccessOfAnOlderRunStartsNothing) {
    http_.enqueue("POST", "/pso/domclientunionlogin", heldPassportReply("old"));
    proxy().userLoginPasswordCategoryRememberFlag(kAccount, kPassword, 4, true);
    // The older run must have its request at the peer before the next login starts; it then stays
    // stuck at step 5 until the release.
    ASSERT_TRUE(waitFor([&] { return http_.requestsTo("/pso/domclientunionlogin").size() == 1; }));
    // A token-app login starts meanwhile and runs to its end.
    IMMemMgr::sharedInstance().userPPU = "PPU=\"UID=10086001&TK=vrn\"";
    proxy().userVRNLoginUidUserName("PPU=\"UID=10086001&TK=vrn\"", "10086001", kAccount);
    ASSERT_TRUE(waitForStatus(IMLoginProxy::kStatusLoggedIn));
    http_.releaseHeld();
    // The late reply still stores its ticket, although its run goes no further. Seeing "old" here
    // proves that the reply was handled before the steps are compared.
    ASSERT_TRUE(waitFor([] { return IMMemMgr::sharedInstance().userPPU.value_or("").find("old") != std::string::npos; }));
    ASSERT_TRUE(waitFor([] { return !proxy().offlineMsgProxy; }));
    waitFor([] { return false; }, 0.2);
    // 0, 5 come from the older run and 9, 1, 2, 10, 3 from the token-app login. Had the older run
    // gone on, another step 1 would follow.
    EXPECT_EQ(loginSteps(), (std::vector<int64_t>{0, 5, 9, 1, 2, 10, 3}));
    EXPECT_EQ(events_->successes, 1);
}

// The end of an earlier login's offline fetch must not stall the next login.
TEST_F(AccountTest, EarlierOfflineFetchEndingDoesNotStallTheNextLogin) {
    http_.enqueue("POST", "/pso/domclientunionlogin", heldPassportReply("held"));
    proxy().userLoginPasswordCategoryRememberFlag(kAccount, kPassword, 4, true);
    ASSERT_TRUE(waitFor([&] { return http_.requestsTo("/pso/domclientunionlogin").size() == 1; }));
    // Posted by hand while the passport request is held, this plays the end of an earlier fetch.
    // If it upset the running login, the wait for the logged-in status below would time out.
    fd::NotificationCenter::defaultCenter().post(kNotificationOfflineMsgDone, nullptr);
    http_.releaseHeld();
    ASSERT_TRUE(waitForStatus(IMLoginProxy::kStatusLoggedIn));
    EXPECT_EQ(events_->successes, 1);
}

TEST_F(AccountTest, PassportRequestCarriesExactlyTheNineFieldsAndNoTicket) {
    // A ticket from before is planted so that the missing Cookie header means it was left out, not
    // that there was none to send.
    IMMemMgr::sharedInstance().userPPU = "PPU=\"UID=1&TK=stale\";";
    ASSERT_TRUE(loginAccount());
    auto request = http_.requestsTo("/pso/domclientunionlogin").at(0);
    EXPECT_FALSE(request.hasHeader("Cookie"));
    EXPECT_FALSE(request.hasHeader("zp-version"));
    std::map<std::string, std::string> form;
    for (const auto& [key, value] : request.formPairs()) form[key] = value;
    // p3 is copied from the request, so the comparison of the maps says nothing about its value.
    // Looking it up also creates an empty entry if it was missing, which the length check at the
    // end then catches.
    std::map<std::string, std::string> expected = {
        {"username", kAccount}, {"ctype", "1"},         {"mid", fd::DeviceIdentifier::value()},
        {"vcode", PassportForm::vcode(kAccount, fd::DeviceIdentifier::value())},
        {"loginflag", "0"},     {"p3", form["p3"]},     {"source", "kestrow-ios"},
        {"rsakeyversion", "1"}, {"vptype", "RSA2"}};
    EXPECT_EQ(form, expected);
    EXPECT_EQ(form["p3"].size(), 256u);
}

// The request-proof words are settings shared with the server, which refuses wrong ones.
TEST_F(AccountTest, WrongRequestProofWordsAreRefused) {
    // The app now computes its vcode with another suffix than the peer, which refuses the request
    // although the account and password are right.
    AccountSettings::shared().setVcodeSuffix("Zz99");
    proxy().userLoginPasswordCategoryRememberFlag(kAccount, kPassword, 4, true);
    ASSERT_TRUE(waitFor([&] { return !events_->failures.empty(); }));
    EXPECT_EQ(events_->failures[0].message, "登录失败，请稍后再试");
    EXPECT_EQ(service_.refusals(), std::vector<std::string>{"passport: vcode"});

    AccountSettings::shared().setTicketWord("wrongwords");
    bool done = false;
    // The starting text is there so that an empty ticket afterwards can only have come from the
    // callback.
    std::optional<std::string> ticket = "unset";
    // With the platform account bound, a missing binding cannot be the reason for the refusal;
    // only the changed word is left.
    service_.bindPlatformAccount(1, "qq-open-1", kUid);
    LoginPassPortProxy().getPPUAnd3rdType("qq-open-1", 1, [&](const std::optional<std::string>& t) {
        ticket = t;
        done = true;
    }, nullptr);
    ASSERT_TRUE(waitFor([&] { return done; }));
    EXPECT_FALSE(ticket);
    // The last entry is taken because the vcode refusal from above is still in the list.
    EXPECT_EQ(service_.refusals().back(), "getppu: md5");
}
