/*
 * Scripts membership and switch replies on the HTTP peer and checks what the login proxy makes of
 * them. A password login asks for the membership once it has a ticket and before it sends a login
 * packet, and the reply or a copy in the user defaults decides whether it goes on. Outcomes arrive
 * later, so the tests wait before they check. The defaults, events_ and IMMemMgr outlast a single
 * login, so the table tests reset them for each case.
 */
#include "AccountFixture.h"

#include "foundation/Bundle.h"
#include "storage/models/IMZPVipInfoModel.h"

namespace {

const char* kVipPath = IMLoginProxy::kVipInfoPath;

std::string vipText() { return fd::Bundle::main().localizedString("login_message_getviperr"); }

}  // namespace

TEST_F(AccountTest, MembershipReplyIsCachedUnderTheUsersKey) {
    service_.setMembership(kUid, R"({"isvip":0,"companyname":"青禾","phone":"010-5555","contact":"李经理"})");
    ASSERT_TRUE(loginAccount());
    auto request = http_.requestsTo(kVipPath).at(0);
    // rfind with position 0 works as a starts-with test: these four parameters and their order are
    // fixed, whatever follows them is not checked.
    EXPECT_EQ(request.query.rfind("platformType=ios&dpi=326&source=14&cv=1.0&", 0), 0u);
    // The ticket must be in the cookie, so the membership can only be asked for once a ticket has
    // been issued.
    EXPECT_NE(request.header("Cookie").find(service_.lastTicketOf(kUid)), std::string::npos);
    auto cached = fd::UserDefaults::standard().dictionaryForKey("ZPVIPInfoCache_10086001");
    ASSERT_TRUE(cached);
    EXPECT_EQ((*cached)["isvip"], 0);
    EXPECT_EQ((*cached)["companyname"], "青禾");
    EXPECT_EQ(IMMemMgr::sharedInstance().zpVipInfo->companyname.value_or(""), "青禾");
    EXPECT_EQ(IMMemMgr::sharedInstance().zpVipInfo->phone.value_or(""), "010-5555");
    EXPECT_EQ(IMMemMgr::sharedInstance().zpVipInfo->contact.value_or(""), "李经理");
}

TEST_F(AccountTest, MembershipMinusOneRefusesTheAccountAndIsCachedFirst) {
    service_.setMembership(kUid, R"({"isvip":-1})");
    proxy().userLoginPasswordCategoryRememberFlag(kAccount, kPassword, 4, true);
    ASSERT_TRUE(waitFor([&] { return !events_->failures.empty(); }));
    EXPECT_EQ(events_->failures[0].message, "HR账号请使用" + fd::Bundle::main().localizedString("login_hr_tip"));
    EXPECT_EQ(events_->successes, 0);
    // With isvip -1 the login stops before its first login packet, whereas 0 in the test above
    // lets it through.
    EXPECT_TRUE(loginPackets().empty());
    EXPECT_EQ(proxy().currentStatus, IMLoginProxy::kStatusOffline);

    // The next login with the service down is refused from the cache too.
    events_->failures.clear();
    // The 503 gives no verdict, so the same refusal text can only come from the -1 stored by the
    // first attempt. The old failure is cleared first, or the wait would return at once.
    http_.enqueue("GET", kVipPath, peer::HttpReply::json("{}", 503));
    proxy().userLoginPasswordCategoryRememberFlag(kAccount, kPassword, 4, true);
    ASSERT_TRUE(waitFor([&] { return !events_->failures.empty(); }));
    EXPECT_EQ(events_->failures[0].message, "HR账号请使用" + fd::Bundle::main().localizedString("login_hr_tip"));
}

// How each membership reply decides the login, with and without a cached copy.
TEST_F(AccountTest, MembershipGateAndItsCache) {
    // A failed request, respCode 1 or a body that is not a dictionary falls back on the cached
    // copy. With respCode 0 the server has answered, so resultcode 3 or a missing result refuses
    // the login even though the cache says isvip 1.
    struct Case {
        const char* name;
        peer::HttpReply reply;
        bool cached;
        bool succeeds;
    } cases[] = {
        {"server down, no cache", peer::HttpReply::json("{}", 500), false, false},
        {"server down, cached", peer::HttpReply::json("{}", 500), true, true},
        {"respCode 1, cached", peer::HttpReply::json(R"({"respCode":1,"respData":""})"), true, true},
        {"respCode 1, no cache", peer::HttpReply::json(R"({"respCode":1,"respData":""})"), false, false},
        {"resultcode 3 with cache", peer::HttpReply::json(R"({"respCode":0,"respData":"{\"resultcode\":3}"})"), true,
         false},
        {"no result", peer::HttpReply::json(R"({"respCode":0,"respData":"{\"resultcode\":0}"})"), true, false},
        {"data as a dictionary",
         peer::HttpReply::json(R"({"respCode":0,"respData":{"resultcode":0,"result":{"isvip":1}}})"), false, true},
        {"body not a dictionary", peer::HttpReply::json("[1,2]"), true, true},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A case that logs in may leave its own copy behind, which would turn a "no cache" case
        // into a cached one.
        fd::UserDefaults::standard().removeObjectForKey("ZPVIPInfoCache_10086001");
        if (c.cached) fd::UserDefaults::standard().setObject("ZPVIPInfoCache_10086001", fd::Value{{"isvip", 1}});
        events_->failures.clear();
        events_->successes = 0;
        http_.enqueue("GET", kVipPath, c.reply);
        proxy().userLoginPasswordCategoryRememberFlag(kAccount, kPassword, 4, true);
        ASSERT_TRUE(waitFor([&] { return events_->successes > 0 || !events_->failures.empty(); }));
        EXPECT_EQ(events_->successes > 0, c.succeeds);
        if (!c.succeeds) EXPECT_EQ(events_->failures.at(0).message, vipText());
        if (c.succeeds) ASSERT_TRUE(waitForStatus(IMLoginProxy::kStatusLoggedIn));
        proxy().userDisconnect();
    }
}

TEST_F(AccountTest, SwitchesFollowTheServer) {
    // version decides social, login decides the three payment flags. In the second case res 0
    // turns social off, res 1 keeps closePay false, alipay 0 turns that flag off and the missing
    // wechat counts as on. A failure code sets closePay but leaves the other two on, while a
    // failed request turns those off.
    struct Case {
        const char* name;
        std::optional<peer::HttpReply> version, login;
        bool social, closePay, alipay, wechat;
    } cases[] = {
        {"defaults of the peer", std::nullopt, std::nullopt, true, false, true, true},
        {"social off, alipay off, wechat missing",
         peer::HttpReply::json(R"({"respCode":0,"respData":"{\"res\":0}"})"),
         peer::HttpReply::json(R"({"respCode":0,"respData":"{\"res\":1,\"alipay\":0}"})"), false, false, false, true},
        {"failure codes", peer::HttpReply::json(R"({"respCode":1})"), peer::HttpReply::json(R"({"respCode":1})"),
         false, true, true, true},
        {"request failures", peer::HttpReply::json("{}", 500), peer::HttpReply::json("{}", 500), false, true, false,
         false},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto& mem = IMMemMgr::sharedInstance();
        // All three start false, so a flag left on by the case before cannot end the wait below
        // early.
        mem.bCloseQvPay = mem.bOpenAlipay = mem.bOpenWechat = false;
        if (c.version) http_.enqueue("GET", "/misc/tools/version", *c.version);
        if (c.login) http_.enqueue("GET", "/misc/tools/login", *c.login);
        std::optional<bool> social;
        proxy().check3rdLoginSwitchByVersionRespBlock("1.0", [&](bool on) { social = on; });
        // The peer keeps the requests of earlier cases, so only a growing count shows that this
        // one arrived.
        size_t before = http_.requestsTo("/misc/tools/login").size();
        proxy().checkQvPayByVersion("1.0");
        ASSERT_TRUE(waitFor([&] { return social.has_value(); }));
        ASSERT_TRUE(waitFor([&] { return http_.requestsTo("/misc/tools/login").size() > before; }));
        // Each case's answer switches at least one flag on, so a set flag means the answer is in.
        ASSERT_TRUE(waitFor([&] { return mem.bCloseQvPay || mem.bOpenAlipay || mem.bOpenWechat; }));
        EXPECT_EQ(*social, c.social);
        EXPECT_EQ(mem.bCloseQvPay, c.closePay);
        EXPECT_EQ(mem.bOpenAlipay, c.alipay);
        EXPECT_EQ(mem.bOpenWechat, c.wechat);
    }
    EXPECT_EQ(http_.requestsTo("/misc/tools/version").at(0).query.find("v=1.0&t=zp"), 0u);
}
