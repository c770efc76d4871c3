/*
 * Tests login through QQ, WeChat and Weibo, from the share kit's authorisation to the ticket login
 * on the connection. The kit supplies an open id, which for WeChat is exchanged for a union id,
 * and the account service tells whether that id is bound. A bound account goes on to a ticket
 * login, while an unbound one gets a fresh account or is tied to an existing one by password. The
 * fixture prepares the kit, and each test sets up bindings and stored rows before it calls
 * start3rdLoginWithType. SocialEvents records what the proxy reports back.
 */
#include "AccountFixture.h"

#include "account/IM3rdLoginProxy.h"
#include "account/LoginPassPortProxy.h"
#include "account/PassportForm.h"
#include "foundation/Bundle.h"
#include "storage/managers/IMPublicDatabaseManageObject.h"
#include "widgets/share/IMShareKitKeys.h"
#include "wire/user.pb.h"

#include <httplib.h>
#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/rsa.h>

#include <algorithm>

namespace {

// Records the proxy's reports in order. In an Auth, bound names the account the platform id
// already belongs to, and created names one registered during this login.
struct SocialEvents : IM3rdLoginProxyDelegate {
    struct Auth {
        std::string uid;
        int32_t type;
        std::optional<std::string> bound, created;
    };
    std::vector<Auth> auths;
    std::vector<std::string> failures;
    void authSuccessWith3rdUidTypeBindUserNameNewUserName(const std::string& uid, int32_t type,
                                                          const std::optional<std::string>& bound,
                                                          const std::optional<std::string>& created) override {
        auths.push_back({uid, type, bound, created});
    }
    void login3rdFailedMessage(int32_t code, const std::string& message) override {
        // Failures share the one code, so tests tell them apart by their text.
        EXPECT_EQ(code, -1);
        failures.push_back(message);
    }
};

}  // namespace

class SocialLoginTest : public AccountTest {
protected:
    void SetUp() override {
        AccountTest::SetUp();
        social_ = IM3rdLoginProxy::create();
        socialEvents_ = std::make_shared<SocialEvents>();
        social_->delegate = socialEvents_;
        auto& kit = fd::ShareLoginKit::shared();
        // QQ and WeChat are marked as installed because a login is refused without their apps.
        // Weibo needs no such mark, as its login asks the kit either way.
        kit.setClientInstalled(IM3rdLoginProxy::kKitQQ, true);
        kit.setClientInstalled(IM3rdLoginProxy::kKitWeChat, true);
        kit.setAuthorization(IM3rdLoginProxy::kKitQQ, fd::ShareLoginUser{"qq-open-1", "小张", "qq-token"});
        kit.setAuthorization(IM3rdLoginProxy::kKitWeChat, fd::ShareLoginUser{"wx-open-1", "小王", "wx-token"});
        kit.setAuthorization(IM3rdLoginProxy::kKitWeibo, fd::ShareLoginUser{"wb-open-1", "小李", "wb-token"});
        // The peer gives out the union id for this pair of open id and token, the same pair the
        // kit was given above.
        service_.setWeChatUnionId("wx-open-1", "wx-token", "wx-union-1");
    }

    // A stored row carries the industry, which decides whether a bound account logs in directly or
    // is asked first. The ASSERT leaves only this helper on failure; the calling test runs on.
    void storeRow(const std::string& openId, int type, int industry) {
        IMDB3rdUserinfoModelObject row;
        row.uid3rd = openId;
        row.type3rd = type;
        row.industryid = industry;
        ASSERT_TRUE(IMPublicDatabaseManageObject::create()->info3rdProxy->updata_3rdUserinfo(&row));
    }

    bool hasRow(const std::string& openId, int type) {
        return IMPublicDatabaseManageObject::create()->info3rdProxy->check_userinfoByUid(openId, type) != nullptr;
    }

    // Either kind of event ends the wait, so an unexpected outcome is seen at once instead of
    // after a timeout. Earlier failures must be cleared before a new attempt, or the wait ends on
    // them.
    bool finished() { return !socialEvents_->failures.empty() || !socialEvents_->auths.empty(); }

    // The login on the connection carried the ticket alone.
    void expectTicketLogin(uint64_t uid) {
        ASSERT_TRUE(waitForStatus(IMLoginProxy::kStatusLoggedIn));
        CUserLoginReq body;
        body.ParseFromString(loginPackets().back().envelope.protocol_content());
        EXPECT_TRUE(body.has_ppu());
        EXPECT_EQ(body.ppu(), "PPU=\"" + service_.lastTicketOf(uid) + "\";");
        EXPECT_FALSE(body.has_username());
        EXPECT_FALSE(body.has_passwd());
        EXPECT_TRUE(proxy().loginedUserInfo().empty());
    }

    std::shared_ptr<IM3rdLoginProxy> social_;
    std::shared_ptr<SocialEvents> socialEvents_;
};

TEST_F(SocialLoginTest, BoundAccountWithAStoredIndustryLogsInWithoutAsking) {
    service_.bindPlatformAccount(1, "qq-open-1", kUid);
    storeRow("qq-open-1", 1, 2);
    social_->start3rdLoginWithType(1);
    expectTicketLogin(kUid);
    EXPECT_TRUE(service_.decipheredPasswords().empty());
    // No report to the delegate means nobody was asked; the industry 2 checked next came from the
    // stored row.
    EXPECT_TRUE(socialEvents_->auths.empty());
    EXPECT_EQ(IMMemMgr::sharedInstance().userSelectedIndustryId, 2);
    EXPECT_EQ(loginStepsThroughConnectionLogin(), (std::vector<int64_t>{7, 1, 2, 10}));
    EXPECT_EQ(proxy().uidNormal.value_or(""), std::to_string(kUid));
    EXPECT_TRUE(proxy().logined3rdUserInfo().at(0)->isautologin);
    // The social requests go with the app's client; nothing of ours goes to WeChat.
    EXPECT_TRUE(http_.requestsTo(LoginPassPortProxy::kCheckBindPath).at(0).hasHeader("zp-version"));
    EXPECT_TRUE(service_.refusals().empty());
}

TEST_F(SocialLoginTest, BoundAccountWithoutAStoredRowAsksForTheIndustry) {
    service_.bindPlatformAccount(3, "wb-open-1", kUid);
    social_->start3rdLoginWithType(3);
    ASSERT_TRUE(waitFor([&] { return finished(); }));
    ASSERT_EQ(socialEvents_->auths.size(), 1u);
    // The bound name is filled and the created one is empty: the account existed already and only
    // the industry is missing.
    EXPECT_EQ(socialEvents_->auths[0].bound.value_or(""), kAccount);
    EXPECT_FALSE(socialEvents_->auths[0].created);
    // The login pauses until this call. It then goes on to the ticket and also stores the row that
    // was missing at the start.
    social_->chooseIndustry(1);
    expectTicketLogin(kUid);
    EXPECT_TRUE(hasRow("wb-open-1", 3));
}

TEST_F(SocialLoginTest, WeChatUsesTheUnionIdAndSendsNothingOfOursToWeChat) {
    // Binding and stored row are keyed by the union id. The open id appears only in the query to
    // WeChat, so preparing them under "wx-open-1" would not match.
    service_.bindPlatformAccount(2, "wx-union-1", kUid);
    storeRow("wx-union-1", 2, 4);
    social_->start3rdLoginWithType(2);
    expectTicketLogin(kUid);
    auto request = weChat_.requestsTo("/sns/userinfo").at(0);
    EXPECT_EQ(request.query, "access_token=wx-token&openid=wx-open-1");
    EXPECT_FALSE(request.hasHeader("Cookie"));
    EXPECT_EQ(proxy().uid3rd.value_or(""), "wx-union-1");
}

TEST_F(SocialLoginTest, WeChatWithoutUnionIdFailsWithTheAuthorisationText) {
    // One body lacks the union id and the other holds a blank one; both are treated as no
    // authorisation.
    for (const char* body : {R"({"openid":"x"})", R"({"errcode":1,"unionid":""})"}) {
        SCOPED_TRACE(body);
        socialEvents_->failures.clear();
        weChat_.enqueue("GET", "/sns/userinfo", peer::HttpReply::json(body, 400));
        social_->start3rdLoginWithType(2);
        ASSERT_TRUE(waitFor([&] { return finished(); }));
        EXPECT_EQ(socialEvents_->failures.at(0), "获取授权失败");
    }
    // A failed request's body still counts: a union id there goes on.
    weChat_.enqueue("GET", "/sns/userinfo", peer::HttpReply::json(R"({"unionid":"wx-union-9"})", 400));
    service_.bindPlatformAccount(2, "wx-union-9", kUid);
    storeRow("wx-union-9", 2, 4);
    social_->start3rdLoginWithType(2);
    expectTicketLogin(kUid);
    // Three logins ran but only the first two failed, so the third must not log a failure. The
    // event's type is the kit's number for WeChat, 22, and not the 2 passed to
    // start3rdLoginWithType.
    int failedEvents = 0;
    for (const auto& event : usageEvents())
        if (event.value("k", "") == "login3rdFlowFailed") {
            ++failedEvents;
            EXPECT_EQ(event.value("type", ""), "22");
        }
    EXPECT_EQ(failedEvents, 2);
}

// The kit is registered with the values of the settings, QQ's id doubling as the QZone key.
TEST_F(SocialLoginTest, KitIsRegisteredFromTheSettings) {
    fd::Value values = AccountSettings::shared().kitRegistration();
    values["qq"]["appId"] = "2233445566";
    values["wechat"]["appSecret"] = "00112233445566778899aabbccddeeff";
    AccountSettings::shared().setKitRegistration(values);
    // The kit's registrations are read only after this query has gone through the proxy with the
    // new settings, so it belongs ahead of the reads below.
    EXPECT_FALSE(IM3rdLoginProxy::hasAuthorizedWithType(1));
    fd::Value registered = fd::ShareLoginKit::shared().registrations();
    EXPECT_EQ(registered["appKey"], values["appKey"]);
    fd::Value weChat = values["wechat"];
    // The WeChat id is expected from the share settings and overrides whatever the registration
    // holds; the secret still comes from the registration.
    weChat["appId"] = IMShareKitKeys::settings().weChatAppId;  // the app's one id
    EXPECT_EQ(registered["platforms"]["22"], weChat);
    EXPECT_EQ(registered["platforms"]["1"], values["weibo"]);
    EXPECT_EQ(registered["platforms"]["6"]["appId"], "2233445566");
    // One QQ id fills two entries, while the QZone secret comes from the separate qzone settings.
    EXPECT_EQ(registered["platforms"]["6"]["qzoneAppKey"], "2233445566");
    EXPECT_EQ(registered["platforms"]["6"]["qzoneAppSecret"], values["qzone"]["appSecret"]);
    EXPECT_EQ(registered["sso"], true);
}

// Whatever the registration holds, it is read without throwing: entries that are no objects
// and values that are no texts count as missing.
TEST_F(SocialLoginTest, KitRegistrationOfTheWrongKindsIsReadLeniently) {
    // A missing value shows in two ways. The main appKey, here the number 12, and both QZone
    // entries become empty texts, whereas an unusable appKey of weibo or appId of qq is left out.
    // So weibo keeps just its secret "s", and wechat keeps just the id from the share settings.
    AccountSettings::shared().setKitRegistration(
        fd::Value{{"appKey", 12}, {"qq", "x"}, {"wechat", 5}, {"weibo", {{"appKey", 7}, {"appSecret", "s"}}}, {"qzone", {1, 2}}});
    EXPECT_FALSE(IM3rdLoginProxy::hasAuthorizedWithType(1));
    fd::Value registered = fd::ShareLoginKit::shared().registrations();
    EXPECT_EQ(registered["appKey"], "");
    EXPECT_EQ(registered["platforms"]["22"], (fd::Value{{"appId", IMShareKitKeys::settings().weChatAppId}}));
    EXPECT_EQ(registered["platforms"]["1"], (fd::Value{{"appSecret", "s"}}));
    EXPECT_EQ(registered["platforms"]["6"], (fd::Value{{"qzoneAppKey", ""}, {"qzoneAppSecret", ""}}));
    // Here the registration as a whole is a text, so even the lookup of a platform's entry meets
    // the wrong kind.
    AccountSettings::shared().setKitRegistration(fd::Value("not an object"));
    EXPECT_FALSE(IM3rdLoginProxy::hasAuthorizedWithType(2));
}

TEST_F(SocialLoginTest, MissingAppsAndRefusedAuthorisation) {
    auto& kit = fd::ShareLoginKit::shared();
    kit.setClientInstalled(IM3rdLoginProxy::kKitQQ, false);
    kit.setClientInstalled(IM3rdLoginProxy::kKitWeChat, false);
    social_->start3rdLoginWithType(1);
    social_->start3rdLoginWithType(2);
    // Checked without waiting: a missing app is reported before the start call returns, and the
    // kit is not asked for the user.
    EXPECT_EQ(socialEvents_->failures,
              (std::vector<std::string>{"未安装QQ，请选择其他方式登陆", "未安装微信，请选择其他方式登陆"}));
    EXPECT_EQ(kit.userInfoRequests(), 0);

    // Sina Weibo always asks the kit; a refusal with the network up is an authorisation failure,
    // without the network the no-connection text.
    kit.setAuthorization(IM3rdLoginProxy::kKitWeibo, std::nullopt);
    socialEvents_->failures.clear();
    social_->start3rdLoginWithType(3);
    ASSERT_TRUE(waitFor([&] { return finished(); }));
    EXPECT_EQ(socialEvents_->failures.at(0), "获取授权失败");
    fd::Reachability::setNetworkStatus(fd::NetworkStatus::NotReachable);
    socialEvents_->failures.clear();
    social_->start3rdLoginWithType(3);
    ASSERT_TRUE(waitFor([&] { return finished(); }));
    // The status is set through a static call and holds for the whole process, so it is put back
    // before the remaining checks.
    fd::Reachability::setNetworkStatus(fd::NetworkStatus::ReachableViaWiFi);
    EXPECT_EQ(socialEvents_->failures.at(0), fd::Bundle::main().localizedString("No conn,retry", "No conn,retry"));
    EXPECT_EQ(kit.userInfoRequests(), 2);
    // Each failure cancels the platform's authorisation.
    EXPECT_EQ(kit.cancelled().size(), 4u);
}

// The row says the account was bound once, but the account peer knows no binding. The proxy treats
// this as an account unbound elsewhere: it removes the row and reports it, and does not register a
// new account, as it would for an id the device has never stored.
TEST_F(SocialLoginTest, UnboundAccountThatTheDeviceStillStoresIsDropped) {
    storeRow("qq-open-1", 1, 4);
    social_->start3rdLoginWithType(1);
    ASSERT_TRUE(waitFor([&] { return finished(); }));
    EXPECT_EQ(socialEvents_->failures.at(0), "QQ已与Qv账号解除绑定，请重新登录");
    EXPECT_FALSE(hasRow("qq-open-1", 1));
    EXPECT_TRUE(http_.requestsTo(LoginPassPortProxy::kRegisterPath).empty());
}

// With neither a binding nor a stored row, an account is registered first and reported as created.
// Only bindNewAccountUserIndustry binds it to the open id and continues to the ticket login.
TEST_F(SocialLoginTest, NewAccountIsRegisteredThenBoundAndLoggedIn) {
    social_->start3rdLoginWithType(1);
    ASSERT_TRUE(waitFor([&] { return finished(); }));
    ASSERT_EQ(socialEvents_->auths.size(), 1u);
    EXPECT_EQ(socialEvents_->auths[0].created.value_or(""), "qv_900000");
    EXPECT_EQ(social_->newQvUid.value_or(""), "900000");  // a number becomes its decimal text
    social_->bindNewAccountUserIndustry("qv_900000", 4);
    expectTicketLogin(900000);
    EXPECT_EQ(service_.boundUid(1, "qq-open-1"), 900000u);
    EXPECT_EQ(social_->bindedUserName.value_or(""), "qv_900000");
}

// The account registered for a social login has no password, so the passport takes none for it:
// not the empty one either, enciphered as any local program may encipher it.
TEST_F(SocialLoginTest, TheAccountRegisteredForASocialLoginTakesNoPassword) {
    social_->start3rdLoginWithType(1);
    ASSERT_TRUE(waitFor([&] { return finished(); }));
    ASSERT_EQ(socialEvents_->auths.at(0).created.value_or(""), "qv_900000");

    // A length of -1 tells OpenSSL to take the PEM as a null-terminated string. The buffer can be
    // freed right after parsing, since the key is a separate object. The private key also contains
    // the public part, which is what enciphering uses.
    BIO* bio = BIO_new_mem_buf(peer::AccountService::kPassportPrivateKeyPem, -1);
    EVP_PKEY* key = PEM_read_bio_PrivateKey(bio, nullptr, nullptr, nullptr);
    BIO_free(bio);
    ASSERT_NE(key, nullptr);
    EVP_PKEY_CTX* context = EVP_PKEY_CTX_new(key, nullptr);
    unsigned char block[512];
    // Goes in as the room available and comes back as the bytes written. With PKCS#1 padding that
    // is the size of the RSA modulus even for a message of no bytes, so 512 bytes serve keys of up
    // to 4096 bits.
    size_t length = sizeof block;
    const bool enciphered = EVP_PKEY_encrypt_init(context) == 1 &&
                            EVP_PKEY_CTX_set_rsa_padding(context, RSA_PKCS1_PADDING) == 1 &&
                            EVP_PKEY_encrypt(context, block, &length, reinterpret_cast<const unsigned char*>(""), 0) == 1;
    EVP_PKEY_CTX_free(context);
    EVP_PKEY_free(key);
    ASSERT_TRUE(enciphered);
    std::string p3;
    // Writes each byte as two lower-case hex digits, high half first: 0xAF becomes "af".
    for (size_t i = 0; i < length; ++i) p3 += "0123456789abcdef"[block[i] >> 4], p3 += "0123456789abcdef"[block[i] & 15];

    const fd::Value fields = PassportForm::parameters("qv_900000", "device-1", p3, PassportForm::kSourceApp);
    std::string form;
    for (const auto& [name, value] : fields.items()) form += (form.empty() ? "" : "&") + name + "=" + value.get<std::string>();
    // The form is posted straight to the passport's path, without the app's login code, because
    // the rule has to hold at the passport itself.
    httplib::Client client("127.0.0.1", http_.port());
    auto reply = client.Post(PassportForm::kLoginPath, form, "application/x-www-form-urlencoded");
    ASSERT_TRUE(reply);
    EXPECT_EQ(PassportForm::codeOf(fd::parseJson(reply->body).value_or(fd::Value())), 6) << reply->body;
    EXPECT_TRUE(service_.lastTicketOf(900000).empty());
    // The peer did decipher the block, so the refusal concerns the account and not a malformed
    // cipher text.
    EXPECT_EQ(service_.decipheredPasswords(), std::vector<std::string>{""});
}

// Binding to an existing account first logs in at the passport with name and password, then binds
// the open id to the user id found there. The connection login that follows still carries only the
// ticket.
TEST_F(SocialLoginTest, ExistingAccountIsBoundThroughThePassport) {
    social_->start3rdLoginWithType(1);
    ASSERT_TRUE(waitFor([&] { return finished(); }));
    social_->bindQvAccountPasswordUserIndustry(kAccount, kPassword, 4);
    expectTicketLogin(kUid);
    EXPECT_EQ(service_.boundUid(1, "qq-open-1"), kUid);
    EXPECT_EQ(social_->bindedUserName.value_or(""), kAccount);
    auto passport = http_.requestsTo("/pso/domclientunionlogin").at(0).formPairs();
    // The form is a list of pairs, so the expected field is searched for as a whole pair wherever
    // it stands.
    EXPECT_NE(std::find(passport.begin(), passport.end(), std::make_pair(std::string("source"), std::string("app-ios"))),
              passport.end());
    EXPECT_TRUE(service_.refusals().empty());
}

// Each case breaks one stage of the same call: the passport login, the bind, or the fetch of the
// ticket. Bind codes 1 and 2 have texts of their own, while code 7 and an HTTP 500 share the
// general one. Passport code 98 has a fixed text and the unlisted 42 shows the server's errorMsg.
// A code of 0 without a user id still fails.
TEST_F(SocialLoginTest, BindingAndTicketRefusalsGiveTheirTexts) {
    struct Case {
        const char* name;
        const char* path;
        peer::HttpReply reply;
        const char* message;
    } cases[] = {
        {"bind 1", LoginPassPortProxy::kBindPath, peer::HttpReply::json(R"({"respCode":1})"),
         "您的Qv账号已绑定过QQ账号，请使用其他Qv账号尝试"},
        {"bind 2", LoginPassPortProxy::kBindPath, peer::HttpReply::json(R"({"respCode":2})"), "您的QQ账号已绑定过Qv账号"},
        {"bind 7", LoginPassPortProxy::kBindPath, peer::HttpReply::json(R"({"respCode":7})"), "绑定账号失败，请稍后重试"},
        {"bind down", LoginPassPortProxy::kBindPath, peer::HttpReply::json("{}", 500), "绑定账号失败，请稍后重试"},
        {"empty ticket", LoginPassPortProxy::kGetPPUPath, peer::HttpReply::json(R"({"respCode":0,"respData":{"ppu":""}})"),
         "登录失败，请稍后重试"},
        {"passport 98", "/pso/domclientunionlogin", peer::HttpReply::json(R"({"code":98})"),
         "您的账户存在被盗用风险，需要登录Ostrel网站修改密码后才能继续操作"},
        {"passport unlisted", "/pso/domclientunionlogin", peer::HttpReply::json(R"({"code":42,"errorMsg":"稍后再来"})"),
         "稍后再来"},
        {"passport no id", "/pso/domclientunionlogin", peer::HttpReply::json(R"({"code":0})"), "登录失败，请稍后再试"},
    };
    // The authorisation is made once and reused, so a failed bind can be tried again without going
    // back to the platform.
    social_->start3rdLoginWithType(1);
    ASSERT_TRUE(waitFor([&] { return finished(); }));
    for (auto& c : cases) {
        SCOPED_TRACE(c.name);
        socialEvents_->failures.clear();
        // The ticket is fetched with GET and the other two stages with POST. Wrapping one side in
        // std::string compares the text of the paths and not their pointers.
        http_.enqueue(c.path == std::string(LoginPassPortProxy::kGetPPUPath) ? "GET" : "POST", c.path, c.reply);
        social_->bindQvAccountPasswordUserIndustry(kAccount, kPassword, 4);
        ASSERT_TRUE(waitFor([&] { return !socialEvents_->failures.empty(); }));
        EXPECT_EQ(socialEvents_->failures[0], c.message);
    }
    EXPECT_EQ(events_->successes, 0);
}

// The connection refuses the first ticket with 401017. Instead of reporting a failure, the proxy
// fetches a second ticket with the open id and logs in again, so the ticket path is requested
// twice.
TEST_F(SocialLoginTest, RefusedTicketOnTheConnectionFetchesANewOneByOpenId) {
    service_.bindPlatformAccount(1, "qq-open-1", kUid);
    storeRow("qq-open-1", 1, 4);
    messaging_.setLoginCode(401017);
    social_->start3rdLoginWithType(1);
    ASSERT_TRUE(waitFor([&] { return http_.requestsTo(LoginPassPortProxy::kGetPPUPath).size() == 2; }));
    messaging_.setLoginCode(200000);
    ASSERT_TRUE(waitForStatus(IMLoginProxy::kStatusLoggedIn));
    // Login steps go on after the logged-in status is reached, so the test waits for the offline
    // message proxy to be gone before it reads them.
    ASSERT_TRUE(waitFor([] { return !proxy().offlineMsgProxy; }));
    EXPECT_EQ(loginSteps(), (std::vector<int64_t>{7, 1, 2, 10, 8, 10, 3}));
    // The renewed ticket has to be the same in the shared user state and in the proxy, because
    // both keep a copy.
    EXPECT_EQ(IMMemMgr::sharedInstance().userPPU, proxy().ppuOf3rd);
    EXPECT_TRUE(events_->failures.empty());
}

TEST_F(SocialLoginTest, LogoutCancelsThePlatformAuthorisation) {
    service_.bindPlatformAccount(1, "qq-open-1", kUid);
    storeRow("qq-open-1", 1, 4);
    social_->start3rdLoginWithType(1);
    ASSERT_TRUE(waitForStatus(IMLoginProxy::kStatusLoggedIn));
    EXPECT_TRUE(IM3rdLoginProxy::hasAuthorizedWithType(1));
    proxy().userLogout();
    EXPECT_FALSE(IM3rdLoginProxy::hasAuthorizedWithType(1));
    // The stored user remains after logout and only its automatic login is switched off.
    EXPECT_FALSE(proxy().logined3rdUserInfo().at(0)->isautologin);
    IM3rdLoginProxy::logoutAll3rdAccount();
    auto cancelled = fd::ShareLoginKit::shared().cancelled();
    // The logout above had already cancelled one authorisation, so only the last three entries are
    // compared: QQ, WeChat and Weibo by the kit's numbers.
    EXPECT_EQ(std::vector<int>(cancelled.end() - 3, cancelled.end()), (std::vector<int>{6, 22, 1}));
}

// A re-login after a logout cleared the user state fetches the ticket again in step 8, while
// the connection login goes on with the ticket kept.
TEST_F(SocialLoginTest, ReLoginAfterTheStateWasClearedRenewsTheTicketInStepEight) {
    service_.bindPlatformAccount(1, "qq-open-1", kUid);
    storeRow("qq-open-1", 1, 4);
    social_->start3rdLoginWithType(1);
    ASSERT_TRUE(waitForStatus(IMLoginProxy::kStatusLoggedIn));
    proxy().userLogout();
    clock_->advance(0.1);
    // The test makes sense only if the logout has cleared the ticket; otherwise the renewal below
    // would prove nothing.
    ASSERT_FALSE(IMMemMgr::sharedInstance().userPPU.has_value());
    // Counted before the re-login, so the check for exactly one more request does not depend on
    // how many the first login made.
    const size_t tickets = http_.requestsTo(LoginPassPortProxy::kGetPPUPath).size();

    proxy().userReLogin();
    ASSERT_TRUE(IMMemMgr::sharedInstance().zpVipInfo);
    ASSERT_TRUE(waitForStatus(IMLoginProxy::kStatusLoggedIn));
    ASSERT_TRUE(waitFor([&] { return IMMemMgr::sharedInstance().userPPU.has_value(); }));
    EXPECT_EQ(http_.requestsTo(LoginPassPortProxy::kGetPPUPath).size(), tickets + 1);
    EXPECT_EQ(IMMemMgr::sharedInstance().userPPU.value_or(""), "PPU=\"" + service_.lastTicketOf(kUid) + "\";");
    ASSERT_TRUE(waitFor([] { return !proxy().offlineMsgProxy; }));
    auto steps = loginSteps();
    // The record also holds the first login's steps, so the comparison starts at step 4 and runs
    // to the end.
    auto four = std::find(steps.begin(), steps.end(), 4);
    ASSERT_NE(four, steps.end());
    EXPECT_EQ(std::vector<int64_t>(four, steps.end()), (std::vector<int64_t>{4, 8, 10, 3}));
    EXPECT_TRUE(events_->failures.empty());
}

// Naming an account proves nothing: a social account is bound only to one just registered for it or
// one whose password the passport just took, so no ticket of another account comes through a bind.
TEST_F(SocialLoginTest, ABindNamingAnAccountWithoutItsPasswordIsRefused) {
    LoginPassPortProxy passport;
    // Stays unset until one of the callbacks runs; an HTTP error stores a null value, so the wait
    // ends in either case.
    std::optional<fd::Value> bound;
    passport.bindQvAccount(std::to_string(kUid), "stranger-open", 1, std::string("stranger-token"),
                           [&](const fd::Value& reply) { bound = reply; }, [&](const HttpError&) { bound = fd::Value(); });
    ASSERT_TRUE(waitFor([&] { return bound.has_value(); }));
    // The peer refuses with code 3 because this test neither registered the account for the open
    // id nor logged in with its password beforehand.
    EXPECT_EQ(bound->value("respCode", fd::Value()), 3) << *bound;
    EXPECT_FALSE(service_.boundUid(1, "stranger-open"));

    // The outer optional tells whether an answer has come and the inner one whether it held a
    // ticket. A single optional could not tell a refusal from a reply still on its way.
    std::optional<std::optional<std::string>> ticket;
    passport.getPPUAnd3rdType("stranger-open", 1, [&](const std::optional<std::string>& got) { ticket = got; },
                              [&](const HttpError&) { ticket = std::optional<std::string>(); });
    ASSERT_TRUE(waitFor([&] { return ticket.has_value(); }));
    EXPECT_FALSE(ticket->has_value());
}
