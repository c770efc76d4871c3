#include "NetTestSupport.h"

#include "net/HttpError.h"
#include "net/unitparam/IMUnitParamProxy.h"

namespace {

struct Listener : IMUnitParamProxyDelegate {
    std::vector<std::shared_ptr<IMUnitParamModel>> models;
    std::optional<int64_t> failedCode;
    bool succeeded = false;
    void unitParamRespSucceedMessage(const std::vector<std::shared_ptr<IMUnitParamModel>>& list,
                                     const std::optional<std::string>&) override {
        models = list;
        succeeded = true;
    }
    void unitparamRespFailedMessage(int64_t code, const std::optional<std::string>&) override { failedCode = code; }
    bool done() const { return succeeded || failedCode.has_value(); }
};

class UnitParamTest : public NetTest {};

TEST_F(UnitParamTest, ModelsFromTheReplyInOrder) {
    fd::Value reply = {
        {"respCode", 0},
        {"respData",
         {R"({"nameId":7,"parameterName":"salary","name":"薪资","len":"10","propertyValues":[{"valueId":1,"text":"面议"},{"valueId":2,"text":"3000"}],"propertyRegs":[{"regText":"^\\d+$","errorText":"请填数字"}]})",
          "not json", "3"}}};
    peer.on("GET", "/comm/getunitparam", peer::HttpReply::json(fd::toJson(reply)));
    auto listener = std::make_shared<Listener>();
    IMUnitParamProxy proxy;
    proxy.delegate = listener;
    proxy.getUnitParamByCid("13&x=1");
    ASSERT_TRUE(runUntil([&] { return listener->done(); }));
    ASSERT_TRUE(listener->succeeded);
    ASSERT_EQ(listener->models.size(), 3u);
    const auto& first = *listener->models[0];
    EXPECT_EQ(first.nameId, 7);
    EXPECT_EQ(first.parameterName, "salary");
    EXPECT_EQ(first.len, 10);
    ASSERT_EQ(first.propertyValues.size(), 2u);
    EXPECT_EQ(first.propertyValues[1]->text, "3000");
    ASSERT_EQ(first.propertyRegs.size(), 1u);
    EXPECT_EQ(first.propertyRegs[0]->errorText, "请填数字");
    // Elements that are no JSON object still take their place, empty.
    EXPECT_FALSE(listener->models[1]->nameId.has_value());
    EXPECT_FALSE(listener->models[2]->name.has_value());
    auto request = peer.requests().at(0);
    EXPECT_EQ(request.queryPairs().at(0), std::make_pair(std::string("cateid"), std::string("13&x=1")));
}

TEST_F(UnitParamTest, FailuresCarryTheirCode) {
    struct Case {
        const char* name;
        peer::HttpReply reply;
        int64_t code;
    };
    const std::vector<Case> cases = {
        {"respCode 0 without respData", peer::HttpReply::json(R"({"respCode":0})"), 0},
        {"server code", peer::HttpReply::json(R"({"respCode":"12","respData":[]})"), 12},
        {"no respCode", peer::HttpReply::json(R"({"respData":[]})"), 0},
        {"HTTP status", peer::HttpReply::json("{}", 404), kHttpErrorUnacceptableStatus},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        peer.enqueue("GET", "/comm/getunitparam", c.reply);
        auto listener = std::make_shared<Listener>();
        IMUnitParamProxy proxy;
        proxy.delegate = listener;
        proxy.getUnitParamByCid("5");
        ASSERT_TRUE(runUntil([&] { return listener->done(); }));
        EXPECT_EQ(listener->failedCode, c.code);
    }
    IMUnitParamProxy idle;
    idle.getUnitParamByCid("");
    runUntil([] { return false; }, 0.05);
    EXPECT_EQ(peer.requestCount(), cases.size());
}

}  // namespace
