/*
 * Exercises the coupon and balance proxies against the peer services, and the membership readers
 * on plain values, with no screen involved. The recorders turn each callback into a short text, so
 * one vector comparison checks kind, order and message together, while the payload of the last
 * success is kept beside it. A request is followed by settle() before its outcome is read. Some
 * balance replies and all membership records bypass the network: they are handed to the static
 * readers directly.
 */
#include "tests/promotion/PromotionFixture.h"

#include "foundation/Bundle.h"
#include "account/IMLoginProxy.h"
#include "foundation/TimeZone.h"
#include "promotion/coupons/IMCouponDataModel.h"
#include "promotion/coupons/IMCouponProxy.h"
#include "promotion/coupons/IMCouponReqDataModel.h"
#include "promotion/records/IMBlanceProxy.h"
#include "storage/models/IMVipInfoModel.h"

// A success is logged with its detail, such as "list 2" or "add NEW2000", a failure with its
// message. `list` and `added` hold the latest success only; a failure leaves them as they were, so
// check `events` before trusting them.
struct CouponProxyRecorder : IMCouponProxyDelegate {
    std::vector<std::string> events;
    std::vector<std::shared_ptr<IMCouponDataModel>> list;
    std::shared_ptr<IMCouponDataModel> added;
    void reqCouponListSuccess(const std::vector<std::shared_ptr<IMCouponDataModel>>& got) override {
        list = got;
        events.push_back("list " + std::to_string(got.size()));
    }
    void reqCouponListFail(const std::string& message) override { events.push_back("list fail " + message); }
    void reqAddCouponSuccess(const std::shared_ptr<IMCouponDataModel>& got) override {
        added = got;
        events.push_back("add " + got->couponCode.value_or("-"));
    }
    void reqAddCouponFail(const std::string& message) override { events.push_back("add fail " + message); }
};

struct CouponBalanceRecorder : IMBlanceProxyDelegate {
    std::vector<std::string> events;
    // Kept as the raw value, so a test can tell a null balance from a zero before balanceYuan()
    // turns both into a number.
    fd::Value balance;
    void reqUserBalanceSuccess(const fd::Value& got) override {
        balance = got;
        events.push_back("balance");
    }
    void reqUserBalanceFail(const std::string& message) override { events.push_back("fail " + message); }
};

class CouponRequestsTest : public PromotionTest {
protected:
    void SetUp() override {
        PromotionTest::SetUp();
        recorder = std::make_shared<CouponProxyRecorder>();
        proxy.setDelegate(recorder);
        // Request data shared by the tests. The two constants arrive at the server as adSource "2"
        // and couponType "3", which is the form the tests compare.
        req.postId = std::string("123");
        req.adSource = IMCouponReqDataModel::kAdSourceApp;
        req.couponType = IMCouponReqDataModel::kCouponTypeTopNow;
    }
    void TearDown() override {
        // The device zone is static state that outlasts a test. Resetting it here rather than at
        // the end of the test body also covers an ASSERT that returns early.
        fd::TimeZone::setDevice(std::nullopt);
        PromotionTest::TearDown();
    }
    // Looked up in the bundle, so the expected messages follow its wording instead of a copied
    // literal.
    static std::string systemError() { return fd::Bundle::main().localizedString("system error"); }

    std::shared_ptr<CouponProxyRecorder> recorder;
    IMCouponProxy proxy;
    IMCouponReqDataModel req;
};

TEST_F(CouponRequestsTest, SendsCategoryAndCityOnlyWhenSet) {
    struct Case {
        std::optional<int64_t> cateId, localId;
        std::string sentCate, sentLocal;
    };
    for (const Case& c : {Case{std::nullopt, std::nullopt, "<none>", "<none>"}, Case{12, 1, "12", "1"}}) {
        req.cateId = c.cateId;
        req.localId = c.localId;
        proxy.reqCouponList(req);
        settle();
        // Both passes post to the same path, so the newest request is the one that belongs to this
        // case.
        auto sent = lastSent(peer::CouponService::kListPath);
        EXPECT_EQ(pairValue(sent, "cateId"), c.sentCate);
        EXPECT_EQ(pairValue(sent, "localId"), c.sentLocal);
        EXPECT_EQ(pairValue(sent, "userId"), std::to_string(kDemoUid));
        EXPECT_EQ(pairValue(sent, "infoId"), "123");
        EXPECT_EQ(pairValue(sent, "adSource"), "2");
        EXPECT_EQ(pairValue(sent, "couponType"), "3");
        EXPECT_EQ(pairValue(sent, "couponCode"), "<none>");
    }
    EXPECT_EQ(requestsTo(peer::CouponService::kListPath).front().method, "POST");
}

TEST_F(CouponRequestsTest, ReadsTheListWithExpiryDatesInTheDeviceZone) {
    // Midnight UTC: that day in UTC, the day before eight hours behind it.
    coupons->setCoupons({{"MID", 1, 800, 800, "任意", 1767225600000}, {"NOTIME", 2, 100, 100, "", 0}});
    // The time is in milliseconds: 1767225600 seconds is 2026-01-01 00:00 UTC, and 28800 seconds
    // less is 16:00 on 2025-12-31. The list is requested again for each zone, so the date text
    // comes from models read after the zone was set.
    for (auto [zone, day] : {std::pair{fd::TimeZone::utc(), "2026-01-01"},
                             std::pair{fd::TimeZone::fixedOffset(-8 * 3600), "2025-12-31"}}) {
        fd::TimeZone::setDevice(zone);
        // Events pile up over the passes; without this the second one would find "list 2" twice.
        recorder->events.clear();
        proxy.reqCouponList(req);
        settle();
        // Must be an ASSERT: the lines below index list[0], which an empty list does not have.
        ASSERT_EQ(recorder->events, std::vector<std::string>{"list 2"});
        EXPECT_EQ(recorder->list[0]->couponCode, "MID");
        EXPECT_EQ(recorder->list[0]->parValue, 800);
        EXPECT_EQ(recorder->list[0]->limit, "任意");
        EXPECT_FALSE(recorder->list[0]->selected);
        EXPECT_EQ(recorder->list[0]->overdueTimeStr, day);
    }
    // The loop leaves the zone eight hours behind UTC, where the epoch falls on 1969-12-31. A
    // record without a time is read as time zero, hence the date expected below.
    fd::TimeZone::setDevice(fd::TimeZone::utc());
    EXPECT_EQ(IMCouponDataModel::initWithDictionary(fd::Value::object())->overdueTimeStr, "1970-01-01");
}

TEST_F(CouponRequestsTest, EmptyListIsNoFailureAndFailuresCarryTheirMessage) {
    coupons->setCoupons({});
    proxy.reqCouponList(req);
    settle();
    EXPECT_EQ(recorder->events, std::vector<std::string>{"list 0"});

    // Another acting user than the one asked for is refused with the server's text.
    IMMemMgr::sharedInstance().userPPU = "PPU=\"UID=42&TK=t1\";";
    recorder->events.clear();
    proxy.reqCouponList(req);
    settle();
    EXPECT_EQ(recorder->events, std::vector<std::string>{"list fail 用户不一致"});

    // The ticket names the demo user again, so the failures that follow come from setFailure() and
    // not from the user check.
    IMMemMgr::sharedInstance().userPPU = "PPU=\"UID=" + std::to_string(kDemoUid) + "&TK=t1\";";
    coupons->setFailure(true);
    recorder->events.clear();
    proxy.reqCouponList(req);
    settle();
    proxy.reqAddCouponWithCouponCode(req, "NEW2000");
    settle();
    EXPECT_EQ(recorder->events, (std::vector<std::string>{"list fail " + systemError(), "add fail " + systemError()}));
}

TEST_F(CouponRequestsTest, AddsACodeThatLaterListsShow) {
    proxy.reqAddCouponWithCouponCode(req, "NEW2000");
    settle();
    ASSERT_EQ(recorder->events, std::vector<std::string>{"add NEW2000"});
    EXPECT_EQ(recorder->added->parValue, 2000);
    auto sent = lastSent(peer::CouponService::kAddPath);
    EXPECT_EQ(pairValue(sent, "couponCode"), "NEW2000");
    EXPECT_EQ(pairValue(sent, "infoId"), "123");
    EXPECT_EQ(pairValue(sent, "couponType"), "3");

    proxy.reqAddCouponWithCouponCode(req, "NOSUCH");
    settle();
    // The events are not cleared between the three calls. "list 3" is NEW2000 plus the two coupons
    // the service starts with; the refused NOSUCH added nothing.
    proxy.reqCouponList(req);
    settle();
    ASSERT_EQ(recorder->events, (std::vector<std::string>{"add NEW2000", "add fail 优惠券不存在", "list 3"}));
    EXPECT_EQ(recorder->list[0]->couponCode, "NEW2000");
}

TEST_F(CouponRequestsTest, BalanceReplies) {
    auto balance = std::make_shared<CouponBalanceRecorder>();
    IMBlanceProxy balanceProxy;
    balanceProxy.setDelegate(balance);
    balances->setBalance(kDemoUid, 12.5);
    balanceProxy.reqUserBalance();
    settle();
    ASSERT_EQ(balance->events, std::vector<std::string>{"balance"});
    EXPECT_DOUBLE_EQ(IMBlanceProxy::balanceYuan(balance->balance), 12.5);
    auto sent = requestsTo(peer::BalanceService::kPath);
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].method, "GET");
    EXPECT_EQ(sent[0].queryValue("type"), "1,2");

    // The reply's forms as the reader sees them: a numeric text, nothing, a refusal.
    auto weak = std::weak_ptr<IMBlanceProxyDelegate>(balance);
    // deliverBalanceReply() gets the delegate as a weak pointer, and `balance` keeps the recorder
    // alive meanwhile. Results are read with no settle() in between, because the delivery happens
    // within the call.
    balance->events.clear();
    IMBlanceProxy::deliverBalanceReply(weak, fd::Value::parse(R"({"respCode":0,"respData":"7.25"})"));
    EXPECT_DOUBLE_EQ(IMBlanceProxy::balanceYuan(balance->balance), 7.25);
    // A reply without respData still counts as a success: the delegate gets a null, which
    // balanceYuan() reads as 0.
    IMBlanceProxy::deliverBalanceReply(weak, fd::Value::parse(R"({"respCode":0})"));
    EXPECT_TRUE(balance->balance.is_null());
    EXPECT_DOUBLE_EQ(IMBlanceProxy::balanceYuan(balance->balance), 0);
    // A respCode given as the text "3" is a refusal just like a number, and errMsg becomes the
    // message. The two "balance" events before it are the 7.25 and the null reply.
    IMBlanceProxy::deliverBalanceReply(weak, fd::Value::parse(R"({"respCode":"3","errMsg":"余额查询失败"})"));
    EXPECT_EQ(balance->events, (std::vector<std::string>{"balance", "balance", "fail 余额查询失败"}));

    balances->setFailure(true);
    balance->events.clear();
    balanceProxy.reqUserBalance();
    settle();
    EXPECT_EQ(balance->events, std::vector<std::string>{"fail " + systemError()});
}

TEST_F(CouponRequestsTest, MembershipRecords) {
    // isvip read as an integer, a text too; the user state's membership reads it the same way.
    IMMemMgr::sharedInstance().userSelectedIndustryId = 4;
    // Only 1 and "1" make a member. The values 2 and -1 are in the table because a plain non-zero
    // test would accept them.
    for (auto [isvip, member] : {std::pair{fd::Value(1), true}, std::pair{fd::Value(0), false},
                                 std::pair{fd::Value(-1), false}, std::pair{fd::Value(2), false},
                                 std::pair{fd::Value(), false}, std::pair{fd::Value("1"), true},
                                 std::pair{fd::Value("0"), false}, std::pair{fd::Value("-1"), false},
                                 std::pair{fd::Value("2"), false}, std::pair{fd::Value(""), false}}) {
        IMZPVipInfoModel model;
        model.isvip = isvip;
        EXPECT_EQ(model.isJobVip(), member) << isvip.dump();
        // Puts the same record into the user state, so that both ways of asking must agree on each
        // value.
        IMMemMgr::sharedInstance().zpVipInfo = std::make_shared<IMZPVipInfoModel>(model);
        EXPECT_EQ(IMMemMgr::sharedInstance().isVip(), member) << isvip.dump();
    }
    EXPECT_TRUE(IMLoginProxy::vipInfoModelWithDictionary(fd::Value::parse(R"({"isvip":"1"})"))->isJobVip());
    // The text "3" in jobtype is expected back as the integer 3.
    auto login = IMLoginProxy::vipInfoModelWithDictionary(fd::Value::parse(
        R"({"isvip":1,"jobtype":"3","imageUrl":"http://pic.example.com/logo.jpg","companyname":"演示公司","selectindustry":4})"));
    EXPECT_TRUE(login->isJobVip());
    EXPECT_EQ(login->jobtype, 3);
    EXPECT_EQ(login->imageUrl, "http://pic.example.com/logo.jpg");
    EXPECT_EQ(login->selectindustry, 4);
    // Fields differ in how they are read: productTypeid keeps the number as it came, while the
    // numeric userId turns into the text "10000001". A configParamsObj that is not an object ends
    // up as an empty object, not as the text and not as null.
    auto product = IMVipInfoModel::initWithDictionary(fd::Value::parse(
        R"({"productTypeid":1005,"productId":7,"userId":10000001,"dispcityList":["12"],"dispcateList":[3],
            "state":"1","bizParamsObj":{"a":1},"configParamsObj":"bad"})"));
    EXPECT_EQ(product.productTypeid, fd::Value(1005));
    EXPECT_EQ(product.userId, "10000001");
    EXPECT_EQ(product.dispcityList, fd::Value::parse(R"(["12"])"));
    EXPECT_EQ(product.dispcateList.size(), 1u);
    EXPECT_EQ(product.state, "1");
    EXPECT_EQ(product.bizParamsObj, fd::Value::parse(R"({"a":1})"));
    EXPECT_TRUE(product.configParamsObj.is_object() && product.configParamsObj.empty());
}
