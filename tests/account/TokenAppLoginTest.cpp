/*
 * Checks the token-app login below the screens: decipher the hand-over text, ask for the phone
 * number's accounts, ask for a ticket for one of them, then log in on the connection with it. The
 * order is fixed, because the ticket request needs the token from the account list. The first test
 * follows this whole path and checks what is sent. The others feed in single replies or refusal
 * codes, or search the log after two kinds of login.
 */
#include "AccountFixture.h"

#include "account/IMVRNHandOver.h"
#include "account/IMVRNLoginProxy.h"
#include "net/keys/OvCryptor.h"
#include "foundation/Bundle.h"
#include "foundation/Log.h"
#include "wire/user.pb.h"

class TokenAppLoginTest : public AccountTest {
protected:
    void SetUp() override {
        AccountTest::SetUp();
        service_.addAccount({"hr_li", "x", 10086002, "李经理"});
        service_.addTokenAppPhone("13800138000", "654321", {kUid});
    }

    // Waits for one request's outcome.
    std::pair<fd::Value, bool> await(const std::function<void(IMVRNLoginProxy::ReqBlock)>& start) {
        // An empty optional means no answer yet, so the wait ends on a failed answer as well as on
        // a good one. After a timeout the caller gets an empty value and false.
        std::optional<std::pair<fd::Value, bool>> outcome;
        start([&](const fd::Value& result, bool success) { outcome = std::make_pair(result, success); });
        // EXPECT and not ASSERT, because ASSERT returns without a value and cannot be used in a
        // function that returns one.
        EXPECT_TRUE(waitFor([&] { return outcome.has_value(); }));
        return outcome.value_or(std::make_pair(fd::Value(), false));
    }
};

TEST_F(TokenAppLoginTest, HandOverToLoggedInWithTheTicket) {
    std::string handOver = OvCryptor::m_getRSAPublicTool().RSAEncryptString("13800138000&654321").value_or("");
    auto parts = IMVRNHandOver::decipher(handOver);
    ASSERT_TRUE(parts);

    IMVRNLoginProxy requests;
    auto list = await([&](auto block) {
        requests.startVRNLoginSecretcodeReqBlock(parts->mobileNum, parts->passwordNum, block);
    });
    ASSERT_TRUE(list.second);
    // The service receives number and password joined by the full-width number sign U+FF03, not by
    // the & of the hand-over. The literal is split because a hex escape takes in all hex digits
    // that follow, so \x83 would swallow the 654321.
    EXPECT_EQ(service_.decipheredTokenAppInfo(), std::vector<std::string>{"13800138000\xEF\xBC\x83" "654321"});
    // hr_li is known to the service but not attached to this phone number, so a list of exactly
    // one also shows that it is left out.
    ASSERT_EQ(list.first["users"].size(), 1u);
    std::string userId = std::to_string(list.first["users"][0]["userid"].get<uint64_t>());
    std::string name = list.first["users"][0]["name"].get<std::string>();

    auto ticket = await([&](auto block) {
        requests.startVRNLoginTokenReqBlock(userId, list.first["token"].get<std::string>(), block);
    });
    ASSERT_TRUE(ticket.second);
    IMMemMgr::sharedInstance().bVRNLogin = true;
    IMVRNLoginProxy::loginWithTicketData(ticket.first, userId, name);
    ASSERT_TRUE(waitForStatus(IMLoginProxy::kStatusLoggedIn));

    CUserLoginReq body;
    body.ParseFromString(loginPackets().at(0).envelope.protocol_content());
    // The ticket is the only credential in the packet. The has_ checks below ask that name and
    // password are absent, not merely empty.
    EXPECT_EQ(body.ppu(), "PPU=\"" + service_.lastTicketOf(kUid) + "\"");
    EXPECT_FALSE(body.has_username());
    EXPECT_FALSE(body.has_passwd());
    EXPECT_EQ(IMMemMgr::sharedInstance().userSelectedIndustryId, 4);
    EXPECT_EQ(proxy().uidVRN.value_or(""), userId);
    EXPECT_EQ(loginStepsThroughConnectionLogin(), (std::vector<int64_t>{9, 1, 2, 10}));
    EXPECT_TRUE(proxy().loginedUserInfo().empty());
    EXPECT_TRUE(proxy().logined3rdUserInfo().empty());
    EXPECT_TRUE(service_.refusals().empty());
    for (const char* path : {IMVRNLoginProxy::kUserListPath, IMVRNLoginProxy::kTicketPath})
        EXPECT_TRUE(http_.requestsTo(path).at(0).hasHeader("zp-version"));
}

TEST_F(TokenAppLoginTest, RepliesAreReadByCodeAndData) {
    // One ticket reply and the outcome it must give. Success needs code 0 and data that is a
    // dictionary or a JSON text holding one. On failure the result is the reply's msg if there is
    // one, otherwise the general text. So code 0 with data "[1]" and msg "坏" fails with "坏", and a
    // 500 whose body has a msg still shows that msg.
    struct Case {
        const char* name;
        peer::HttpReply reply;
        bool success;
        const char* message;  // for failures
    } cases[] = {
        {"not a dictionary", peer::HttpReply::json("[1]"), false, "登录失败，请稍后重试"},
        {"code refused with msg", peer::HttpReply::json(R"({"code":3,"msg":"动态密码已过期"})"), false, "动态密码已过期"},
        {"code refused without msg", peer::HttpReply::json(R"({"code":3})"), false, "登录失败，请稍后重试"},
        {"code missing", peer::HttpReply::json(R"({"msg":"无"})"), false, "无"},
        {"data missing", peer::HttpReply::json(R"({"code":0})"), false, "登录失败，请稍后重试"},
        {"data a dictionary", peer::HttpReply::json(R"({"code":0,"data":{"ppu":"A"}})"), true, nullptr},
        {"data a JSON text", peer::HttpReply::json(R"({"code":0,"data":"{\"ppu\":\"A\"}"})"), true, nullptr},
        {"data a text of a list", peer::HttpReply::json(R"({"code":0,"msg":"坏","data":"[1]"})"), false, "坏"},
        {"data a number", peer::HttpReply::json(R"({"code":0,"data":5})"), false, "登录失败，请稍后重试"},
        {"transport, msg in body", peer::HttpReply::json(R"({"msg":"服务繁忙"})", 500), false, "服务繁忙"},
        {"transport, no body", peer::HttpReply::json("", 502), false, "登录失败，请稍后重试"},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.name);
        http_.enqueue("POST", IMVRNLoginProxy::kTicketPath, c.reply);
        // The IMVRNLoginProxy is a temporary and is gone once this lambda returns, so the request
        // must be able to answer without it.
        auto outcome = await([](auto block) { IMVRNLoginProxy().startVRNLoginTokenReqBlock("1", "t", block); });
        EXPECT_EQ(outcome.second, c.success);
        if (c.success)
            EXPECT_EQ(outcome.first["ppu"], "A");
        else
            EXPECT_EQ(outcome.first, c.message);
    }
    // The parameter list ends at the first one without a value.
    IMVRNLoginProxy().startVRNLoginTokenReqBlock("1", std::nullopt, nullptr);
    // With a null block there is no outcome to wait for, so the requests are counted instead: 11
    // rows and this one make 12.
    ASSERT_TRUE(waitFor([&] { return http_.requestsTo(IMVRNLoginProxy::kTicketPath).size() == std::size(cases) + 1; }));
    auto form = http_.requestsTo(IMVRNLoginProxy::kTicketPath).back().formPairs();
    // The second parameter has no value, so only the first is sent.
    EXPECT_EQ(form.size(), 1u);
}

// The token app's ticket cannot be renewed: a refusal of it on the connection ends the run
// through the failure path with the code's text, which tells the token-app screen.
TEST_F(TokenAppLoginTest, RefusedTicketOnTheConnectionEndsTheRunWithItsText) {
    // Serves as a counter: each call of the callback adds one element.
    std::vector<int> hidden;
    proxy().vrnLoginHideLoading = [&] { hidden.push_back(1); };
    IMMemMgr::sharedInstance().bVRNLogin = true;
    const struct {
        uint32_t code;
        const char* key;
    } cases[] = {{401017, "invalid_cookie"}, {401013, "invalid_cookie"}, {401018, "session_error"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.code);
        // The three codes share one recorder and one counter, and the checks below expect exactly
        // one entry per round.
        events_->failures.clear();
        hidden.clear();
        messaging_.setLoginCode(c.code);
        // Login packets pile up over the rounds, so the later check compares with this count plus
        // one.
        const size_t before = loginPackets().size();
        IMMemMgr::sharedInstance().userPPU = "PPU=\"UID=10086001&TK=x\"";
        proxy().userVRNLoginUidUserName("PPU=\"UID=10086001&TK=x\"", "10086001", kAccount);
        ASSERT_TRUE(waitFor([&] { return !events_->failures.empty(); }));
        EXPECT_EQ(events_->failures[0].code, -1);
        // The failure's own code is -1 for all three cases; only refusal and the text tell them
        // apart.
        EXPECT_EQ(events_->failures[0].refusal, c.code);
        EXPECT_EQ(events_->failures[0].message, fd::Bundle::main().localizedString(c.key));
        EXPECT_EQ(hidden.size(), 1u);
        EXPECT_TRUE(IMLoginProxy::isPermanentRefusal(c.code, IMLoginProxy::kLoginVRN));
        // Nothing tries again: no passport login, no second login on the connection.
        clock_->advance(3.0);
        // The condition is never true, so this simply runs for its 0.2 seconds. With the clock
        // already moved on by 3 seconds, a delayed retry would have its chance to show up in the
        // counts below.
        waitFor([] { return false; }, 0.2);
        EXPECT_EQ(loginPackets().size(), before + 1);
        EXPECT_EQ(proxy().currentStatus, IMLoginProxy::kStatusOffline);
        EXPECT_EQ(events_->failures.size(), 1u);
    }
    EXPECT_TRUE(http_.requestsTo("/pso/domclientunionlogin").empty());
    // An account login may still get past these on a retry, and renews its ticket on 401017.
    for (uint32_t code : {401013u, 401017u, 401018u})
        EXPECT_FALSE(IMLoginProxy::isPermanentRefusal(code, IMLoginProxy::kLoginAccount)) << code;
}

// With the log on, an account login and a token-app login leave no password, dynamic password,
// ticket or enciphered text in it.
TEST_F(TokenAppLoginTest, NothingSecretReachesTheLog) {
    std::vector<std::string> lines;
    // The sink writes into a local vector, so it has to be removed before the test can return.
    fd::Log::setSink([&](const std::string& line) { lines.push_back(line); });
    fd::Log::setEnabled(true);
    const bool accountLoggedIn = loginAccount();
    // Read now, because the token-app login gives the same account a new ticket, and lastTicketOf
    // returns that one further down.
    const std::string accountTicket = service_.lastTicketOf(kUid);
    // Without the logout, the later wait for kStatusLoggedIn could be met by the account login
    // still standing.
    proxy().userLogout();
    clock_->advance(0.1);

    IMVRNLoginProxy requests;
    auto list = await([&](auto block) { requests.startVRNLoginSecretcodeReqBlock("13800138000", "654321", block); });
    auto ticket = await([&](auto block) {
        requests.startVRNLoginTokenReqBlock(std::to_string(kUid), list.first.value("token", ""), block);
    });
    IMVRNLoginProxy::loginWithTicketData(ticket.first, std::to_string(kUid), kAccount);
    const bool tokenLoggedIn = waitForStatus(IMLoginProxy::kStatusLoggedIn);
    fd::Log::setEnabled(false);
    fd::Log::setSink(nullptr);
    // Both results are kept and asserted only here: a failed ASSERT returns at once, which earlier
    // would have left the sink bound to the local vector.
    ASSERT_TRUE(accountLoggedIn);
    ASSERT_TRUE(list.second && ticket.second && tokenLoggedIn);

    std::string log;
    for (const auto& line : lines) log += line;
    // An empty log would pass every search below without proving anything.
    EXPECT_FALSE(log.empty());
    std::string p3;
    for (const auto& [key, value] : http_.requestsTo("/pso/domclientunionlogin").at(0).formPairs())
        if (key == "p3") p3 = value;
    for (const std::string& secret : {std::string(kPassword), std::string("654321"), accountTicket,
                                      service_.lastTicketOf(kUid), p3.substr(0, 32)}) {
        // Searching for an empty string succeeds at position 0, so a p3 that was not found would
        // look like a leak. This check stops with the real cause.
        ASSERT_FALSE(secret.empty());
        EXPECT_EQ(log.find(secret), std::string::npos) << secret;
    }
}
