// The app against the local peers `tessel` starts, set up as the runner sets it up.
#include "tests/connection/PeerClient.h"
#include "tests/connection/PeerConnection.h"
#include "tests/foundation_core/LoopFixture.h"
#include "tests/support/HomeFirstStart.h"
#include "tests/support/FileModesObeyed.h"
#include "tests/support/FreshHome.h"
#include "tests/support/OutsideServices.h"
#include "tests/tessel/LocalPeerClient.h"

#include "apps/tessel/AppRequests.h"
#include "apps/tessel/PrintableText.h"
#include "apps/tessel/LocalPeers.h"
#include "apps/tessel/Runner.h"
#include "apps/tessel/Settings.h"

#include "account/AccountSettings.h"
#include "account/IMLoginProxy.h"
#include "account/binding/JobMonkeyKingProxy.h"
#include "account/recovery/IMFindPwdProxy.h"
#include "hub/net/JobRequestKey.h"
#include "account/register/IMRegisterProxy.h"
#include "company/profile/IMCompanyModel.h"
#include "company/profile/JobCompanyProxy.h"
#include "net/HttpTransport.h"
#include "net/KdHTTPClient.h"
#include "net/ServiceHosts.h"
#include "connection/server/IMConnectProxy.h"
#include "foundation/AppFolders.h"
#include "foundation/UserDefaults.h"
#include "payment/net/PayQvCentre.h"
#include "payment/net/PayQvHttpUtil.h"
#include "promotion/records/PromotionReply.h"
#include "peers/http/server/WallClock.h"
#include "peers/http/server/HostPeers.h"
#include "peers/http/server/HttpExchange.h"
#include "foundation/TimeoutFactor.h"
#include "peers/http/server/LocalServerSettings.h"
#include "peers/http/accounts/AccountService.h"
#include "peers/http/store/KeptRecords.h"
#include "peers/http/store/PeerStore.h"
#include "peers/http/payment/PayCentreService.h"
#include "storage/memory/IMMemMgr.h"
#include "wire/msg.pb.h"
#include "wire/user.pb.h"

#include <stdlib.h>

#include <httplib.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <chrono>
#include <ctime>
#include <filesystem>
#include <functional>
#include <fstream>
#include <iterator>
#include <map>
#include <optional>
#include <regex>
#include <set>
#include <tuple>
#include <utility>

namespace {

namespace fs = std::filesystem;

class LocalRunTest : public LoopFixture {
protected:
    void SetUp() override
    {
        LoopFixture::SetUp();
        // Kept until the program ends: later tests may still write the user defaults there.
        home_ = freshTestHome("local-run", ::testing::UnitTest::GetInstance()->current_test_info()->name());
        IMMemMgr::sharedInstance().resetForTesting();
        std::string error;
        auto settings = tessel::Settings::fromJson(peer::localServerSettings(), error);
        ASSERT_TRUE(settings) << error;
        ASSERT_TRUE(peers_.start(*settings, error)) << error;
        settings_ = peers_.settings();
        securePort_ = tessel::LocalPeers::localSecurePort(settings_.address("pay_centre"));
        ASSERT_NE(securePort_, 0);
        tessel::Runner::applySettings(settings_);
    }

    void TearDown() override
    {
        IMLoginProxy::shareInstance().resetForTesting();
        peer_connection::resetSocketLayers();
        IMConnectProxy::sharedInstance().resetForTesting();
        peers_.stop();
        fd::RunLoop::main().runUntilIdle();
        IMMemMgr::sharedInstance().resetForTesting();
        AccountSettings::shared().resetForTesting();
        fd::AppFolders::shared().setHome("");
        LoopFixture::TearDown();
    }

    // The peers stopped and started again on the same home, the app set to their new ports.
    void restartPeers()
    {
        peers_.stop();
        std::string error;
        auto settings = tessel::Settings::fromJson(peer::localServerSettings(), error);
        ASSERT_TRUE(settings) << error;
        ASSERT_TRUE(peers_.start(*settings, error)) << error;
        settings_ = peers_.settings();
        tessel::Runner::applySettings(settings_);
    }

    // The peers started again on a fresh store of a home first started `days` days ago (ms since
    // 1970 of that start).
    int64_t restartOnAHomeFirstStartedDaysAgo(int days)
    {
        peers_.stop();
        const fs::path file = fs::path(home_) / tessel::LocalPeers::kStoreFile;
        for (const char* beside : {"", "-wal", "-shm"}) fs::remove(file.string() + beside);
        const int64_t firstStart = storeFirstStartedDaysAgo(file, days);
        restartPeers();
        return firstStart;
    }

    static bool waitFor(const std::function<bool()>& condition)
    {
        return fd::RunLoop::main().runUntil(condition, 10);
    }

    // Runs one request of a (result, success) block to its end.
    static std::pair<fd::Value, bool> await(const std::function<void(std::function<void(const fd::Value&, bool)>)>& start)
    {
        std::optional<std::pair<fd::Value, bool>> outcome;
        start([&](const fd::Value& result, bool success) { outcome = std::make_pair(result, success); });
        EXPECT_TRUE(waitFor([&] { return outcome.has_value(); }));
        return outcome.value_or(std::make_pair(fd::Value(), false));
    }

    // The reply of one JSON request (null after a transport failure).
    static fd::Value ask(const std::string& method, const std::string& url, const fd::Value& parameters)
    {
        return await([&](auto block) {
            PromotionReply::send(method, url, parameters, [block](const fd::Value& reply) { block(reply, true); },
                                 [block] { block(fd::Value(), false); });
        }).first;
    }

    static bool logInAs(const char* account, const char* password)
    {
        auto& login = IMLoginProxy::shareInstance();
        login.resetForTesting();
        login.userLoginPasswordCategoryRememberFlag(account, password, 4, true);
        return waitFor([&] { return login.currentStatus == IMLoginProxy::kStatusLoggedIn; });
    }

    std::string home_;
    int securePort_ = 0;
    tessel::Settings settings_;
    tessel::LocalPeers peers_;
};

// An account made on the registration screen's requests logs in, as itself.
TEST_F(LocalRunTest, RegisteredAccountLogsIn)
{
    const std::string phone = "13912345678", password = "pw-2468";
    IMRegisterProxy registration;
    auto registered = await([&](auto block) {
        registration.registerAccountPasswordVcodeRespBlock(phone, password, "246810", block);
    });
    ASSERT_TRUE(registered.second) << registered.first;

    auto& login = IMLoginProxy::shareInstance();
    login.resetForTesting();
    login.userLoginPasswordCategoryRememberFlag(phone, password, 4, true);
    ASSERT_TRUE(waitFor([&] { return login.currentStatus == IMLoginProxy::kStatusLoggedIn; }));
    EXPECT_EQ(IMMemMgr::sharedInstance().uid_64(), 10000002);
    EXPECT_NE(IMMemMgr::sharedInstance().uid_64(), 10000001);  // not demo's
    EXPECT_TRUE(IMMemMgr::sharedInstance().userPPU.has_value());

    // The phone is taken now.
    auto again = await([&](auto block) {
        registration.registerAccountPasswordVcodeRespBlock(phone, "other-pw", "246810", block);
    });
    EXPECT_FALSE(again.second);
    EXPECT_EQ(again.first, "该手机号已注册");
}

// A registered account is kept in the home: after the peers start again it logs in as the same
// user, its phone is still taken, and the peers' file holds no password in the clear.
TEST_F(LocalRunTest, ARegisteredAccountIsKeptAcrossStarts)
{
    const std::string phone = "13912345679", password = "kept-pw-8642";
    IMRegisterProxy registration;
    ASSERT_TRUE(await([&](auto block) {
        registration.registerAccountPasswordVcodeRespBlock(phone, password, "246810", block);
    }).second);
    restartPeers();

    auto& login = IMLoginProxy::shareInstance();
    login.resetForTesting();
    login.userLoginPasswordCategoryRememberFlag(phone, password, 4, true);
    ASSERT_TRUE(waitFor([&] { return login.currentStatus == IMLoginProxy::kStatusLoggedIn; }));
    EXPECT_EQ(IMMemMgr::sharedInstance().uid_64(), 10000002);
    auto again = await([&](auto block) {
        registration.registerAccountPasswordVcodeRespBlock(phone, "other-pw", "246810", block);
    });
    EXPECT_FALSE(again.second);
    EXPECT_EQ(again.first, "该手机号已注册");
    peers_.stop();
    for (const auto& entry : fs::directory_iterator(home_)) {
        if (entry.path().filename().string().rfind(tessel::LocalPeers::kStoreFile, 0) != 0) continue;
        std::ifstream in(entry.path(), std::ios::binary);
        const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        EXPECT_EQ(bytes.find(password), std::string::npos) << entry.path();
    }
}

// A password recovered by phone is the account's from then on: demo's phone (the one the README
// names) and a registered phone each give their own account the new password, which logs in by
// account name and by phone, at a later start too, while the old one no longer does; a phone
// nobody registered gets no code.
TEST_F(LocalRunTest, ARecoveredPasswordIsTheAccountsFromThenOn)
{
    const std::string registeredPhone = "13912345670";
    IMRegisterProxy registration;
    ASSERT_TRUE(await([&](auto block) {
        registration.registerAccountPasswordVcodeRespBlock(registeredPhone, "first-pw", "246810", block);
    }).second);
    IMFindPwdProxy recovery;
    auto recover = [&](const std::string& phone, const std::string& password) {
        const auto sent = await([&](auto block) {
            recovery.getMobilePhoneVerCodeRespBlock(phone, [block](const std::optional<std::string>& text, bool ok) {
                block(fd::Value(text.value_or("")), ok);
            });
        });
        if (!sent.second) return sent;
        const auto checked = await([&](auto block) {
            recovery.checkMobilePhoneVerCodeMobilePhoneRespBlock("135790", phone, [block](const std::optional<std::string>& text, bool ok) {
                block(fd::Value(text.value_or("")), ok);
            });
        });
        if (!checked.second) return checked;
        return await([&](auto block) {
            recovery.resetPasswordMobilePhoneTokenStringRespBlock(
                password, phone, checked.first.get<std::string>(),
                [block](const std::optional<std::string>& text, bool ok) { block(fd::Value(text.value_or("")), ok); });
        });
    };
    ASSERT_TRUE(recover("13800000000", "newpass88").second);
    ASSERT_TRUE(recover(registeredPhone, "second-pw").second);
    EXPECT_FALSE(recover("13700000000", "other-pw").second);

    auto* accounts = peers_.accounts();
    const uint64_t registeredUid = accounts->uidOf(registeredPhone).value_or(0);
    for (int start = 0; start < 2; ++start) {
        EXPECT_EQ(accounts->passwordHolder("demo", "demo1234"), std::nullopt) << "start " << start;
        EXPECT_EQ(accounts->passwordHolder("13800000000", "newpass88"), 10000001u) << "start " << start;
        EXPECT_EQ(accounts->passwordHolder(registeredPhone, "first-pw"), std::nullopt) << "start " << start;
        EXPECT_EQ(accounts->passwordHolder(registeredPhone, "second-pw"), registeredUid) << "start " << start;
        EXPECT_TRUE(logInAs("demo", "newpass88")) << "start " << start;
        EXPECT_EQ(IMMemMgr::sharedInstance().uid_64(), 10000001u);
        if (start == 0) {
            restartPeers();
            accounts = peers_.accounts();
        }
    }
    EXPECT_NE(registeredUid, 0u);
    EXPECT_TRUE(logInAs("13800000000", "newpass88"));
    EXPECT_EQ(IMMemMgr::sharedInstance().uid_64(), 10000001u);
}

// A peers' file that cannot be read is set aside under a new name, its bytes intact, with a
// notice naming it; the peers start afresh and serve as usual.
TEST_F(LocalRunTest, APeersFileThatCannotBeReadIsSetAsideAndThePeersStartAfresh)
{
    peers_.stop();
    const fs::path file = fs::path(home_) / tessel::LocalPeers::kStoreFile;
    for (const char* beside : {"", "-wal", "-shm"}) fs::remove(file.string() + beside);
    const std::string damaged = "SQLite format 3\n but not one page of it\n";
    std::ofstream(file, std::ios::binary) << damaged;
    restartPeers();
    ASSERT_EQ(peers_.notices().size(), 1u);
    const std::string notice = peers_.notices().front();
    EXPECT_NE(notice.find("cannot be read"), std::string::npos) << notice;
    std::vector<fs::path> aside;
    for (const auto& entry : fs::directory_iterator(home_))
        if (entry.path().filename().string().rfind(std::string(tessel::LocalPeers::kStoreFile) + ".unreadable-", 0) == 0)
            aside.push_back(entry.path());
    ASSERT_EQ(aside.size(), 1u);
    EXPECT_NE(notice.find(aside.front().string()), std::string::npos) << notice;
    std::ifstream in(aside.front(), std::ios::binary);
    EXPECT_EQ(std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>()), damaged);

    auto& login = IMLoginProxy::shareInstance();
    login.resetForTesting();
    login.userLoginPasswordCategoryRememberFlag("demo", "demo1234", 4, true);
    EXPECT_TRUE(waitFor([&] { return login.currentStatus == IMLoginProxy::kStatusLoggedIn; }));
    // The next start reads the new file without a word.
    restartPeers();
    EXPECT_TRUE(peers_.notices().empty());
}

// The phone-binding card's requests: the checks on the phone check's peer, the passport's two over
// https to the passport's secure peer, whose authority is trusted for its own address alone.
TEST_F(LocalRunTest, BindingRequestsReachTheLocalPeersOverHttps)
{
    const std::string secure = settings_.address("passport_secure");
    const int securePort = tessel::LocalPeers::localSecurePort(secure);
    ASSERT_NE(securePort, 0);
    EXPECT_EQ(AccountSettings::shared().securePassportHost(), secure);
    EXPECT_EQ(AccountSettings::shared().phoneCheckHost(), settings_.address("phone_check_api"));

    JobMonkeyKingProxy proxy;
    auto check = await([&](auto block) {
        proxy.reqCaptchaCheckPhoneDispcityidIsAlteredReqBlock("13612345678", "1", false, block);
    });
    EXPECT_TRUE(check.second) << check.first;
    const std::string rsaPhone = JobRSAForMonkeyKing().encryptTelphone("13612345678");
    auto code = await([&](auto block) { proxy.reqPassportGetCodeWithTelphoneReqBlock(rsaPhone, block); });
    EXPECT_TRUE(code.second) << code.first;
    auto picture = await([&](auto block) { proxy.reqPassportGetImageCodeWithVcodekeyReqBlock("vk-1", block); });
    ASSERT_TRUE(picture.second) << picture.first;
    EXPECT_TRUE(picture.first.is_binary());

    // The same peer under a name its authority is not trusted for is refused, so verification
    // stays on; once the peers stop, nothing trusts the authority any more.
    const std::string authority = HttpTransport::shared().authorityFor(secure + "/mobile/getcode");
    EXPECT_FALSE(authority.empty());
    EXPECT_NE(authority, HttpTransport::shared().caFile());
    AccountSettings::shared().setSecurePassportHost("https://localhost:" + std::to_string(securePort));
    auto refused = await([&](auto block) { proxy.reqPassportGetImageCodeWithVcodekeyReqBlock("vk-1", block); });
    EXPECT_FALSE(refused.second);
    peers_.stop();
    EXPECT_EQ(HttpTransport::shared().authorityFor(secure + "/mobile/getcode"), HttpTransport::shared().caFile());
}

// The pay centre on its own https address: its authority lives in a private folder under the
// home's keys folder while the peers run, the module's requests are verified against it, and the peer takes the
// logged-in account's ticket and no other.
TEST_F(LocalRunTest, ThePayCentreAnswersVerifiedRequestsWithTheAccountsTicket)
{
    ASSERT_NE(peers_.payCentre(), nullptr);
    const fs::path folder = fs::path(peers_.authorityFile()).parent_path();
    EXPECT_EQ(folder.parent_path(), fs::path(home_) / tessel::LocalPeers::kKeysFolder);
    EXPECT_EQ(fs::status(folder).permissions() & fs::perms::all, fs::perms::owner_all);
    EXPECT_EQ(fs::status(folder.parent_path()).permissions() & fs::perms::all, fs::perms::owner_all);
    EXPECT_EQ(payqv::PayQvCentre::base(), "https://127.0.0.1:" + std::to_string(securePort_));

    auto& login = IMLoginProxy::shareInstance();
    login.resetForTesting();
    login.userLoginPasswordCategoryRememberFlag("demo", "demo1234", 4, true);
    ASSERT_TRUE(waitFor([&] { return login.currentStatus == IMLoginProxy::kStatusLoggedIn; }));
    const std::string cookie = IMMemMgr::sharedInstance().userPPU.value_or("");
    ASSERT_FALSE(cookie.empty());

    auto send = [&](const std::string& userid) {
        std::optional<std::pair<bool, std::string>> outcome;
        payqv::PayQvHttpUtil::sendhttpAsynchronousRequest(
            payqv::PayQvCentre::url(payqv::PayQvCentre::kGetInfo), cookie,
            fd::Value{{"merid", ""}, {"userid", userid}, {"platfrom", "app"}},
            [&](const std::string& reply) { outcome = std::make_pair(true, reply); },
            [&](const std::string& failure) { outcome = std::make_pair(false, failure); });
        EXPECT_TRUE(waitFor([&] { return outcome.has_value(); }));
        return outcome.value_or(std::make_pair(false, std::string()));
    };
    auto mine = send("10000001");
    ASSERT_TRUE(mine.first) << mine.second;
    const fd::Value reply = payqv::PayQvHttpUtil::stringToJSONDictionary(mine.second);
    EXPECT_EQ(reply.value("res_code", ""), "0") << mine.second;
    EXPECT_TRUE(reply.contains("accountinfo"));
    auto others = send(std::to_string(tessel::LocalPeers::kShopUid));
    ASSERT_TRUE(others.first) << others.second;
    EXPECT_EQ(payqv::PayQvHttpUtil::stringToJSONDictionary(others.second).value("res_code", ""), "1");

    const auto records = peers_.payCentre()->recordsTo(peer::PayCentreService::kGetInfo);
    ASSERT_EQ(records.size(), 2u);
    EXPECT_TRUE(records[0].refusal.empty());
    EXPECT_FALSE(records[1].refusal.empty());

    peers_.stop();
    EXPECT_FALSE(fs::exists(folder));
    EXPECT_EQ(peers_.payCentre(), nullptr);
}

// The routes that read or change an account's data: each answers a ticket the passport issued to
// the account, and a cookie with no such ticket as it answers no cookie at all, also when the
// request names the account in fields of its own ("uid", "userid", ...), in its form or, for a
// POST too, in its query. The table is
// every request of the app, sent as it stands or with the parameters below, so a route that
// reads the ticket shows up on its own; the list of those routes is docs/architecture.md's.
TEST_F(LocalRunTest, AForgedTicketIsServedNothingOnAnyRoute)
{
    const std::set<std::string> ticketRoutes = {
        "GET fast_hire /getinterviewerlist",
        "GET fast_hire /getinvitationdata",
        "GET fast_hire /getjoblist",
        "GET fast_hire /laidian/call",
        "GET fast_hire /laidian/cancel",
        "GET fast_hire /notInterview",
        "GET fast_hire /quickrecruitenter",
        "GET fast_hire /sendinterviewinvitation",
        "GET fast_hire /zvpublish",
        "GET pay_centre_http /wapaccount",
        "GET recruit_publish /tessel/canpublishjob",
        "POST recruit_publish /tessel/categorypublish",
        "POST recruit_publish /tessel/commonbatchpublishjob",
        "POST recruit_publish /tessel/commonmodify",
        "GET recruit_publish /tessel/getalreadylookpicturepersonlist",
        "POST recruit_publish /tessel/getbathpostcout",
        "GET recruit_publish /tessel/getinvitemsgstreamtalents",
        "GET recruit_publish /tessel/getnewinvitelist",
        "GET recruit_publish /tessel/getnewlookpicturepersonList",
        "GET recruit_publish /tessel/sendinvitation",
        "GET recruit_publish /tessel/zvpushinviteperson",
        "GET recruit_publish /tessel/zvpushlookpictureperson",
        "GET resume_site /tessel/ajax/resumeSendChk",
        "GET resume_site /tessel/showresumepackage",
        "POST share_info /share/getShareInfo",
        "GET web_api /business/advt/getentry/",
        "GET web_api /business/advt/getlist",
        "POST web_api /business/coupon/add",
        "POST web_api /business/coupon/getlist",
        "GET web_api /business/cpc/getlist",
        "GET web_api /business/getlist",
        "GET web_api /business/getstate",
        "POST web_api /business/top/canceltop",
        "GET web_api /business/top/getcost",
        "GET web_api /business/top/gethourlist",
        "GET web_api /business/top/getinfo",
        "GET web_api /business/top/getlist",
        "POST web_api /business/top/topcommit",
        "GET web_api /comm/getpostlist",
        "GET web_api /comm/pmc/balance",
        "GET web_api /comm/transimit/postdelete",
        "GET web_api /comm/transimit/postrefresh",
        "GET web_api /comm/userinfo",
        "POST web_api /doduzor/batchdooptimized",
        "POST web_api /doduzor/dooptimized",
        "POST web_api /doduzor/downloadresumewithcheck",
        "POST web_api /doduzor/forwarding/batchpublishaddress",
        "POST web_api /doduzor/forwarding/batchpushresume",
        "POST web_api /doduzor/forwarding/cancelpromotion",
        "GET web_api /doduzor/forwarding/cangetphone",
        "POST web_api /doduzor/forwarding/close",
        "GET web_api /doduzor/forwarding/deliverpositions",
        "POST web_api /doduzor/forwarding/deliveryread",
        "POST web_api /doduzor/forwarding/delresume",
        "POST web_api /doduzor/forwarding/downloadconfirm1",
        "GET web_api /doduzor/forwarding/getchatresumeinfo",
        "GET web_api /doduzor/forwarding/getcompanyinfo2",
        "GET web_api /doduzor/forwarding/getcompanyjoblist",
        "GET web_api /doduzor/forwarding/getjobinfo",
        "GET web_api /doduzor/forwarding/getjoblist",
        "GET web_api /doduzor/forwarding/getjobseekerlist",
        "GET web_api /doduzor/forwarding/getlastedinfo",
        "GET web_api /doduzor/forwarding/getmatchjoblist",
        "GET web_api /doduzor/forwarding/getnewmsgstreamtalents",
        "GET web_api /doduzor/forwarding/getphonenumber",
        "GET web_api /doduzor/forwarding/getremains",
        "GET web_api /doduzor/forwarding/getresumefree",
        "GET web_api /doduzor/forwarding/getselectnumber",
        "GET web_api /doduzor/forwarding/getuserinfo2",
        "GET web_api /doduzor/forwarding/jobselecttype",
        "GET web_api /doduzor/forwarding/loadflags",
        "GET web_api /doduzor/forwarding/loadgroup",
        "GET web_api /doduzor/forwarding/loadstatistics",
        "GET web_api /doduzor/forwarding/matchjob",
        "GET web_api /doduzor/forwarding/messageresumelist",
        "GET web_api /doduzor/forwarding/optimizeditems",
        "POST web_api /doduzor/forwarding/positionrecover",
        "POST web_api /doduzor/forwarding/pushjobseekerlist",
        "POST web_api /doduzor/forwarding/pushresume",
        "GET web_api /doduzor/forwarding/resumelist",
        "GET web_api /doduzor/forwarding/resumeread",
        "POST web_api /doduzor/forwarding/setcominfo",
        "GET web_api /doduzor/forwarding/smalljob",
        "POST web_api /doduzor/forwarding/updateappleytime",
        "GET web_api /doduzor/forwarding/yesterdaydata",
        "GET web_api /doduzor/getcategoryinfo",
        "GET web_api /doduzor/getmsgflow",
        "GET web_api /misc/getpostinfo",
        "GET web_api /morvel/dynamic/phonehis",
        "GET web_api /tqjob/addcomment/getmyassesslist",
        "GET web_api /tqjob/addcomment/insertComment",
        "GET web_api /tqjob/addcomment/praiseoperation",
        "GET web_api /tqjob/dynamic/deletestates",
        "GET web_api /tqjob/dynamic/getcircleentry",
        "GET web_api /tqjob/dynamic/getcirclelist",
        "GET web_api /tqjob/dynamic/getstatedetails",
        "GET web_api /tqjob/dynamic/publishstates",
        "GET web_api /tqjob/report/infocheck",
    };
    // Parameters a route checks before the ticket.
    const std::map<std::string, std::string> queries = {
        {"/doduzor/forwarding/getuserinfo2", "platformType=ios&dpi=326&source=14&cv=1.0"},
        {"/comm/userinfo", "faceneed=1"},
    };
    auto logIn = [&](const char* account, const char* password) {
        auto& login = IMLoginProxy::shareInstance();
        login.resetForTesting();
        login.userLoginPasswordCategoryRememberFlag(account, password, 4, true);
        return waitFor([&] { return login.currentStatus == IMLoginProxy::kStatusLoggedIn; });
    };
    ASSERT_TRUE(logIn("shop", "shop1234"));
    const std::string shopTicket = peers_.accounts()->lastTicketOf(tessel::LocalPeers::kShopUid);
    ASSERT_TRUE(logIn("demo", "demo1234"));
    const std::string demoTicket = peers_.accounts()->lastTicketOf(10000001);
    ASSERT_EQ(demoTicket.rfind("UID=10000001&TK=", 0), 0u) << demoTicket;
    ASSERT_NE(shopTicket.find("&TK="), std::string::npos);
    // 128 random bits, not a count.
    EXPECT_TRUE(std::regex_match(demoTicket.substr(demoTicket.find("&TK=") + 4), std::regex("[0-9a-f]{32}"))) << demoTicket;
    const std::string genuine = "PPU=\"" + demoTicket + "\"";
    const std::vector<std::string> forged = {
        "UID=10000001",
        "PPU=UID=10000001&TK=t1",
        "PPU=\"UID=10000001&TK=t1\"",
        "PPU=\"UID=10000001&TK=" + std::string(32, '0') + "\"",
        // shop's own token under demo's id
        "PPU=\"UID=10000001" + shopTicket.substr(shopTicket.find("&TK=")) + "\"",
        "PPU=\"" + demoTicket + "0\"",
    };

    std::set<std::string> outside;
    for (const auto& service : outsideServices()) outside.insert(service.path);
    // A reply with its numbers left out (times, counts, ids), as status and body.
    // The account named in the request's own fields, as a route must never read it.
    const std::string accountFields = "uid=10000001&userid=10000001&userId=10000001&user_id=10000001&UID=10000001";
    // Where the account's fields go: nowhere, the form, or the query (a POST's too).
    enum class Fields { None, InForm, InQuery };
    auto sent = [&](const std::string& base, const std::string& method, std::string path, const std::string& cookie,
                    Fields fields = Fields::None) {
        std::string body;
        if (fields == Fields::InForm && method == "POST")
            body = accountFields;
        else if (fields != Fields::None)
            path += (path.find('?') == std::string::npos ? "?" : "&") + accountFields;
        auto client = localPeerClient(base);
        httplib::Headers headers;
        if (!cookie.empty())
            headers.emplace("Cookie", cookie);
        auto reply = method == "POST" ? client->Post(path, headers, body, "application/x-www-form-urlencoded")
                                      : client->Get(path, headers);
        if (!reply)
            return std::string("no reply");
        static const std::regex numbers("[0-9]+");
        return std::to_string(reply->status) + " " + std::regex_replace(reply->body, numbers, "#");
    };
    std::vector<std::string> failures;
    std::set<std::string> readingTheTicket;
    for (const auto& request : tessel::AppRequests::all()) {
        if (outside.count(request.named))
            continue;
        std::string path = request.sent ? request.sent : request.named;
        if (path.find("PICTURE") != std::string::npos)
            continue;
        std::string base = settings_.address(request.key);
        if (base.empty() && tessel::Settings::isCircleKey(request.key))
            base = settings_.circleBase(request.key);
        if (base.empty())
            continue;
        if (auto query = queries.find(path); query != queries.end())
            path += "?" + query->second;
        const std::string route = std::string(request.method) + " " + request.key + " " + (request.sent ? request.sent : request.named);
        const std::string none = sent(base, request.method, path, "");
        for (const auto& cookie : forged) {
            const std::string reply = sent(base, request.method, path, cookie);
            if (reply != none)
                failures.push_back(route + " with " + cookie + ": " + reply.substr(0, 200) + " (no cookie: " + none.substr(0, 200) + ")");
        }
        // The picture upload's body is the picture itself, whoever sends it.
        for (const std::string& cookie : {std::string(), forged.back()}) {
            if (std::string(request.key) == "picture_upload")
                break;
            for (const Fields fields : {Fields::InForm, Fields::InQuery}) {
                if (fields == Fields::InQuery && std::string(request.method) != "POST")
                    continue;
                const std::string reply = sent(base, request.method, path, cookie, fields);
                if (reply != none)
                    failures.push_back(route + " naming the account in its " +
                                       (fields == Fields::InQuery ? "query" : "fields") +
                                       (cookie.empty() ? "" : " with " + cookie) + ": " + reply.substr(0, 200) +
                                       " (no cookie: " + none.substr(0, 200) + ")");
            }
        }
        if (sent(base, request.method, path, genuine) != none)
            readingTheTicket.insert(route);
    }
    std::string list;
    for (const auto& failure : failures)
        list += "\n  " + failure;
    EXPECT_TRUE(failures.empty()) << "served a ticket the passport did not issue to the account:" << list;
    std::string found;
    for (const auto& route : readingTheTicket)
        found += "\n  " + route;
    for (const auto& route : ticketRoutes)
        EXPECT_TRUE(readingTheTicket.count(route)) << route << " does not read the ticket; those that do:" << found;
    for (const auto& route : readingTheTicket)
        EXPECT_TRUE(ticketRoutes.count(route)) << route << " reads the ticket but is not listed";

    // A forged company update changed nothing of demo's.
    const std::string web = settings_.address("web_api");
    httplib::Client client("127.0.0.1", tessel::LocalPeers::localPort(web));
    auto update = client.Post("/doduzor/forwarding/setcominfo", {{"Cookie", "UID=10000001"}},
                              "contast=%E4%BC%AA%E9%80%A0&phone=13000000000", "application/x-www-form-urlencoded");
    ASSERT_TRUE(update);
    auto info = client.Get("/doduzor/forwarding/getcompanyinfo2", {{"Cookie", genuine}});
    ASSERT_TRUE(info);
    EXPECT_EQ(info->body.find("13000000000"), std::string::npos) << info->body;
}

// Text that is not UTF-8, or holds a control character but tab and line breaks, reaches no
// handler: every route of the app's requests, asked by the logged-in account with such bytes in
// its query, and every POST route but the uploads with them in its form, is answered 400 with the
// reason, and the app's peers run on: the account's next post, company and vacancy list are
// served as before.
TEST_F(LocalRunTest, TextThatIsNotUtf8IsRefusedOnEveryRouteAndTheAccountIsServedAsBefore)
{
    ASSERT_TRUE(logInAs("demo", "demo1234"));
    const httplib::Headers cookie = {{"Cookie", "PPU=\"" + peers_.accounts()->lastTicketOf(10000001) + "\""}};
    std::set<std::string> outside;
    for (const auto& service : outsideServices()) outside.insert(service.path);
    // Their bodies are bytes: pictures, chat files, compressed log reports.
    const std::set<std::string> uploads = {"/", "/upload", "/voiceupload", "/logreport/batup"};
    std::vector<std::string> served;
    size_t asked = 0;
    for (const auto& request : tessel::AppRequests::all()) {
        std::string path = request.sent ? request.sent : request.named;
        std::string base = settings_.address(request.key);
        if (base.empty() && tessel::Settings::isCircleKey(request.key))
            base = settings_.circleBase(request.key);
        if (outside.count(request.named) || path.find("PICTURE") != std::string::npos || base.empty())
            continue;
        auto client = localPeerClient(base);
        const bool post = std::string(request.method) == "POST";
        const std::string route = std::string(request.method) + " " + request.key + " " + path;
        auto expectRefused = [&](const httplib::Result& reply, const std::string& reason) {
            ++asked;
            if (!reply || reply->status != 400 || reply->body != reason)
                served.push_back(route + ": " + (reply ? std::to_string(reply->status) + " " + printable(reply->body.substr(0, 120))
                                                       : std::string("no reply")));
        };
        const std::string form = "application/x-www-form-urlencoded";
        // The circle post of a local program: a NUL, an escape sequence and a direction override.
        for (const auto& [bad, why] : {std::pair<std::string, std::string>{"content=ok%FF%FEend", "is not UTF-8 text"},
                                       {"content=nul%00esc%1B%5B31mred%E2%80%AEolleh", "holds a control character"}}) {
            expectRefused(post ? client->Post(path + "?" + bad, cookie, "", form) : client->Get(path + "?" + bad, cookie),
                          "the query's \"content\" " + why);
            if (post && !uploads.count(path))
                expectRefused(client->Post(path, cookie, bad, form), "the form's \"content\" " + why);
        }
        httplib::Headers badHost = cookie;
        badHost.emplace("Host", "127.0.0.1\xff\xfe");
        expectRefused(post ? client->Post(path, badHost, "", form) : client->Get(path, badHost),
                      "a header's value is not UTF-8 text");
    }
    EXPECT_GT(asked, 400u);
    std::string list;
    for (const auto& line : served)
        list += "\n  " + line;
    EXPECT_TRUE(served.empty()) << "handed text that is not UTF-8 to a handler:" << list;

    const std::string web = settings_.address("web_api");
    auto client = localPeerClient(web);
    auto posted = client->Get("/tqjob/dynamic/publishstates?content=" + std::string("ok%E4%B8%AD"), cookie);
    ASSERT_TRUE(posted);
    EXPECT_EQ(posted->status, 200);
    EXPECT_NE(posted->body.find("stateid"), std::string::npos) << posted->body;
    auto circle = client->Get("/tqjob/dynamic/getcirclelist?pagenum=1", cookie);
    ASSERT_TRUE(circle);
    EXPECT_NE(circle->body.find("ok中"), std::string::npos) << circle->body.substr(0, 300);
    for (const char* path : {"/doduzor/forwarding/getcompanyinfo2", "/doduzor/forwarding/getjoblist"}) {
        auto shown = client->Get(path, cookie);
        ASSERT_TRUE(shown) << path;
        EXPECT_EQ(shown->status, 200) << path << " " << shown->body.substr(0, 200);
    }
}

// The path and query of an address the peers gave ("http://127.0.0.1:PORT/resume/1.html" ->
// "/resume/1.html").
std::string pathOf(const std::string& address)
{
    const size_t host = address.find("://");
    const size_t path = host == std::string::npos ? std::string::npos : address.find('/', host + 3);
    return path == std::string::npos ? std::string() : address.substr(path);
}

// What the peers handed out is served at every later start: the page of a resume message
// (李晓梅) after a restart, a download of her made then is listed among the account's
// downloads, and the recommendation's short address of a post, asked in one run, leads to the
// post's page in the next, on the peer's own address and port.
TEST_F(LocalRunTest, WhatThePeersHandedOutIsServedAtEveryLaterStart)
{
    ASSERT_TRUE(logInAs("demo", "demo1234"));
    auto cookie = [this] {
        return httplib::Headers{{"Cookie", "PPU=\"" + peers_.accounts()->lastTicketOf(10000001) + "\""}};
    };
    auto web = localPeerClient(settings_.address("web_api"));
    auto listed = web->Get("/doduzor/forwarding/messageresumelist", cookie());
    ASSERT_TRUE(listed);
    const nlohmann::json messages = nlohmann::json::parse(listed->body, nullptr, false);
    std::string page;
    for (const auto& row : messages.value("respData", nlohmann::json::array()))
        if (row.value("name", "") == "李晓梅") page = row.value("url", "");
    ASSERT_FALSE(page.empty()) << listed->body.substr(0, 400);
    auto posts = web->Get("/comm/getpostlist?pageNum=1&pageSize=10", cookie());
    ASSERT_TRUE(posts);
    const nlohmann::json postList = nlohmann::json::parse(posts->body, nullptr, false);
    ASSERT_TRUE(postList.contains("respData") && postList["respData"].is_array() && !postList["respData"].empty())
        << posts->body.substr(0, 400);
    const nlohmann::json post = postList["respData"][0];
    const std::string postUrl = post.value("postUrl", "");
    EXPECT_EQ(postUrl.rfind(settings_.address("web_api") + "/post/", 0), 0u) << postUrl;
    auto shortened = web->Get("/comm/getshorturl?url=" + httplib::detail::encode_query_param(postUrl), cookie());
    ASSERT_TRUE(shortened);
    const std::string shortUrl = nlohmann::json::parse(shortened->body, nullptr, false)["respData"].value("shorturl", "");
    EXPECT_EQ(shortUrl.rfind(settings_.address("web_api") + "/s/", 0), 0u) << shortened->body;
    restartPeers();
    ASSERT_TRUE(logInAs("demo", "demo1234"));
    auto site = localPeerClient(settings_.address("resume_site"));
    auto shown = site->Get(pathOf(page));
    ASSERT_TRUE(shown);
    EXPECT_EQ(shown->status, 200) << page;
    EXPECT_NE(shown->body.find("李晓梅"), std::string::npos) << shown->body;

    web = localPeerClient(settings_.address("web_api"));
    auto downloaded = web->Post("/doduzor/downloadresumewithcheck", cookie(),
                                "rid=8101&key=" + peer::md5Hex(std::string("10000001") + JobRequestKey::kDefaultWord),
                                "application/x-www-form-urlencoded");
    ASSERT_TRUE(downloaded);
    EXPECT_NE(downloaded->body.find("简历下载成功"), std::string::npos) << downloaded->body;
    auto downloads = web->Get("/doduzor/forwarding/resumelist?type=1&pid=0&p=1&ps=30", cookie());
    ASSERT_TRUE(downloads);
    EXPECT_NE(downloads->body.find("李晓梅"), std::string::npos) << downloads->body.substr(0, 600);

    auto opened = web->Get(pathOf(shortUrl));
    ASSERT_TRUE(opened);
    EXPECT_EQ(opened->status, 302) << shortUrl;
    EXPECT_EQ(opened->get_header_value("Location"), postUrl);
    auto postPage = web->Get(pathOf(postUrl));
    ASSERT_TRUE(postPage);
    EXPECT_EQ(postPage->status, 200) << postUrl;
    EXPECT_NE(postPage->body.find(post.value("title", "(none)")), std::string::npos) << postPage->body;
}

// The pages and pictures the peers serve by the shape of their address are served only under the
// exact names the peers gave them: a name in other case, with a slash or a segment more, a
// leading zero or a name never given is answered 404 and named as not served.
TEST_F(LocalRunTest, AddressesServedByShapeServeOnlyTheNamesThePeersGave)
{
    ASSERT_TRUE(logInAs("demo", "demo1234"));
    const httplib::Headers cookie = {{"Cookie", "PPU=\"" + peers_.accounts()->lastTicketOf(10000001) + "\""}};
    auto web = localPeerClient(settings_.address("web_api"));
    ASSERT_TRUE(web->Get("/doduzor/forwarding/messageresumelist", cookie));
    struct Near {
        const char* key;  // the setting whose peer serves it
        std::string given;
        std::vector<std::string> near;
    } const names[] = {
        {"resume_site", "/resume/8101.html",
         {"/resume/8101.HTML", "/resume/08101.html", "/resume/8101.html/", "/resume/8101.htm", "/resume//8101.html",
          "/resume/8101.html.html", "/RESUME/8101.html", "/resume/999999.html"}},
        {"share_info", "/waitload/10000001/1002",
         {"/waitload/10000001/1002/", "/waitload/010000001/1002", "/waitload/10000001/1002/x", "/waitload/10000001//1002",
          "/waitload/10000001/1003", "/waitload/99999999/1002"}},
        {"web_api", "/post/30001.html",
         {"/post/30001.HTML", "/post/030001.html", "/post/30001.html/", "/post/9999.html", "/post/1001.html"}},
        {"web_api", "/s/30001", {"/s/30001/", "/s/030001", "/s/9999", "/S/30001", "/s/1001"}},
        {"web_api", "/pic/1.png", {"/pic/1.PNG", "/pic/01.png", "/pic/1.png/", "/pic/3.png", "/pic/1.jpg"}},
    };
    for (const auto& name : names) {
        auto client = localPeerClient(settings_.address(name.key));
        auto given = client->Get(name.given, cookie);
        ASSERT_TRUE(given) << name.given;
        EXPECT_LT(given->status, 400) << name.given;
        for (const auto& near : name.near) {
            auto got = client->Get(near, cookie);
            ASSERT_TRUE(got) << near;
            EXPECT_EQ(got->status, 404) << near << " served as " << name.given;
        }
    }
}

// Data a server would give, as the peers answer the app's requests: the map names a business area
// for every district of the other cities it knows, which the district's area list offers; the fast-hire candidates'
// sexes fit their names; the hub's free invitations are the ones an invitation spends, at a later
// start too; a new account's circle post names no company it lacks, and the circle's entry is the
// city, district and business area of the account's company.
TEST_F(LocalRunTest, ThePeersGiveTheDataAServerWould)
{
    auto parse = [](const httplib::Result& got) {
        return got && got->status == 200 ? nlohmann::json::parse(got->body, nullptr, false) : nlohmann::json();
    };
    auto inner = [&parse](const httplib::Result& got) {
        const auto outer = parse(got);
        return outer.is_object() && outer.contains("respData") && outer["respData"].is_string()
                   ? nlohmann::json::parse(outer["respData"].get<std::string>(), nullptr, false)
                   : outer;
    };
    auto web = localPeerClient(settings_.address("web_api"));
    auto map = localPeerClient(settings_.address("map"));
    for (const char* city : {"1", "2", "79", "8", "122"}) {
        const auto districts = inner(web->Get(std::string("/doduzor/forwardingnologin/targetarea?cid=") + city));
        ASSERT_TRUE(districts.contains("result") && districts["result"].size() > 1) << city << " " << districts.dump();
        for (const auto& district : districts["result"]) {
            // Beijing answers its one place wherever in the city; another city the place nearest.
            if (district["districtid"] == 0 || std::string(city) == "1") continue;
            const auto areas = inner(web->Get("/doduzor/forwardingnologin/targetarea?cid=" + district["districtid"].dump()));
            ASSERT_TRUE(areas.contains("result") && areas["result"].size() > 1) << district.dump() << " has no business area";
            const auto& area = areas["result"][1];
            char path[128];
            std::snprintf(path, sizeof path, "/api/map/zbForTess/%f/%f/", area["longitude"].get<double>(),
                          area["latitude"].get<double>());
            const auto named = parse(map->Get(path));
            ASSERT_TRUE(named.is_object() && named["result"].contains("buss")) << path << " " << named.dump();
            EXPECT_EQ(named["result"]["area"][2], district["districtname"]) << path;
            EXPECT_EQ(named["result"]["buss"][0], area["districtid"].dump()) << path << " " << named.dump();
        }
    }

    ASSERT_TRUE(logInAs("demo", "demo1234"));
    httplib::Headers cookie = {{"Cookie", "PPU=\"" + peers_.accounts()->lastTicketOf(10000001) + "\""}};
    auto fastHire = localPeerClient(settings_.address("fast_hire"));
    const auto candidates = parse(fastHire->Get("/getinterviewerlist?page=1&pagesize=100", cookie));
    ASSERT_TRUE(candidates.contains("resdata") || candidates.dump().find("resdata") != std::string::npos) << candidates.dump();
    const auto rows = candidates.contains("resdata") ? candidates["resdata"] : candidates["result"]["resdata"];
    ASSERT_FALSE(rows.empty()) << candidates.dump();
    const std::set<std::string> womens = {"芳", "娜", "敏", "静", "艳", "娟", "丽"};
    for (const auto& row : rows) {
        const std::string name = row["name"].get<std::string>();
        EXPECT_EQ(row["sex"].get<int>(), womens.count(name.substr(3)) ? 2 : 1) << row.dump();
    }

    // An invitation from a resume's page spends one of the free invitations the hub counts.
    auto invites = [&] { return parse(web->Get("/doduzor/forwarding/loadflags", cookie))["respData"]["invitenum"]; };
    const auto before = invites();
    ASSERT_TRUE(before.is_number_integer()) << before.dump();
    auto invited = web->Post("/doduzor/forwarding/pushresume", cookie, "rid=50014&ruid=40000002",
                             "application/x-www-form-urlencoded");
    ASSERT_TRUE(invited);
    ASSERT_NE(invited->body.find("leftnum"), std::string::npos) << invited->body;
    EXPECT_EQ(invites(), before.get<int>() - 1);
    restartPeers();
    ASSERT_TRUE(logInAs("demo", "demo1234"));
    cookie = {{"Cookie", "PPU=\"" + peers_.accounts()->lastTicketOf(10000001) + "\""}};
    web = localPeerClient(settings_.address("web_api"));
    EXPECT_EQ(invites(), before.get<int>() - 1) << "at a later start";

    // A new account's post names no company; once its company is in Shanghai, so is its circle.
    const std::string phone = "13912345671";
    IMRegisterProxy registration;
    ASSERT_TRUE(await([&](auto block) {
        registration.registerAccountPasswordVcodeRespBlock(phone, "new-pw-1357", "246810", block);
    }).second);
    ASSERT_TRUE(logInAs(phone.c_str(), "new-pw-1357"));
    const uint64_t uid = peers_.accounts()->uidOf(phone).value_or(0);
    cookie = {{"Cookie", "PPU=\"" + peers_.accounts()->lastTicketOf(uid) + "\""}};
    ASSERT_TRUE(web->Get("/tqjob/dynamic/publishstates?content=" + httplib::detail::encode_query_param("招聘服务员"), cookie));
    const auto mine = inner(web->Get("/tqjob/dynamic/getcirclelist?pagenum=1&type=1", cookie));
    ASSERT_NE(mine.dump().find("招聘服务员"), std::string::npos) << mine.dump().substr(0, 400);
    EXPECT_EQ(mine.dump().find("我的公司"), std::string::npos) << mine.dump().substr(0, 400);
    const auto minePosts = mine.contains("result") && mine["result"].is_object() ? mine["result"].value("data", nlohmann::json::array())
                                                                                : nlohmann::json::array();
    ASSERT_FALSE(minePosts.empty()) << mine.dump().substr(0, 400);
    for (const auto& post : minePosts)
        EXPECT_EQ(post.value("comyname", "(none)"), "") << post.dump();
    ASSERT_TRUE(web->Post("/doduzor/forwarding/setcominfo", cookie, "cityid=2&localid=1203&sqid=120301&address=x",
                          "application/x-www-form-urlencoded"));
    const auto entry = inner(web->Get("/tqjob/dynamic/getcircleentry", cookie));
    const auto& circle = entry.contains("result") ? entry["result"] : entry;
    EXPECT_EQ(circle.value("circlename", ""), "上海餐饮招聘圈") << entry.dump();
    EXPECT_EQ(circle.value("city", "") + "-" + circle.value("area", "") + "-" + circle.value("buss", ""), "上海-静安-南京西路")
        << entry.dump();
}

// A store file that cannot be written is told at the start; the peers serve what it holds, and a
// change they cannot keep reaches the app as a failure, never as saved.
TEST_F(LocalRunTest, AStoreThatCannotBeWrittenIsToldAndAChangeItCannotKeepFailsInTheApp)
{
    peers_.stop();
    const fs::path file = fs::path(home_) / tessel::LocalPeers::kStoreFile;
    ASSERT_TRUE(fs::exists(file));
    fs::permissions(file, fs::perms::owner_read);
    {
        FileModesObeyed obeyed;
        restartPeers();
    }
    fs::permissions(file, fs::perms::owner_read | fs::perms::owner_write);
    ASSERT_EQ(peers_.notices().size(), 1u);
    EXPECT_NE(peers_.notices().front().find(file.string() + " cannot be written (the file is read-only)"),
              std::string::npos)
        << peers_.notices().front();
    ASSERT_TRUE(logInAs("demo", "demo1234"));

    struct Told : JobCompanyDelegate {
        std::optional<bool> updated;
        fd::Value said;
        void reqCompanyUpdateError(bool success, const fd::Value& value) override
        {
            updated = success;
            said = value;
        }
    };
    auto told = std::make_shared<Told>();
    auto proxy = std::make_shared<JobCompanyProxy>();
    proxy->delegate = told;
    IMCompanyModel company;
    company.contast = std::string("王经理");
    proxy->reqUpdateCompanyInfo(company);
    ASSERT_TRUE(waitFor([&] { return told->updated.has_value(); }));
    EXPECT_FALSE(*told->updated) << told->said;

    IMRegisterProxy registration;
    auto registered = await([&](auto block) {
        registration.registerAccountPasswordVcodeRespBlock("13912345670", "pw-1357", "246810", block);
    });
    EXPECT_FALSE(registered.second) << registered.first;
    // Nothing of it stays: the phone is not taken, and it logs in as nobody.
    auto again = await([&](auto block) {
        registration.registerAccountPasswordVcodeRespBlock("13912345670", "pw-1357", "246810", block);
    });
    EXPECT_FALSE(again.second);
    EXPECT_NE(again.first, "该手机号已注册");
    auto& login = IMLoginProxy::shareInstance();
    login.resetForTesting();
    login.userLoginPasswordCategoryRememberFlag("13912345670", "pw-1357", 4, true);
    ASSERT_TRUE(waitFor([&] { return login.currentStatus != IMLoginProxy::kStatusLoggingIn; }));
    EXPECT_NE(login.currentStatus, IMLoginProxy::kStatusLoggedIn);
}

// A route that changes a record other accounts can reach (a circle post is in everyone's feed)
// refuses another account's ticket and leaves the record as it was; the owner's own ticket changes
// it. (The other routes that change a record find it among the ticket's account's own.)
TEST_F(LocalRunTest, ARouteThatChangesARecordRefusesAnotherAccountsTicket)
{
    auto ticketOf = [&](const char* account, const char* password, uint64_t uid) {
        auto& login = IMLoginProxy::shareInstance();
        login.resetForTesting();
        login.userLoginPasswordCategoryRememberFlag(account, password, 4, true);
        EXPECT_TRUE(waitFor([&] { return login.currentStatus == IMLoginProxy::kStatusLoggedIn; }));
        return httplib::Headers{{"Cookie", "PPU=\"" + peers_.accounts()->lastTicketOf(uid) + "\""}};
    };
    const auto shop = ticketOf("shop", "shop1234", tessel::LocalPeers::kShopUid);
    const auto demo = ticketOf("demo", "demo1234", 10000001);
    auto web = localPeerClient(settings_.address("web_api"));
    // The reply's inner record: "resultcode", "result".
    auto json = [](const httplib::Result& reply) {
        const auto outer = reply ? nlohmann::json::parse(reply->body, nullptr, false) : nlohmann::json();
        if (!outer.is_object() || !outer.contains("respData") || !outer["respData"].is_string()) return nlohmann::json();
        return nlohmann::json::parse(outer["respData"].get<std::string>(), nullptr, false);
    };
    // One of demo's own posts.
    const auto mine = json(web->Get("/tqjob/dynamic/getcirclelist?type=1&mode=1&sortid=0&size=20", demo));
    ASSERT_TRUE(mine.is_object()) << mine.dump();
    std::string post;
    for (const auto& entry : mine.value("result", nlohmann::json::object()).value("data", nlohmann::json::array()))
        if (entry.value("userid", "") == "10000001" && post.empty()) post = entry.value("stateid", "");
    ASSERT_FALSE(post.empty()) << mine.dump();
    auto exists = [&] {
        const auto details = json(web->Get("/tqjob/dynamic/getstatedetails?stateid=" + post, demo));
        return details.value("result", nlohmann::json::object()).value("isexist", true);
    };

    struct Case {
        const char* route;
        const std::string path;
        std::function<bool()> unchanged;
    } cases[] = {
        {"deletestates", "/tqjob/dynamic/deletestates?stateid=" + post, exists},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.route);
        const auto refused = json(web->Get(c.path, shop));
        EXPECT_NE(refused.value("resultcode", 0), 0) << refused.dump();
        EXPECT_TRUE(c.unchanged()) << "changed by another account's ticket";
        const auto done = json(web->Get(c.path, demo));
        EXPECT_EQ(done.value("resultcode", -1), 0) << done.dump();
        EXPECT_FALSE(c.unchanged()) << "the owner's own ticket changes it";
    }
}

// The messaging peer answers a login on the connection only as the account it proves, to any
// local program: the account's own password (a sample account's, or a registered one's kept as a
// digest), or a ticket the passport issued to it, in the ticket field as the token-app and social
// logins send it or in the cookie field. A made-up ticket, another account's, a wrong password, an
// unknown account and a login with nothing are refused with their codes, answered as nobody, and
// bring none of the account's kept messages.
TEST_F(LocalRunTest, TheMessagingPeerAnswersALoginOnlyAsTheAccountItProves)
{
    const std::string phone = "13912345677", phonePassword = "kept-pw-1357";
    IMRegisterProxy registration;
    ASSERT_TRUE(await([&](auto block) {
        registration.registerAccountPasswordVcodeRespBlock(phone, phonePassword, "246810", block);
    }).second);
    restartPeers();  // the registered account's password is now known by its digest alone
    auto logIn = [&](const char* account, const char* password) {
        auto& login = IMLoginProxy::shareInstance();
        login.resetForTesting();
        login.userLoginPasswordCategoryRememberFlag(account, password, 4, true);
        return waitFor([&] { return login.currentStatus == IMLoginProxy::kStatusLoggedIn; });
    };
    const uint64_t demo = 10000001, shop = tessel::LocalPeers::kShopUid, registered = 10000002;
    ASSERT_TRUE(logIn("shop", "shop1234"));
    const std::string shopTicket = peers_.accounts()->lastTicketOf(shop);
    ASSERT_TRUE(logIn("demo", "demo1234"));
    const std::string demoTicket = peers_.accounts()->lastTicketOf(demo);
    ASSERT_NE(shopTicket.find("&TK="), std::string::npos) << shopTicket;
    ASSERT_NE(demoTicket.find("&TK="), std::string::npos) << demoTicket;
    const std::string shopToken = shopTicket.substr(shopTicket.find("&TK="));
    ASSERT_GT(peers_.messagingPort(), 0);

    struct Case {
        std::string what, account, password, cookie, ticket;
        uint32_t code;
        uint64_t uid;
        std::string name;
    };
    const Case cases[] = {
        {"demo's password", "demo", "demo1234", "", "", 200000, demo, "demo"},
        {"shop's password", "shop", "shop1234", "", "", 200000, shop, "shop"},
        {"a registered account's password", phone, phonePassword, "", "", 200000, registered, phone},
        {"another account's password", "demo", "shop1234", "", "", 401011, 0, ""},
        {"a registered account's wrong password", phone, "kept-pw-1358", "", "", 401011, 0, ""},
        {"no password", "demo", "", "", "", 401011, 0, ""},
        {"an account not known", "nobody", "demo1234", "", "", 401012, 0, ""},
        {"demo's ticket as the app sends it", "", "", "", "PPU=\"" + demoTicket + "\";", 200000, demo, "demo"},
        {"demo's bare ticket", "", "", "", demoTicket, 200000, demo, "demo"},
        {"shop's ticket", "", "", "", "PPU=\"" + shopTicket + "\"", 200000, shop, "shop"},
        {"demo's ticket in the cookie", "", "", "PPU=\"" + demoTicket + "\"", "", 200000, demo, "demo"},
        {"a bare id", "", "", "", "UID=10000001", 401017, 0, ""},
        {"a counted ticket", "", "", "", "PPU=\"UID=10000001&TK=t1\"", 401017, 0, ""},
        {"a ticket of zero bits", "", "", "", "PPU=\"UID=10000001&TK=" + std::string(32, '0') + "\"", 401017, 0, ""},
        {"shop's token under demo's id", "", "", "", "PPU=\"UID=10000001" + shopToken + "\"", 401017, 0, ""},
        {"demo's ticket lengthened", "", "", "", "PPU=\"" + demoTicket + "0\"", 401017, 0, ""},
        {"a made-up cookie", "", "", "PPU=\"UID=10000001&TK=t1\"", "", 401013, 0, ""},
        {"a bare id in the cookie", "", "", "UID=10000001", "", 401013, 0, ""},
        {"nothing", "", "", "", "", 401018, 0, ""},
    };
    auto loginPacket = [](const std::string& account, const std::string& password, const std::string& cookie,
                          const std::string& ticket) {
        CUserLoginReq body;
        if (!account.empty()) {
            body.set_username(account);
            body.set_passwd(password);
        }
        if (!cookie.empty()) body.set_cookie(cookie);
        if (!ticket.empty()) body.set_ppu(ticket);
        body.set_client_version("1.0");
        body.set_status(1);
        body.set_session_timeout(259200);
        return peer_connection::PeerClient::request("user", "login", 1, body.SerializeAsString(), 4);
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        peer_connection::PeerClient client(peers_.messagingPort());
        ASSERT_TRUE(client.connected());
        ASSERT_TRUE(client.send(loginPacket(c.account, c.password, c.cookie, c.ticket)));
        CProtocolServerResp reply;
        ASSERT_TRUE(client.readEnvelope(reply));
        EXPECT_EQ(reply.code(), c.code);
        CUserLoginResp answered;
        ASSERT_TRUE(answered.ParseFromString(reply.protocol_content()));
        EXPECT_EQ(answered.uid(), c.uid);
        EXPECT_EQ(answered.username(), c.name);
    }

    // "notice" has a kept message waiting: a refused login fetches nothing, its own login brings it.
    peer_connection::PeerClient client(peers_.messagingPort());
    ASSERT_TRUE(client.connected());
    auto fetched = [&] {
        CProtocolServerResp reply;
        CMsgGetOfflineMsgResp page;
        EXPECT_TRUE(client.send(peer_connection::PeerClient::request("msg", "get_offline_msg", 2, "")));
        EXPECT_TRUE(client.readEnvelope(reply) && page.ParseFromString(reply.protocol_content()));
        return page.msgs_size();
    };
    CProtocolServerResp reply;
    ASSERT_TRUE(client.send(loginPacket("notice", "demo1234", "", "")));
    ASSERT_TRUE(client.readEnvelope(reply));
    EXPECT_EQ(reply.code(), 401011u);
    EXPECT_EQ(fetched(), 0);
    ASSERT_TRUE(client.send(loginPacket("", "", "", "PPU=\"UID=" + std::to_string(tessel::LocalPeers::kNoticeUid) + "&TK=t1\"")));
    ASSERT_TRUE(client.readEnvelope(reply));
    EXPECT_EQ(reply.code(), 401017u);
    EXPECT_EQ(fetched(), 0);
    ASSERT_TRUE(client.send(loginPacket("notice", "notice1234", "", "")));
    ASSERT_TRUE(client.readEnvelope(reply));
    EXPECT_EQ(reply.code(), 200000u);
    EXPECT_EQ(fetched(), 1);
}

// What a person sees: a token-app login whose ticket the passport did not issue ends with "登录已
// 失效，请重新登录", and one with the ticket it issued logs in as its account.
TEST_F(LocalRunTest, ATokenAppLoginWithATicketNotIssuedEndsWithItsText)
{
    struct Failures : IMLoginProxyDelegate {
        std::vector<std::pair<std::string, int64_t>> seen;
        void loginRespFailed(int64_t, const std::string& message, int64_t refusal) override
        {
            seen.emplace_back(message, refusal);
        }
    };
    auto& login = IMLoginProxy::shareInstance();
    login.resetForTesting();
    login.userLoginPasswordCategoryRememberFlag("demo", "demo1234", 4, true);
    ASSERT_TRUE(waitFor([&] { return login.currentStatus == IMLoginProxy::kStatusLoggedIn; }));
    const std::string demoTicket = peers_.accounts()->lastTicketOf(10000001);

    auto failures = std::make_shared<Failures>();
    login.resetForTesting();
    login.delegate = failures;
    login.userVRNLoginUidUserName("PPU=\"UID=10000001&TK=t1\"", "10000001", "demo");
    ASSERT_TRUE(waitFor([&] { return !failures->seen.empty(); }));
    EXPECT_EQ(failures->seen[0].first, "登录已失效，请重新登录");
    EXPECT_EQ(failures->seen[0].second, 401017);
    EXPECT_NE(login.currentStatus, IMLoginProxy::kStatusLoggedIn);

    login.resetForTesting();
    failures->seen.clear();
    login.delegate = failures;
    login.userVRNLoginUidUserName("PPU=\"" + demoTicket + "\"", "10000001", "demo");
    ASSERT_TRUE(waitFor([&] { return login.currentStatus == IMLoginProxy::kStatusLoggedIn; }));
    EXPECT_TRUE(failures->seen.empty());
    EXPECT_EQ(IMMemMgr::sharedInstance().uid_64(), 10000001);
}

// demo's second position starts on top in every record of it: its paid-service state and its
// placement; a cancel shows in the state, and the next start of the peers on the home keeps both.
TEST_F(LocalRunTest, TheTopPositionHasItsPlacementAndACancelShowsInItsState)
{
    auto& login = IMLoginProxy::shareInstance();
    auto logIn = [&] {
        login.resetForTesting();
        login.userLoginPasswordCategoryRememberFlag("demo", "demo1234", 4, true);
        return waitFor([&] { return login.currentStatus == IMLoginProxy::kStatusLoggedIn; });
    };
    ASSERT_TRUE(logIn());
    auto onTop = [&] {
        const std::string web = ServiceHosts::shared().webApiHost();
        const fd::Value reply = ask("GET", web + "/business/getstate", fd::Value{{"infoid", "30002"}});
        return reply["respData"]["bizstate"].value("istop", -1);
    };
    auto placementCode = [&] {
        const std::string web = ServiceHosts::shared().webApiHost();
        return ask("GET", web + "/business/top/getinfo", fd::Value{{"infoid", "30002"}, {"stateId", "0"}});
    };
    EXPECT_EQ(onTop(), 1);
    const fd::Value placement = placementCode();
    EXPECT_EQ(placement.value("respCode", -1), 0) << placement.dump();
    EXPECT_EQ(placement["respData"].value("toptype", -1), 0);
    const fd::Value cancelled = ask("POST", ServiceHosts::shared().webApiHost() + "/business/top/canceltop",
                                    fd::Value{{"infoId", "30002"}, {"topType", "0"}});
    EXPECT_EQ(cancelled.value("respCode", -1), 0) << cancelled.dump();
    EXPECT_EQ(onTop(), 0);
    // A post that is not one of demo's positions is unknown to both promotion services.
    const std::string web = ServiceHosts::shared().webApiHost();
    for (const char* path : {"/business/top/getinfo", "/business/advt/getentry/"}) {
        const fd::Value other = ask("GET", web + path, fd::Value{{"infoid", "59999"}, {"stateId", "-1"}});
        EXPECT_EQ(other.value("respCode", -1), 1) << path << " " << other.dump();
        EXPECT_EQ(other.value("errMsg", std::string()), "该信息不存在") << path;
    }

    restartPeers();
    ASSERT_TRUE(logIn());
    EXPECT_EQ(onTop(), 0);
    const fd::Value gone = placementCode();
    EXPECT_EQ(gone.value("respCode", -1), 1) << gone.dump();
}

// demo's publications and positions are one list: demo starts with a last publication (its
// vacancy on show, where it was published), and a vacancy published now goes first among its
// positions and is the last publication, with the place and welfare it was published with.
TEST_F(LocalRunTest, APublishedVacancyJoinsThePositionsAndIsTheLastPublication)
{
    auto& login = IMLoginProxy::shareInstance();
    login.resetForTesting();
    login.userLoginPasswordCategoryRememberFlag("demo", "demo1234", 4, true);
    ASSERT_TRUE(waitFor([&] { return login.currentStatus == IMLoginProxy::kStatusLoggedIn; }));
    const std::string web = ServiceHosts::shared().webApiHost();
    // The "result" of a reply whose respData is a JSON text.
    auto resultOf = [](const fd::Value& reply) {
        const fd::Value data = reply.is_object() ? reply.value("respData", fd::Value()) : fd::Value();
        const fd::Value inner = data.is_string() ? fd::Value::parse(data.get<std::string>(), nullptr, false) : data;
        return inner.is_object() ? inner.value("result", fd::Value()) : fd::Value();
    };
    auto text = [](const fd::Value& record, const char* key) {
        return record.is_object() && record.contains(key) && record.at(key).is_string() ? record.at(key).get<std::string>()
                                                                                        : std::string();
    };
    auto lastPublication = [&] {
        return resultOf(ask("POST", web + "/doduzor/forwarding/batchpublishaddress", fd::Value::object()));
    };
    auto positions = [&] {
        return resultOf(ask("GET", web + "/doduzor/forwarding/getjoblist", fd::Value{{"p", "1"}, {"ps", "20"}}));
    };

    const fd::Value before = lastPublication();
    EXPECT_EQ(text(before, "cityid"), "1") << before.dump();
    EXPECT_EQ(text(before, "address"), "北京市海淀区中关村大街1号") << before.dump();
    ASSERT_EQ(positions().size(), 7u);

    const fd::Value published = ask(
        "POST", ServiceHosts::shared().recruitPublishHost() + "/tessel/categorypublish",
        fd::Value{{"jobname", "店长"},          {"title", "店长"},       {"salaryid", "5"},
                  {"salarystring", "5000-8000元"}, {"cityid", "1"},        {"localid", "1142"},
                  {"circleid", "114202"},       {"address", "北京市朝阳区三里屯路19号"}, {"latitude", "39.9334"},
                  {"longitude", "116.4551"},   {"welfareid", "1|3"},     {"welfarestring", "五险一金|包吃"}});
    const std::string jobid = text(published.is_object() ? published.value("result", fd::Value()) : fd::Value(), "Jobid");
    ASSERT_FALSE(jobid.empty()) << published.dump();

    const fd::Value listed = positions();
    ASSERT_EQ(listed.size(), 8u) << listed.dump();
    EXPECT_EQ(text(listed[0], "jobid"), jobid);
    EXPECT_EQ(text(listed[0], "jobtitle"), "店长");
    EXPECT_EQ(text(listed[0], "jobStateStr"), "招聘中");
    EXPECT_EQ(text(listed[0], "sal"), "5000-8000");
    EXPECT_EQ(text(listed[1], "jobid"), "30001");
    const fd::Value after = lastPublication();
    for (const auto& [key, value] : std::vector<std::pair<const char*, const char*>>{
             {"cityid", "1"}, {"localid", "1142"}, {"sqid", "114202"}, {"address", "北京市朝阳区三里屯路19号"},
             {"latitude", "39.9334"}, {"welfareid", "1|3"}, {"welfarestring", "五险一金|包吃"}})
        EXPECT_EQ(text(after, key), value) << key << " " << after.dump();

    // A modification shows in the list too.
    const fd::Value modified =
        ask("POST", ServiceHosts::shared().recruitPublishHost() + "/tessel/commonmodify",
            fd::Value{{"infoid", jobid}, {"jobname", "店长助理"}, {"salarystring", "6000-9000元"}});
    ASSERT_TRUE(modified.is_object()) << modified.dump();
    const fd::Value relisted = positions();
    ASSERT_EQ(relisted.size(), 8u) << relisted.dump();
    EXPECT_EQ(text(relisted[0], "jobid"), jobid);
    EXPECT_EQ(text(relisted[0], "jobtitle"), "店长助理");
    EXPECT_EQ(text(relisted[0], "sal"), "6000-9000");

    // A vacancy is listed with the experience, the district and the salary it was published with,
    // its salary once whichever unit the form gave it.
    const fd::Value another = ask(
        "POST", ServiceHosts::shared().recruitPublishHost() + "/tessel/categorypublish",
        fd::Value{{"jobname", "收银员"}, {"title", "收银员"}, {"salaryid", "4"}, {"salarystring", "3000-5000元/月"},
                  {"experienceid", "2"}, {"experience", "1年以下"}, {"cityid", "2"}, {"localid", "1201"},
                  {"address", "上海市浦东新区世纪大道100号"}, {"latitude", "31.2397"}, {"longitude", "121.4998"}});
    ASSERT_FALSE(text(another.is_object() ? another.value("result", fd::Value()) : fd::Value(), "Jobid").empty())
        << another.dump();
    const fd::Value newest = positions();
    ASSERT_EQ(newest.size(), 9u) << newest.dump();
    EXPECT_EQ(text(newest[0], "jobtitle"), "收银员");
    EXPECT_EQ(text(newest[0], "sal"), "3000-5000");
    EXPECT_EQ(text(newest[0], "years"), "1年以下");
    EXPECT_EQ(text(newest[0], "workplace"), "浦东");
    EXPECT_EQ(text(newest[1], "years"), "不限") << "店长 asked for no experience";
    EXPECT_EQ(text(newest[1], "workplace"), "朝阳");

    // A resume's invitation offers demo's own positions on show, the newest first.
    const fd::Value offered =
        resultOf(ask("GET", web + "/doduzor/forwarding/getmatchjoblist", fd::Value{{"resumeid", "50004"}}));
    ASSERT_TRUE(offered.is_object() && offered.value("jobs", fd::Value()).is_array()) << offered.dump();
    const fd::Value& jobs = offered["jobs"];
    ASSERT_FALSE(jobs.empty());
    EXPECT_EQ(jobs[0].value("jobname", std::string()), "收银员");
    EXPECT_EQ(jobs[1].value("jobname", std::string()), "店长助理");
    size_t onShow = 0;
    for (const auto& position : newest)
        if (position.value("jobstate", fd::Value(0)) != 0 && position.value("jobstate", fd::Value(0)) != 3) ++onShow;
    EXPECT_EQ(jobs.size(), onShow) << jobs.dump();

    // The search home's downloads left are the quota a download tells: demo's three.
    const fd::Value remains = resultOf(ask("GET", web + "/doduzor/forwarding/getremains", fd::Value::object()));
    EXPECT_EQ(remains.value("resumeremain", -1), 3) << remains.dump();
}

// A vacancy is kept whole over a restart: its description (and title) as published, and its
// salary as the dictionary names its level (the form sends "/月", which the edit screen adds
// itself), read back where the edit screen reads them.
TEST_F(LocalRunTest, AVacancysDescriptionIsKeptOverARestart)
{
    ASSERT_TRUE(logInAs("demo", "demo1234"));
    const std::string description = "负责门店日常管理，周末双休，月底发薪。";
    const fd::Value published = ask(
        "POST", ServiceHosts::shared().recruitPublishHost() + "/tessel/categorypublish",
        fd::Value{{"jobname", "店长"}, {"title", "店长"}, {"salaryid", "5"}, {"salarystring", "5000-8000元/月"},
                  {"cityid", "1"}, {"localid", "1142"}, {"jobcontent", description}});
    ASSERT_TRUE(published.is_object()) << published.dump();
    const fd::Value result = published.value("result", fd::Value());
    const std::string jobid = result.is_object() && result.contains("Jobid") && result["Jobid"].is_string()
                                  ? result["Jobid"].get<std::string>()
                                  : std::string();
    ASSERT_FALSE(jobid.empty()) << published.dump();
    auto kept = [&] {
        const fd::Value reply = ask("GET", ServiceHosts::shared().webApiHost() + "/doduzor/forwarding/getlastedinfo",
                                    fd::Value{{"infoid", jobid}});
        return reply.dump();
    };
    EXPECT_NE(kept().find(description), std::string::npos) << kept();
    restartPeers();
    ASSERT_TRUE(logInAs("demo", "demo1234"));
    const std::string after = kept();
    EXPECT_NE(after.find(description), std::string::npos) << after;
    EXPECT_NE(after.find("店长"), std::string::npos) << after;
    EXPECT_NE(after.find("5000-8000元"), std::string::npos) << after;
    EXPECT_EQ(after.find("元/月"), std::string::npos) << after;
}

// Resume search marks as invited only the rows an account invited: demo's sample history has
// some, store (no vacancy, no invitation yet) and a guest none.
TEST_F(LocalRunTest, SearchMarksInvitedOnlyWhatTheAccountInvited)
{
    auto invitedRows = [&](const char* base) {
        const fd::Value reply = ask("GET", ServiceHosts::shared().webApiHost() + base + "searchlist",
                                    fd::Value{{"keyword", "销售"}, {"p", "1"}, {"ps", "100"}});
        const fd::Value data = reply.is_object() ? reply.value("respData", fd::Value()) : fd::Value();
        const fd::Value inner = data.is_string() ? fd::Value::parse(data.get<std::string>(), nullptr, false) : data;
        fd::Value rows = inner.is_object() ? inner.value("result", fd::Value()) : fd::Value();
        if (rows.is_object()) rows = rows.value("data", fd::Value());
        EXPECT_TRUE(rows.is_array() && !rows.empty()) << reply.dump().substr(0, 300);
        int invited = 0;
        for (const auto& row : rows.is_array() ? rows : fd::Value::array())
            invited += row.value("isTessPushed", fd::Value(0)) == 1;
        return invited;
    };
    EXPECT_EQ(invitedRows("/doduzor/forwardingnologin/"), 0) << "a guest";
    ASSERT_TRUE(logInAs("demo", "demo1234"));
    EXPECT_GT(invitedRows("/doduzor/forwarding/"), 0) << "demo";
    ASSERT_TRUE(logInAs("store", "store1234"));
    EXPECT_EQ(invitedRows("/doduzor/forwarding/"), 0) << "store";
}

// The account optimisation follows the account's own positions: each list holds only positions
// of the account on show, a refresh dates them today and takes them off the refresh lists, and
// an account without positions has nothing to optimise.
TEST_F(LocalRunTest, OptimisationFollowsTheAccountsOwnPositions)
{
    auto resultOf = [](const fd::Value& reply) {
        const fd::Value data = reply.is_object() ? reply.value("respData", fd::Value()) : fd::Value();
        const fd::Value inner = data.is_string() ? fd::Value::parse(data.get<std::string>(), nullptr, false) : data;
        return inner.is_object() ? inner.value("result", fd::Value()) : fd::Value();
    };
    // Positions dated before today, which a refresh moves.
    restartOnAHomeFirstStartedDaysAgo(2);
    const std::string web = ServiceHosts::shared().webApiHost();
    auto items = [&](const char* type) {
        std::set<std::string> ids;
        for (const auto& item : resultOf(ask("GET", web + "/doduzor/forwarding/optimizeditems", fd::Value{{"type", type}})))
            ids.insert(item.at("id").is_string() ? item.at("id").get<std::string>() : item.at("id").dump());
        return ids;
    };
    ASSERT_TRUE(logInAs("demo", "demo1234"));
    std::map<std::string, fd::Value> own;
    for (const auto& position : resultOf(ask("GET", web + "/doduzor/forwarding/getjoblist", fd::Value{{"p", "1"}, {"ps", "100"}})))
        own[position.at("jobid").is_string() ? position.at("jobid").get<std::string>() : position.at("jobid").dump()] = position;
    ASSERT_FALSE(own.empty());
    const std::set<std::string> toRefresh = items("1");
    ASSERT_FALSE(toRefresh.empty());
    for (const char* type : {"0", "1", "2", "3"})
        for (const auto& id : items(type)) EXPECT_TRUE(own.count(id)) << "type " << type << ": " << id << " is not demo's";
    std::string ids;
    for (const auto& id : toRefresh) ids += (ids.empty() ? "" : ",") + id;
    const std::time_t refreshing = std::time(nullptr);
    const fd::Value done = ask("POST", web + "/doduzor/batchdooptimized", fd::Value{{"type", "1"}, {"ids", ids}});
    ASSERT_EQ(resultOf(done).size(), toRefresh.size()) << done.dump();
    EXPECT_TRUE(items("1").empty());
    // The refresh's day: the one it started on or the one it ended on, should midnight pass between.
    const std::time_t refreshed = std::time(nullptr);
    auto dayOf = [](std::time_t seconds) { return peer::localDateOf(int64_t(seconds) * 1000); };
    for (const auto& position : resultOf(ask("GET", web + "/doduzor/forwarding/getjoblist", fd::Value{{"p", "1"}, {"ps", "100"}}))) {
        const std::string id = position.at("jobid").is_string() ? position.at("jobid").get<std::string>() : position.at("jobid").dump();
        const std::string day = position.value("updatetime", std::string());
        if (toRefresh.count(id)) EXPECT_TRUE(day == dayOf(refreshing) || day == dayOf(refreshed)) << position.dump();
    }

    const std::string phone = "13912345673";
    IMRegisterProxy registration;
    ASSERT_TRUE(await([&](auto block) {
        registration.registerAccountPasswordVcodeRespBlock(phone, "new-pw-3579", "246810", block);
    }).second);
    ASSERT_TRUE(logInAs(phone.c_str(), "new-pw-3579"));
    for (const char* type : {"0", "1", "2", "3"}) EXPECT_TRUE(items(type).empty()) << type;
}

// A new account starts empty: the phone looks, like its other lists, hold none of the samples.
TEST_F(LocalRunTest, ANewAccountsPhoneLooksAreEmpty)
{
    const std::string phone = "13912345672";
    IMRegisterProxy registration;
    ASSERT_TRUE(await([&](auto block) {
        registration.registerAccountPasswordVcodeRespBlock(phone, "new-pw-2468", "246810", block);
    }).second);
    for (const auto& [account, password, empty] :
         std::vector<std::tuple<std::string, std::string, bool>>{{"demo", "demo1234", false}, {phone, "new-pw-2468", true}}) {
        ASSERT_TRUE(logInAs(account.c_str(), password.c_str())) << account;
        const fd::Value reply = ask("GET", ServiceHosts::shared().webApiHost() + "/doduzor/forwarding/getphonenumber",
                                    fd::Value{{"p", "1"}});
        const fd::Value data = reply.is_object() ? reply.value("respData", fd::Value()) : fd::Value();
        const fd::Value inner = data.is_string() ? fd::Value::parse(data.get<std::string>(), nullptr, false) : data;
        ASSERT_TRUE(inner.is_object() && inner.contains("result") && inner["result"].is_array()) << account << " " << reply.dump();
        EXPECT_EQ(inner["result"].empty(), empty) << account << " " << inner.dump().substr(0, 300);
    }
}

// What the peers hand out at their own addresses (a position's page) still loads after the
// peers start again on the home with settings that ask for free ports: each peer takes the port
// it had at the last start while that one is free, so the addresses the app kept stay good.
TEST_F(LocalRunTest, KeptAddressesLoadAfterARestartOnFreePortSettings)
{
    auto& login = IMLoginProxy::shareInstance();
    login.resetForTesting();
    login.userLoginPasswordCategoryRememberFlag("demo", "demo1234", 4, true);
    ASSERT_TRUE(waitFor([&] { return login.currentStatus == IMLoginProxy::kStatusLoggedIn; }));
    const fd::Value reply = ask("GET", ServiceHosts::shared().webApiHost() + "/doduzor/forwarding/getjoblist",
                                fd::Value{{"p", "1"}, {"ps", "20"}});
    const fd::Value data = reply.is_object() ? reply.value("respData", fd::Value()) : fd::Value();
    const fd::Value list = data.is_string() ? fd::Value::parse(data.get<std::string>(), nullptr, false) : fd::Value();
    ASSERT_TRUE(list.is_object() && list.value("result", fd::Value()).is_array() && !list["result"].empty())
        << reply.dump();
    const std::string page = list["result"][0].value("joburl", std::string());
    ASSERT_EQ(page.rfind(settings_.address("web_api") + "/", 0), 0u) << page;
    const tessel::Settings before = settings_;

    restartPeers();
    for (const auto& [key, address] : before.serviceAddresses())
        if (address.rfind("http", 0) == 0) EXPECT_EQ(settings_.address(key), address) << key;
    login.resetForTesting();
    login.userLoginPasswordCategoryRememberFlag("demo", "demo1234", 4, true);
    ASSERT_TRUE(waitFor([&] { return login.currentStatus == IMLoginProxy::kStatusLoggedIn; }));
    const std::string origin = tessel::LocalPeers::origin(page);
    httplib::Client client(origin);
    const auto loaded = client.Get(page.substr(origin.size()),
                                   {{"Cookie", "PPU=\"" + peers_.accounts()->lastTicketOf(10000001) + "\""}});
    ASSERT_TRUE(loaded) << page;
    EXPECT_EQ(loaded->status, 200) << page;
    EXPECT_NE(loaded->body.find("服务员"), std::string::npos) << loaded->body;
}

}  // namespace

// One position has one date and one salary on every route that names it: the position list, the
// chat's job card, the post card's information and a fast-hire publication of it (each in its
// own format). A sample position is dated the day the home was first started, at that start and
// later ones; a position refreshed or published is dated that day.
TEST_F(LocalRunTest, APositionHasOneDateAndOneSalaryOnEveryRoute)
{
    const int64_t firstStart = restartOnAHomeFirstStartedDaysAgo(3);
    const std::time_t now = std::time(nullptr);
    auto dayOf = [](std::time_t seconds) { return peer::localDateOf(int64_t(seconds) * 1000); };
    const std::string firstDay = dayOf(static_cast<std::time_t>(firstStart / 1000));
    ASSERT_NE(firstDay, dayOf(now));
    // A day from the test's start to now: a run that passes midnight may date a refresh on either.
    auto isToday = [&](const std::string& day) {
        if (day == dayOf(now) || day == dayOf(std::time(nullptr))) return ::testing::AssertionSuccess();
        return ::testing::AssertionFailure() << day << " is neither " << dayOf(now) << " nor " << dayOf(std::time(nullptr));
    };

    auto inner = [](const httplib::Result& got) {
        const auto outer = got && got->status == 200 ? nlohmann::json::parse(got->body, nullptr, false) : nlohmann::json();
        return outer.is_object() && outer.contains("respData") && outer["respData"].is_string()
                   ? nlohmann::json::parse(outer["respData"].get<std::string>(), nullptr, false)
                   : outer;
    };
    auto text = [](const nlohmann::json& record, const char* key) {
        return record.is_object() && record.contains(key) && record[key].is_string() ? record[key].get<std::string>()
                                                                                   : std::string("(none)");
    };
    struct Named {
        std::string day, salary;
    };
    httplib::Headers cookie;
    std::unique_ptr<httplib::ClientImpl> web, fastHire;
    auto logIn = [&] {
        ASSERT_TRUE(logInAs("demo", "demo1234"));
        cookie = {{"Cookie", "PPU=\"" + peers_.accounts()->lastTicketOf(10000001) + "\""}};
        web = localPeerClient(settings_.address("web_api"));
        fastHire = localPeerClient(settings_.address("fast_hire"));
    };
    // The position list's row of a position ("yyyy-mm-dd", the range without its unit).
    auto listed = [&](const std::string& jobid) {
        for (const auto& row : inner(web->Get("/doduzor/forwarding/getjoblist?p=1&ps=100", cookie)).value("result", nlohmann::json()))
            if (text(row, "jobid") == jobid) return Named{text(row, "updatetime"), text(row, "sal")};
        return Named{"(not listed)", "(not listed)"};
    };
    // The chat's job card of demo's conversation (the day as milliseconds, the range with its unit).
    auto card = [&] {
        const auto found = inner(web->Get("/doduzor/forwarding/getjobinfo?id=30001&type=1", cookie)).value("result", nlohmann::json());
        const std::string ms = text(found, "updatetime");
        const bool digits = !ms.empty() && ms.find_first_not_of("0123456789") == std::string::npos;
        return Named{digits ? dayOf(static_cast<std::time_t>(std::stoll(ms) / 1000)) : ms, text(found, "sal")};
    };
    // The sent post card's day.
    auto postCard = [&](const std::string& jobid) {
        auto got = web->Get("/misc/getpostinfo?postid=" + jobid + "&uid=10000001", cookie);
        return text(got && got->status == 200 ? nlohmann::json::parse(got->body, nullptr, false) : nlohmann::json(), "j");
    };
    // The fast-hire row of a position published there.
    auto fastRow = [&](const std::string& jobid) {
        auto got = fastHire->Get("/getjoblist", cookie);
        const auto reply = got ? nlohmann::json::parse(got->body, nullptr, false) : nlohmann::json();
        const auto jobs = reply.is_object() && reply.contains("result") ? reply["result"].value("jobs", nlohmann::json()) : nlohmann::json();
        for (const auto& row : jobs)
            if (text(row, "jobid") == jobid) return Named{text(row, "updatetime"), text(row, "sal")};
        return Named{"(not listed)", "(not listed)"};
    };

    logIn();
    for (int start = 0; start < 2; ++start) {
        SCOPED_TRACE(start == 0 ? "the first start" : "a later start");
        for (const char* sample : {"30001", "30002"}) {
            EXPECT_EQ(listed(sample).day, firstDay) << sample;
            EXPECT_EQ(postCard(sample), firstDay) << sample;
        }
        EXPECT_EQ(card().day, firstDay);
        EXPECT_EQ(card().salary, listed("30001").salary);
        if (start == 0) {
            restartPeers();
            logIn();
        }
    }

    // Refreshed: today, on each route.
    const auto refreshed = inner(web->Post("/doduzor/dooptimized", cookie, "type=0&ids=30001", "application/x-www-form-urlencoded"));
    ASSERT_EQ(refreshed.value("result", nlohmann::json()), nlohmann::json::array({30001})) << refreshed.dump();
    EXPECT_TRUE(isToday(listed("30001").day));
    EXPECT_TRUE(isToday(card().day));
    EXPECT_TRUE(isToday(postCard("30001")));
    EXPECT_EQ(listed("30002").day, firstDay);

    // Published at 5000-8000元 and given to fast hire: one day and one salary there too.
    const fd::Value published = ask(
        "POST", ServiceHosts::shared().recruitPublishHost() + "/tessel/categorypublish",
        fd::Value{{"jobname", "店长"}, {"title", "店长"}, {"salaryid", "5"}, {"salarystring", "5000-8000元"},
                  {"cityid", "1"}, {"localid", "1142"}, {"circleid", "114202"}, {"address", "北京市朝阳区三里屯路19号"},
                  {"latitude", "39.9334"}, {"longitude", "116.4551"}});
    const fd::Value result = published.is_object() ? published.value("result", fd::Value()) : fd::Value();
    const std::string jobid = result.is_object() && result.value("Jobid", fd::Value()).is_string() ? result.at("Jobid").get<std::string>() : "";
    ASSERT_FALSE(jobid.empty()) << published.dump();
    auto given = fastHire->Get("/zvpublish?jobid=" + jobid + "&ordernumber=1", cookie);
    ASSERT_TRUE(given && given->body.find("发布成功") != std::string::npos) << (given ? given->body : "no reply");
    EXPECT_TRUE(isToday(listed(jobid).day));
    EXPECT_EQ(listed(jobid).salary, "5000-8000");
    EXPECT_TRUE(isToday(postCard(jobid)));
    EXPECT_TRUE(isToday(fastRow(jobid).day));
    EXPECT_EQ(fastRow(jobid).salary, "5000-8000元");
}

// One company record per account: the hub's completeness figure is the one of the profile the
// company editor reads, for demo (complete: nature, size and welfare filled) and for shop (not
// yet), and a saved profile moves both.
// The samples of the accounts carry times from the home's first start (the moment its store was
// first made, kept in it) to now, never before it and never later, in their order: the hub's
// resume and team messages, the phone looks, the circle's posts and praises, the job seekers'
// lists and a position's resumes, the fast-hire positions, their candidates and crowd's latest
// candidate; a later start keeps the same times.
TEST_F(LocalRunTest, TheSamplesAreDatedFromTheHomesFirstStart)
{
    std::optional<std::string> kept;
    {
        auto opened = peer::PeerStore::open((fs::path(home_) / tessel::LocalPeers::kStoreFile).string());
        ASSERT_TRUE(opened.store) << opened.message;
        kept = opened.store->read("home", "first start");
    }
    ASSERT_TRUE(kept);
    const int64_t firstStart = std::stoll(*kept);
    auto dayOf = [](int64_t ms) {
        const std::time_t seconds = static_cast<std::time_t>(ms / 1000);
        std::tm local{};
        localtime_r(&seconds, &local);
        char text[16];
        std::strftime(text, sizeof text, "%Y-%m-%d", &local);
        return std::string(text);
    };
    const std::set<std::string> timeKeys = {"sortid",     "msgTimestamp", "ts",       "update",
                                            "updatetime", "comtime",      "senddate", "updatedate"};
    // Every time of a reply (a JSON text inside it read as JSON too), by the key it came under.
    std::function<void(const nlohmann::json&, const std::string&, std::vector<std::pair<std::string, std::string>>&)> walk =
        [&](const nlohmann::json& value, const std::string& key, std::vector<std::pair<std::string, std::string>>& out) {
            if (value.is_object()) {
                for (const auto& [k, v] : value.items()) walk(v, k, out);
            } else if (value.is_array()) {
                for (const auto& v : value) walk(v, key, out);
            } else if (value.is_string()) {
                const std::string text = value.get<std::string>();
                const auto inner = nlohmann::json::parse(text, nullptr, false);
                if (!inner.is_discarded() && (inner.is_object() || inner.is_array())) walk(inner, key, out);
                else if (timeKeys.count(key)) out.emplace_back(key, text);
            } else if (value.is_number_integer() && timeKeys.count(key)) {
                out.emplace_back(key, value.dump());
            }
        };
    struct Route {
        const char *account, *password, *key, *path;
    };
    const Route routes[] = {
        {"demo", "demo1234", "web_api", "/doduzor/forwarding/messageresumelist"},
        {"demo", "demo1234", "web_api", "/doduzor/getmsgflow"},
        {"demo", "demo1234", "web_api", "/doduzor/forwarding/getphonenumber?p=1"},
        {"demo", "demo1234", "web_api", "/tqjob/dynamic/getcirclelist?pagenum=1"},
        {"demo", "demo1234", "web_api", "/doduzor/forwarding/resumelist?type=2&pid=0&p=1&ps=30"},
        {"demo", "demo1234", "web_api", "/doduzor/forwarding/resumelist?type=0&pid=0&p=1&ps=30"},
        {"demo", "demo1234", "web_api", "/doduzor/forwarding/resumelist?type=2&pid=30001&p=1&ps=30"},
        {"demo", "demo1234", "fast_hire", "/getjoblist"},
        {"demo", "demo1234", "fast_hire", "/getinterviewerlist?jobid=31001&page=1&pagesize=20"},
        {"crowd", "crowd1234", "fast_hire", "/quickrecruitenter"},
    };
    auto timesOf = [&](const Route& route) {
        EXPECT_TRUE(logInAs(route.account, route.password)) << route.account;
        const uint64_t uid = peers_.accounts()->uidOf(route.account).value_or(0);
        const httplib::Headers cookie{{"Cookie", "PPU=\"" + peers_.accounts()->lastTicketOf(uid) + "\""}};
        auto got = localPeerClient(settings_.address(route.key))->Get(route.path, cookie);
        std::vector<std::pair<std::string, std::string>> times;
        if (got && got->status == 200) walk(nlohmann::json::parse(got->body, nullptr, false), "", times);
        return times;
    };
    std::map<std::string, std::vector<std::pair<std::string, std::string>>> first;
    for (const Route& route : routes) {
        SCOPED_TRACE(route.path);
        const auto times = timesOf(route);
        const int64_t now = std::chrono::duration_cast<std::chrono::milliseconds>(
                                std::chrono::system_clock::now().time_since_epoch())
                                .count();
        EXPECT_FALSE(times.empty());
        for (const auto& [key, text] : times) {
            if (text.size() == 10 && text[4] == '-') {
                EXPECT_GE(text, dayOf(firstStart)) << key;
                EXPECT_LE(text, dayOf(now)) << key;
            } else {
                ASSERT_EQ(text.find_first_not_of("0123456789"), std::string::npos) << key << " " << text;
                // Seconds or milliseconds since 1970.
                const int64_t at = text.size() <= 10 ? std::stoll(text) * 1000 : std::stoll(text);
                EXPECT_GE(at, text.size() <= 10 ? firstStart / 1000 * 1000 : firstStart) << key << " " << text;
                EXPECT_LE(at, now) << key << " " << text;
            }
        }
        first[route.path] = times;
    }
    // The hub's messages keep their order: newest first.
    std::vector<int64_t> hub;
    for (const auto& [key, text] : first["/doduzor/forwarding/messageresumelist"])
        if (key == "sortid") hub.push_back(std::stoll(text));
    EXPECT_EQ(hub.size(), 4u);
    EXPECT_TRUE(std::is_sorted(hub.rbegin(), hub.rend()) && std::adjacent_find(hub.begin(), hub.end()) == hub.end())
        << ::testing::PrintToString(hub);

    restartPeers();
    for (const Route& route : routes) EXPECT_EQ(timesOf(route), first[route.path]) << route.path;
}

TEST_F(LocalRunTest, TheHubsCompletenessIsTheCompanyProfiles)
{
    const std::string web = ServiceHosts::shared().webApiHost();
    auto profile = [&] {
        const fd::Value reply = ask("GET", web + "/doduzor/forwarding/getcompanyinfo2", fd::Value::object());
        const fd::Value data = reply.is_object() ? reply.value("respData", fd::Value()) : fd::Value();
        const fd::Value inner = data.is_string() ? fd::Value::parse(data.get<std::string>(), nullptr, false) : data;
        return inner.is_object() ? inner.value("result", fd::Value()) : fd::Value();
    };
    auto hubFigure = [&] {
        const fd::Value reply = ask("GET", web + "/doduzor/forwarding/loadflags", fd::Value::object());
        const fd::Value data = reply.is_object() ? reply.value("respData", fd::Value()) : fd::Value();
        return data.is_object() ? data.value("companyper", fd::Value()) : fd::Value();
    };
    struct Case {
        const char *account, *password, *company;
        bool complete;
    };
    for (const Case& c : {Case{"demo", "demo1234", "京味餐饮有限公司", true}, Case{"shop", "shop1234", "街角小店", false}}) {
        SCOPED_TRACE(c.account);
        auto& login = IMLoginProxy::shareInstance();
        login.resetForTesting();
        login.userLoginPasswordCategoryRememberFlag(c.account, c.password, 4, true);
        ASSERT_TRUE(waitFor([&] { return login.currentStatus == IMLoginProxy::kStatusLoggedIn; }));
        const fd::Value record = profile();
        ASSERT_TRUE(record.is_object()) << record.dump();
        EXPECT_EQ(record.value("companyname", fd::Value("")), c.company) << record.dump();
        EXPECT_EQ(hubFigure(), record.value("companyper", fd::Value())) << record.dump();
        EXPECT_EQ(record.value("companyper", fd::Value(0)) == 100, c.complete) << record.dump();
        for (const char* field : {"property", "size", "welfare"})
            EXPECT_EQ(!record.value(field, fd::Value("")).get<std::string>().empty(), c.complete) << field;
    }
    // shop's editor saves the nature: the hub's figure follows.
    const fd::Value saved =
        ask("POST", web + "/doduzor/forwarding/setcominfo", fd::Value{{"entType", "2"}, {"sizeid", "1"}});
    ASSERT_TRUE(saved.is_object()) << saved.dump();
    const fd::Value record = profile();
    EXPECT_EQ(record.value("property", fd::Value("")), "个体经营");
    EXPECT_EQ(hubFigure(), record.value("companyper", fd::Value()));
    EXPECT_EQ(record.value("companyper", fd::Value(0)), 77) << record.dump();
}

// A second standing handler for one method and path on one peer stops the start, naming both
// installers; the same reply given through replace(), as a test replaces a reply on purpose, starts.
TEST(LocalPeersRoutes, ASecondHandlerForOneRouteStopsTheStartNamingBoth)
{
    const std::string home = freshTestHome("local-routes", "double");
    std::string error;
    const auto settings = tessel::Settings::fromJson(peer::localServerSettings(), error);
    ASSERT_TRUE(settings) << error;
    for (const bool onPurpose : {false, true}) {
        SCOPED_TRACE(onPurpose ? "replaced on purpose" : "installed twice");
        tessel::LocalPeers::setInstalledObserver([onPurpose](const peer::HostPeers& hosts) {
            hosts.installingAs("ShopFormTest");
            const auto reply = peer::HttpReply::json(R"({"respCode":0})");
            if (onPurpose)
                hosts.peerOf("web_api")->replace("POST", "/doduzor/forwarding/setcominfo", reply);
            else
                hosts.on("web_api", "POST", "/doduzor/forwarding/setcominfo", reply);
        });
        tessel::LocalPeers peers;
        std::string why;
        const bool started = peers.serve(*settings, home, why);
        tessel::LocalPeers::setInstalledObserver(nullptr);
        EXPECT_EQ(started, onPurpose) << why;
        if (!onPurpose) {
            EXPECT_NE(why.find("POST /doduzor/forwarding/setcominfo: BatchPublishService and ShopFormTest on http://127.0.0.1:"),
                      std::string::npos)
                << why;
            EXPECT_TRUE(peers.listening().empty()) << "nothing stays started";
        }
        peers.stop();
    }
}
