/*
 * Sends jobs through JobRequestBaseProxy to a scripted peer and checks what the proxy tells its
 * delegate. The proxy has two entry points that read different envelopes: A looks for the payload
 * in respData, while B takes the whole reply as the payload. The request carries the job's URL and
 * the caller's data as an attachment, from which the recording delegate reads them back. The tests
 * pump the main loop until a call is recorded, or for a short while where none may come.
 */
#include "NetTestSupport.h"

#include "net/HttpError.h"
#include "net/JobRequestBaseProxy.h"

namespace {

// Stores the delegate calls in the order they come, with the attachment already unpacked.
struct Recorder : JobRequestDelegate {
    struct Call {
        std::string url;
        std::string data;
        fd::Value payload;
        int64_t code;
        std::optional<std::string> message;
    };
    std::vector<Call> calls;
    void jobRequestResultWithDataWithCodeWithRequstMsg(const URLRequest& request, const fd::Value& data, int64_t code,
                                                       const std::optional<std::string>& message) override {
        // The request must carry exactly this attachment type: the cast to a reference throws for
        // any other.
        const auto& attachment = std::any_cast<const JobRequestAttachment&>(request.userData());
        // The caller may give no data, and a cast of an empty any would throw, hence the check.
        // Data that is present must be a std::string; a string literal would be stored as another
        // type and throw.
        std::string userData = attachment.data.has_value() ? std::any_cast<std::string>(attachment.data) : "";
        calls.push_back({attachment.url, userData, data, code, message});
    }
};

class JobRequestBaseProxyTest : public NetTest {
protected:
    void SetUp() override {
        NetTest::SetUp();
        proxy.setDelegate(recorder);
    }
    // The test's own hold on the delegate, which the failure test gives up to see what happens
    // without one.
    std::shared_ptr<Recorder> recorder = std::make_shared<Recorder>();
    JobRequestBaseProxy proxy;
};

TEST_F(JobRequestBaseProxyTest, EnvelopesAndResultCodes) {
    struct Case {
        const char* name;
        // Picks the entry point: the newJobRequest call for B, the jobRequest call for A.
        bool envelopeB;
        std::string reply;
        int64_t code;
        fd::Value data;
        std::optional<std::string> message;
    };
    // In A, respData that is text is parsed again and an inner object becomes the payload, while
    // an object or array is wrapped under "result". In B, a single zero among the two codes is
    // enough for success, and so is a lone resultcode of any value. Code -2 stands for an
    // unreadable result, -3 for a server code and -4 for a wrong format in A. With -3 the payload
    // is the server's code in the type it was sent: 5 stays a number and "7" a string.
    const std::vector<Case> cases = {
        {"A: inner object with resultcode", false, R"({"respCode":0,"respData":"{\"resultcode\":0,\"x\":1}"})", 0,
         {{"resultcode", 0}, {"x", 1}}, std::nullopt},
        {"A: inner empty array", false, R"({"respCode":0,"respData":"[]"})", -2, nullptr, "解析数据失败：返回数据错误"},
        {"A: inner text that is not JSON", false, R"({"respCode":0,"respData":"oops"})", -2, nullptr,
         "解析数据失败：返回数据错误"},
        {"A: server code with respMsg", false, R"({"respCode":5,"respData":"","respMsg":"busy"})", -3, 5, "busy"},
        {"A: errMsg wins over respMsg", false, R"({"respCode":"7","respData":"","respMsg":"r","errMsg":"e"})", -3, "7", "e"},
        {"A: object payload without message", false, R"({"respCode":0,"respData":{"k":1}})", 0,
         {{"resultcode", 0}, {"result", {{"k", 1}}}}, std::nullopt},
        {"A: object payload with message", false, R"({"respCode":0,"respData":[1],"respMsg":"m"})", 0,
         {{"resultcode", 0}, {"result", {1}}, {"resultmsg", "m"}}, std::nullopt},
        {"A: no respCode keeps result and message", false, R"({"respData":{"k":1},"errMsg":"m"})", 0,
         {{"result", {{"k", 1}}}, {"resultmsg", "m"}}, std::nullopt},
        {"A: no respData", false, R"({"respCode":0})", -4, nullptr, "数据格式错误"},
        {"A: not a dictionary", false, R"([1,2])", -4, nullptr, "数据格式错误"},
        {"B: success with both codes", true, R"({"resultcode":0,"respCode":0,"v":1})", 0,
         {{"resultcode", 0}, {"respCode", 0}, {"v", 1}}, std::nullopt},
        {"B: only respCode", true, R"({"respCode":0})", 0, {{"respCode", 0}}, std::nullopt},
        {"B: resultcode alone non-zero is the whole reply", true, R"({"resultcode":1,"resultmsg":"no"})", 0,
         {{"resultcode", 1}, {"resultmsg", "no"}}, std::nullopt},
        {"B: non-zero resultcode with respCode 0", true, R"({"resultcode":4,"respCode":0})", 0,
         {{"resultcode", 4}, {"respCode", 0}}, std::nullopt},
        {"B: both non-zero", true, R"({"resultcode":2,"respCode":3,"errMsg":"e","resultmsg":"r"})", -3, 2, "e"},
        {"B: neither code", true, R"({"v":1})", -2, nullptr, "解析数据失败：返回数据错误"},
        {"B: not a dictionary", true, R"("text")", -2, nullptr, "解析数据失败：返回数据错误"},
    };
    for (size_t i = 0; i < cases.size(); ++i) {
        const Case& c = cases[i];
        SCOPED_TRACE(c.name);
        // A path for each row, so that a call can be matched to its row by URL.
        std::string path = "/job/" + std::to_string(i);
        peer.on("*", path, peer::HttpReply::json(c.reply));
        // Emptied before the start, or the wait below would end at once on the previous row's
        // call.
        recorder->calls.clear();
        if (c.envelopeB)
            proxy.newJobRequestWithParamWithModelWithURLWithIsCacheWithBlockWithUserData(
                {{"a", 1}}, "POST", url(path), false, {}, std::string("d") + std::to_string(i));
        else
            proxy.jobRequestWithParamWithModelWithURLWithIsCacheWithBlockWithUserData(
                {{"a", 1}}, "GET", url(path), true, {}, std::string("d") + std::to_string(i));
        ASSERT_TRUE(runUntil([&] { return !recorder->calls.empty(); }));
        const auto& call = recorder->calls[0];
        EXPECT_EQ(call.code, c.code);
        EXPECT_EQ(call.payload, c.data);
        EXPECT_EQ(call.message, c.message);
        EXPECT_EQ(call.url, url(path));
        EXPECT_EQ(call.data, "d" + std::to_string(i));
    }
}

TEST_F(JobRequestBaseProxyTest, FailuresAndRefusedRequests) {
    // Refused: no request, no delegate call.
    proxy.jobRequestWithParamWithModelWithURLWithIsCacheWithBlockWithUserData(nullptr, "get", url("/x"), false, {}, {});
    // An empty URL is refused, and so is the word null in other letter cases or in brackets. The
    // call above is refused for its lower-case method.
    for (const char* bad : {"", "null", "NuLL", "(null)"})
        proxy.newJobRequestWithParamWithModelWithURLWithIsCacheWithBlockWithUserData(nullptr, "GET", bad, false, {}, {});
    // A refusal makes no sound that could be waited for, so the loop runs up to its limit before
    // the checks.
    runUntil([] { return false; }, 0.1);
    EXPECT_TRUE(recorder->calls.empty());
    EXPECT_EQ(peer.requestCount(), 0u);

    // A time-out reaches the delegate as -5 with the client's text.
    peer::HttpReply held = peer::HttpReply::json("{}");
    held.hold = true;
    peer.on("GET", "/slow", held);
    proxy.jobRequestWithParamWithModelWithURLWithIsCacheWithBlockWithUserData(nullptr, "GET", url("/slow"), false, {}, {});
    ASSERT_TRUE(peer.waitForRequests(1));
    // The job sets no time-out of its own, so 30 seconds on the manual clock must reach the one
    // that the proxy uses.
    clock->advance(30);
    ASSERT_TRUE(runUntil([&] { return !recorder->calls.empty(); }));
    EXPECT_EQ(recorder->calls[0].code, -5);
    EXPECT_EQ(recorder->calls[0].message, HttpError::localizedMessage(HttpFailureCause::Timeout));

    // An empty parameter dictionary still gets the common parameters only.
    recorder->calls.clear();
    peer.on("GET", "/plain", peer::HttpReply::json(R"({"resultcode":0})"));
    proxy.newJobRequestWithParamWithModelWithURLWithIsCacheWithBlockWithUserData(fd::Value::object(), "GET",
                                                                                 url("/plain"), false, {}, {});
    ASSERT_TRUE(runUntil([&] { return !recorder->calls.empty(); }));
    EXPECT_EQ(peer.requestsTo("/plain").at(0).query, "");

    // A delegate that is gone hears nothing and nothing breaks.
    recorder.reset();
    peer.on("GET", "/gone", peer::HttpReply::json("{}"));
    proxy.jobRequestWithParamWithModelWithURLWithIsCacheWithBlockWithUserData(nullptr, "GET", url("/gone"), false, {}, {});
    // The third request of this test, after /slow and /plain; the refused ones never reached the
    // peer.
    ASSERT_TRUE(peer.waitForRequests(3));
    runUntil([] { return false; }, 0.1);
}

}  // namespace
