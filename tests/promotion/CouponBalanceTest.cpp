/*
 * Sets a balance of 12.5 for the demo user, asks for it through the proxy, and checks both the
 * value the delegate receives and the single GET that reached the server.
 */
#include "tests/promotion/PromotionFixture.h"

#include "promotion/records/IMBlanceProxy.h"

namespace {

// The unnamed namespace keeps this a separate type from the global struct of the same name in
// CouponRequestsTest.cpp.
struct CouponBalanceRecorder : IMBlanceProxyDelegate {
    std::vector<std::string> events;
    fd::Value balance;
    void reqUserBalanceSuccess(const fd::Value& got) override {
        balance = got;
        events.push_back("balance");
    }
    void reqUserBalanceFail(const std::string& message) override { events.push_back("fail " + message); }
};

}  // namespace

class CouponBalanceTest : public PromotionTest {};

TEST_F(CouponBalanceTest, ReadsTheBalanceOfAccountTypesOneAndTwo) {
    balances->setBalance(kDemoUid, 12.5);
    auto recorder = std::make_shared<CouponBalanceRecorder>();
    IMBlanceProxy proxy;
    proxy.setDelegate(recorder);
    proxy.reqUserBalance();
    settle();
    ASSERT_EQ(recorder->events, std::vector<std::string>{"balance"});
    EXPECT_DOUBLE_EQ(IMBlanceProxy::balanceYuan(recorder->balance), 12.5);
    auto sent = requestsTo("/comm/pmc/balance");
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].method, "GET");
    EXPECT_EQ(sent[0].queryValue("type"), "1,2");
}
