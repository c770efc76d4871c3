/*
 * Checks how the resume detail proxy turns replies to free invitations and to the publish-limit
 * check into delegate calls. FreePushHeard writes each call down as a line of text, and
 * freePushAnswered() runs one request and returns just the lines it added. Comparing that whole
 * list catches a wrong callback as well as a second one. Replies come either from the local resume
 * service, which keeps count of the invitations, or from a queue filled by the test.
 */
#include "tests/resumes/DetailFixture.h"

#include "foundation/Bundle.h"
#include "peers/http/resumes/ResumeDetailService.h"
#include "resumes/detail/JobResumeDetailProxy.h"

// Every answer of the free invitations and the publish-limit check, as "method: value".
struct FreePushHeard : JobResumeDetailProxyDelegate {
    std::vector<std::string> answers;
    void reqFreePushResumeSuccess(const std::string& m) override { answers.push_back("pushed: " + m); }
    void reqFreePushResumeFail(const std::string& m) override { answers.push_back("push failed: " + m); }
    void reqPublishResumeLimitedSuccess(const std::shared_ptr<JobResumeDetailPublishLimitedDataModel>& r) override {
        answers.push_back(std::string("may publish: ") + (r->canpublish ? "yes" : "no"));
    }
    void reqPublishResumeLimitedFail(const std::string& m) override { answers.push_back("may not publish: " + m); }
};

class FreePushTest : public DetailTest {
protected:
    void SetUp() override {
        DetailTest::SetUp();
        proxy = JobResumeDetailProxy::init();
        // The fixture keeps the delegate alive through heard; a test resets it to let the delegate
        // go while a request is under way.
        heard = std::make_shared<FreePushHeard>();
        proxy->setDelegate(heard);
    }
    std::vector<std::string> freePushAnswered(const std::function<void()>& request) {
        // Lines from earlier requests stay in the list, so the result starts at the size it had
        // before this one.
        size_t before = heard->answers.size();
        request();
        // The outcome of the wait is not checked: after 10 s without an answer the returned list
        // is empty and the caller's comparison fails.
        fd::RunLoop::main().runUntil([&] { return heard->answers.size() > before; }, 10);
        // Gives a surplus callback time to arrive, so that it ends up in the returned list.
        settle();
        return {heard->answers.begin() + before, heard->answers.end()};
    }
    std::string systemError() const { return fd::Bundle::main().localizedString("system error"); }

    std::shared_ptr<JobResumeDetailProxy> proxy;
    std::shared_ptr<FreePushHeard> heard;
};

// Free invitations to several job seekers go as two lists joined by "," against the local peer,
// which counts each one against the day's free invitations.
TEST_F(FreePushTest, SeveralJobSeekersAreInvitedAtOnce) {
    peer::ResumeDetailService service;
    service.install(http);
    EXPECT_EQ(freePushAnswered([&] { proxy->reqFreePushResumeRids("20000021,20000022", "880021,880022"); }),
              (std::vector<std::string>{"pushed: 已邀请2位求职者"}));
    auto asked = sent(JobResumeDetailProxy::kFreePushPath);
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_EQ(asked[0].method, "POST");
    // The two lists belong together by position: job seeker 20000021 goes with resume 880021, and
    // 20000022 with 880022.
    EXPECT_EQ(form(asked[0], "ruid"), "20000021,20000022");
    EXPECT_EQ(form(asked[0], "rid"), "880021,880022");
    // Two invitations leave 3, so this user began the day with 5.
    EXPECT_EQ(service.leftInvites(700), 3);
    EXPECT_TRUE(service.pushed(700, "880022"));

    // Four are asked for with 3 left. The request is refused as a whole, so the count stays at 3
    // instead of dropping to 0.
    EXPECT_EQ(freePushAnswered([&] { proxy->reqFreePushResumeRids("1,2,3,4", "11,12,13,14"); }),
              (std::vector<std::string>{"push failed: 今天的免费邀请次数不足"}));
    EXPECT_EQ(service.leftInvites(700), 3);
}

TEST_F(FreePushTest, FailuresAnswerTheServersMessageOrTheSystemError) {
    // The server's own text reaches the delegate only when the reply carries a resultcode. Without
    // one, after a dropped connection, or with an error in respCode, the delegate gets the system
    // error text, so "no code" and "down" are not passed on.
    struct Case {
        peer::HttpReply reply;
        std::string answer;
    } cases[] = {
        {detailReply(R"({"resultcode":0,"resultmsg":"ok"})"), "pushed: ok"},
        {detailReply(R"({"resultcode":1,"resultmsg":"次数不足"})"), "push failed: 次数不足"},
        {detailReply(R"({"resultmsg":"no code"})"), "push failed: " + systemError()},  // the request base: -2
        {detailDropped(), "push failed: " + systemError()},
        {peer::HttpReply::json(R"({"respCode":5,"errMsg":"down"})"), "push failed: " + systemError()},
    };
    for (const auto& c : cases) {
        // One reply is queued for each request, so the cases cannot take each other's answers.
        http.enqueue("POST", JobResumeDetailProxy::kFreePushPath, c.reply);
        EXPECT_EQ(freePushAnswered([&] { proxy->reqFreePushResumeRids("1", "2"); }), std::vector<std::string>{c.answer});
    }

    // A delegate gone before the answer hears nothing, and nothing else happens.
    http.enqueue("POST", JobResumeDetailProxy::kFreePushPath, detailReply(R"({"resultcode":0,"resultmsg":"ok"})"));
    proxy->reqFreePushResumeRids("1", "2");
    heard.reset();
    // The count covers the whole test: five cases above and this request make 6.
    // freePushAnswered() cannot be used here, as it reads heard, which is now null.
    fd::RunLoop::main().runUntil([&] { return sent(JobResumeDetailProxy::kFreePushPath).size() == 6; }, 10);
    settle();
}

// No request of the proxy asks whether a job may be published; an answer that comes back to the
// address it keeps for that check is still told apart.
TEST_F(FreePushTest, APublishLimitAnswerNeedsCanPublish) {
    const std::string path = "/doduzor/forwarding/publishlimit";
    // The request below has to use this same address, since that is how the proxy knows the answer
    // as a publish-limit one.
    proxy->publishResumeLimitedUrl = http.baseUrl() + path;
    // Success needs both resultcode 0 and canpublish 1. With canpublish 0 the answer goes to the
    // failure callback with resultmsg, even though the resultcode is 0.
    struct Case {
        peer::HttpReply reply;
        std::string answer;
    } cases[] = {
        {detailReply(R"({"resultcode":0,"result":{"canpublish":1}})"), "may publish: yes"},
        {detailReply(R"({"resultcode":0,"resultmsg":"已达上限","result":{"canpublish":0}})"), "may not publish: 已达上限"},
        {detailReply(R"({"resultcode":3,"resultmsg":"稍后"})"), "may not publish: 稍后"},
        {detailDropped(), "may not publish: " + systemError()},
    };
    for (const auto& c : cases) {
        http.enqueue("GET", path, c.reply);
        EXPECT_EQ(freePushAnswered([&] {
                      // No block is passed, so the test sees the answer through the delegate
                      // alone.
                      proxy->request->jobRequestWithParamWithModelWithURLWithIsCacheWithBlockWithUserData(
                          nullptr, "GET", proxy->publishResumeLimitedUrl, false, {}, {});
                  }),
                  std::vector<std::string>{c.answer});
    }
}
