/*
 * Tests the requests behind a resume's detail page: fetching the job list, pushing a job, marking
 * as read, deleting and sending the delivery note. A request goes through JobResumeDetailProxy to
 * the local HTTP peer, and its outcome returns to DetailHeard as one line of text. Most tests
 * queue the exact reply and then inspect the form or query that was sent; the last one installs
 * ResumeDetailService, whose state carries over from one request to the next.
 */
#include "DetailFixture.h"

#include "foundation/Bundle.h"
#include "peers/http/resumes/ResumeDetailService.h"
#include "resumes/detail/JobResumeDetailProxy.h"

namespace {
constexpr const char* kDetailJobList = "/doduzor/forwarding/getmatchjoblist";
constexpr const char* kDetailPush = "/doduzor/forwarding/pushresume";
constexpr const char* kDetailRead = "/doduzor/forwarding/resumeread";
constexpr const char* kDetailDelete = "/doduzor/forwarding/delresume";
constexpr const char* kDetailDeliveryRead = "/doduzor/forwarding/deliveryread";
}  // namespace

// Every answer, in order, as "method: value".
struct DetailHeard : JobResumeDetailProxyDelegate {
    // `answers` gets a line for every callback, `results` only the models of job lists and
    // successful pushes. After a failed push, results.back() is therefore still the model of an
    // earlier request.
    std::vector<std::string> answers;
    std::vector<std::shared_ptr<JobResumeDetailPushResumeDataModel>> results;
    // The code is optional, and "none" keeps an absent code apart from 0, which has a meaning of
    // its own.
    void reqGetJobListByResumeResult(const std::shared_ptr<JobResumeDetailPushResumeDataModel>& r) override {
        answers.push_back("jobs: " + (r->code ? std::to_string(*r->code) : std::string("none")));
        results.push_back(r);
    }
    void reqPushJobByResumeSuccess(const std::shared_ptr<JobResumeDetailPushResumeDataModel>& r) override {
        answers.push_back("pushed: " + (r->code ? std::to_string(*r->code) : std::string("none")));
        results.push_back(r);
    }
    void reqPushJobByResumeFail(const std::string& m) override { answers.push_back("push failed: " + m); }
    void reqResumeReadStatesSuccess(const std::string& m) override { answers.push_back("read: " + m); }
    void reqResumeReadStatesFail(const std::string& m) override { answers.push_back("read failed: " + m); }
    void reqResumeDeleteSuccess(const std::string& m) override { answers.push_back("deleted: " + m); }
    void reqResumeDeleteFail(const std::string& m) override { answers.push_back("delete failed: " + m); }
};

class DetailRequestsTest : public DetailTest {
protected:
    // The base set-up comes first: it gives the ticket and points the service hosts at the local
    // peer, both needed before a request is sent.
    void SetUp() override {
        DetailTest::SetUp();
        proxy = JobResumeDetailProxy::init();
        heard = std::make_shared<DetailHeard>();
        proxy->setDelegate(heard);
        // The row id 4411 and the resume id 880021 differ on purpose of the checks below: they
        // show which of the two a request sends.
        resume = resumeFromJson(
            R"({"id":4411,"resumeid":880021,"ruserid":20000021,"type":2,"applyjobid":"30001","name":"陈晨"})");
    }
    // Sends, waits for the answer, and gives the answers heard since the last call.
    std::vector<std::string> answered(const std::function<void()>& request) {
        // Remembering the count instead of clearing the list keeps earlier answers. The wait ends
        // at the first new answer or after its limit of 10; settle() then lets a surplus answer
        // arrive, so a request answered twice gives two lines and fails the comparison.
        size_t before = heard->answers.size();
        request();
        fd::RunLoop::main().runUntil([&] { return heard->answers.size() > before; }, 10);
        settle();
        return {heard->answers.begin() + before, heard->answers.end()};
    }
    std::string systemError() const { return fd::Bundle::main().localizedString("system error"); }

    std::shared_ptr<JobResumeDetailProxy> proxy;
    std::shared_ptr<DetailHeard> heard;
    std::shared_ptr<JobResumeModel> resume;
};

TEST_F(DetailRequestsTest, TheJobListNamesTheResumeAndFailuresComeBackAsASystemError) {
    http.enqueue("GET", kDetailJobList,
                 detailReply(R"({"resultcode":0,"result":{"code":5,"jobs":[{"jobname":"服务员","jobid":30001,"jobtype":1},
                     {"jobname":"收银员","jobid":30002}],"leftnum":3}})"));
    // The 5 is the code inside "result"; the outer "resultcode" is 0 and only says that the
    // request succeeded.
    EXPECT_EQ(answered([&] { proxy->reqGetJobListByResume(*resume); }), (std::vector<std::string>{"jobs: 5"}));
    auto asked = sent(kDetailJobList);
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_EQ(asked[0].method, "GET");
    EXPECT_EQ(query(asked[0], "resumeid"), "880021");
    auto result = heard->results.back();
    ASSERT_TRUE(result->jobs.is_array());
    EXPECT_EQ(result->jobs.size(), 2u);
    EXPECT_EQ(result->leftnum, 3);

    // Without a "result" dictionary: the "system error" text, and the reply's "resultcode" as the
    // code unless that is 0 (which would read as a push already made).
    struct Case {
        const char* name;
        peer::HttpReply reply;
        const char* answer;
    };
    // The refusal's 3 is passed on as the code. In the last case "result" is an array, so the code
    // 0 inside its element must not be taken for the answer.
    const Case cases[] = {
        {"a failed request", detailDropped(), "jobs: none"},
        {"code 0 without a result", detailReply(R"({"resultcode":0,"resultmsg":"ok"})"), "jobs: none"},
        {"a refusal", detailReply(R"({"resultcode":3,"resultmsg":"简历已关闭"})"), "jobs: 3"},
        {"a result that is no dictionary", detailReply(R"({"resultcode":0,"result":[{"code":0}]})"), "jobs: none"},
    };
    for (const Case& c : cases) {
        http.enqueue("GET", kDetailJobList, c.reply);
        EXPECT_EQ(answered([&] { proxy->reqGetJobListByResume(*resume); }), (std::vector<std::string>{c.answer}))
            << c.name;
        auto empty = heard->results.back();
        EXPECT_FALSE(empty->title) << c.name;
        // The text is the app's own even for the refusal: the server's 简历已关闭 is not passed on
        // here, unlike in the push, read and delete failures.
        EXPECT_EQ(empty->content, fd::Bundle::main().localizedString("system error")) << c.name;
        EXPECT_FALSE(empty->leftnum) << c.name;
        EXPECT_TRUE(empty->jobs.is_null()) << c.name;
        EXPECT_TRUE(empty->otherdatas.is_null()) << c.name;
    }
}

// Three outcomes of a push: a "result" goes to the success callback with its model, a non-zero
// "resultcode" fails with the server's message, and a lost connection fails with the system error
// text.
TEST_F(DetailRequestsTest, APushSendsTheJobOnlyWhenGivenAndReportsEachOutcome) {
    http.enqueue("POST", kDetailPush,
                 detailReply(R"({"resultcode":0,"result":{"code":0,"leftnum":2,"usednum":13,"otherdatas":[{"resumeid":1},{"resumeid":2}]}})"));
    EXPECT_EQ(answered([&] { proxy->reqPushJobByResumeWithJobId(*resume, std::string("30002")); }),
              (std::vector<std::string>{"pushed: 0"}));
    EXPECT_EQ(heard->results.back()->leftnum, 2);
    EXPECT_EQ(heard->results.back()->otherdatas.size(), 2u);
    http.enqueue("POST", kDetailPush, detailReply(R"({"resultcode":3,"resultmsg":"今天的邀请次数已用完"})"));
    EXPECT_EQ(answered([&] { proxy->reqPushJobByResumeWithJobId(*resume, std::nullopt); }),
              (std::vector<std::string>{"push failed: 今天的邀请次数已用完"}));
    http.enqueue("POST", kDetailPush, detailDropped());
    EXPECT_EQ(answered([&] { proxy->reqPushJobByResumeWithJobId(*resume, std::nullopt); }),
              (std::vector<std::string>{"push failed: " + systemError()}));

    auto pushes = sent(kDetailPush);
    // The dropped request counts as well: it reached the peer, and only its reply was lost.
    ASSERT_EQ(pushes.size(), 3u);
    EXPECT_EQ(pushes[0].method, "POST");
    EXPECT_EQ(form(pushes[0], "ruid"), "20000021");
    EXPECT_EQ(form(pushes[0], "rid"), "880021");
    EXPECT_EQ(form(pushes[0], "infoid"), "30002");
    EXPECT_EQ(form(pushes[1], "rid"), "880021");
    // Without a job the field is left out of the form altogether; an empty value would not compare
    // equal to "<absent>".
    EXPECT_EQ(form(pushes[1], "infoid"), "<absent>");
}

TEST_F(DetailRequestsTest, ReadMarkAndDeleteAnswerTheServersMessage) {
    struct Case {
        const char* method;
        const char* path;
        peer::HttpReply reply;
        bool read;  // else delete
        std::string expected;
    };
    // Each request has the same three outcomes: resultcode 0 and the message goes to success,
    // another code such as 1 or -1 sends the message to failure, and a lost connection gives the
    // system error text.
    const std::vector<Case> cases{
        {"GET", kDetailRead, detailReply(R"({"resultcode":0,"resultmsg":"已读"})"), true, "read: 已读"},
        {"GET", kDetailRead, detailReply(R"({"resultcode":1,"resultmsg":"简历不存在"})"), true, "read failed: 简历不存在"},
        {"GET", kDetailRead, detailDropped(), true, "read failed: " + systemError()},
        {"POST", kDetailDelete, detailReply(R"({"resultcode":0,"resultmsg":"删除成功"})"), false, "deleted: 删除成功"},
        {"POST", kDetailDelete, detailReply(R"({"resultcode":-1,"resultmsg":"不能删除"})"), false, "delete failed: 不能删除"},
        {"POST", kDetailDelete, detailDropped(), false, "delete failed: " + systemError()},
    };
    for (const auto& c : cases) {
        // One reply is queued just before each request, so a case cannot pick up the reply of
        // another.
        http.enqueue(c.method, c.path, c.reply);
        auto got = answered([&] {
            if (c.read) proxy->reqResumeReadStates(*resume);
            else proxy->reqResumeDelete(*resume);
        });
        EXPECT_EQ(got, (std::vector<std::string>{c.expected})) << c.expected;
    }
    auto reads = sent(kDetailRead);
    ASSERT_EQ(reads.size(), 3u);
    EXPECT_EQ(query(reads[0], "rid"), "4411");  // the row id, not the resume id
    auto deletes = sent(kDetailDelete);
    ASSERT_EQ(deletes.size(), 3u);
    // Deleting names the resume by its resume id and adds its type, while the read mark above
    // sends the row id under the same key "rid".
    EXPECT_EQ(form(deletes[0], "rid"), "880021");
    EXPECT_EQ(form(deletes[0], "type"), "2");
}

TEST_F(DetailRequestsTest, TheDeliveryReadNoteIsAnsweredToNobody) {
    http.enqueue("POST", kDetailDeliveryRead, detailReply(R"({"resultcode":0,"resultmsg":"ok"})"));
    proxy->reqPostResumeRepor(*resume);
    // No callback follows this request, so answered() would wait out its whole limit. Waiting for
    // the path to be reached, and then settling, also gives an unwanted answer time to show up.
    waitFor(kDetailDeliveryRead);
    auto notes = sent(kDetailDeliveryRead);
    ASSERT_EQ(notes.size(), 1u);
    EXPECT_EQ(form(notes[0], "rid"), "880021");
    // The job comes from the resume's own applyjobid, not from an argument.
    EXPECT_EQ(form(notes[0], "infoid"), "30001");
    EXPECT_EQ(form(notes[0], "source"), "7");
    EXPECT_TRUE(heard->answers.empty());
}

// The local peer: the job list's codes by resume, and the free invitations counting down.
TEST_F(DetailRequestsTest, TheLocalPeerAnswersByResumeAndCountsInvitationsDown) {
    // Two free invitations are enough to see the count go 2, 1, 0 and then what happens once none
    // is left.
    peer::ResumeDetailService::Options options;
    options.freeInvites = 2;
    peer::ResumeDetailService service(options);
    service.install(http);
    struct Case {
        const char* resumeid;
        std::string answer;
        size_t jobs;  // entries of "jobs"; npos: none
    };
    // An array of 0 jobs and no array at all are different answers: 880033 and 880031 both give
    // code 5, but only the first has a "jobs" array, an empty one. npos marks the second kind.
    for (const Case& c : {Case{"880024", "jobs: 5", 3}, Case{"880031", "jobs: 5", std::string::npos},
                          Case{"880033", "jobs: 5", 0}, Case{"880032", "jobs: 2", std::string::npos},
                          Case{"880036", "jobs: 6", std::string::npos},
                          // The resumes a person meets first (the hub's first resume message, the
                          // picture chat's cards) are offered the jobs, whatever their last digit.
                          Case{"8101", "jobs: 5", 3}, Case{"5101", "jobs: 5", 3}, Case{"5102", "jobs: 5", 3},
                          Case{"5106", "jobs: 5", 3}, Case{"1100003", "jobs: 5", 3}}) {
        // The id is spliced in without quotes, so the model reads a JSON number.
        auto r = resumeFromJson((std::string(R"({"ruserid":20000001,"resumeid":)") + c.resumeid + "}").c_str());
        EXPECT_EQ(answered([&] { proxy->reqGetJobListByResume(*r); }), (std::vector<std::string>{c.answer}))
            << c.resumeid;
        const auto& jobs = heard->results.back()->jobs;
        EXPECT_EQ(jobs.is_array() ? jobs.size() : std::string::npos, c.jobs) << c.resumeid;
    }
    // Code 0 pushed at once and took one of the two free invitations; a push takes the other.
    auto pushedAtOnce = resumeFromJson(R"({"ruserid":20000001,"resumeid":880040})");
    EXPECT_EQ(answered([&] { proxy->reqGetJobListByResume(*pushedAtOnce); }), (std::vector<std::string>{"jobs: 0"}));
    // Fetching the list is not free of effects when the code is 0: the resume was pushed by that
    // very request, and the count fell from 2 to 1.
    EXPECT_EQ(heard->results.back()->leftnum, 1);
    EXPECT_TRUE(service.pushed(700, "880040"));
    EXPECT_EQ(answered([&] { proxy->reqPushJobByResumeWithJobId(*resume, std::string("30001")); }),
              (std::vector<std::string>{"pushed: 0"}));
    EXPECT_EQ(heard->results.back()->leftnum, 0);
    EXPECT_EQ(heard->results.back()->otherdatas.size(), 2u);
    // With no invitation left the answer is code 1, and it still comes through the success
    // callback. A caller has to look at the code before treating a push as done.
    EXPECT_EQ(answered([&] { proxy->reqPushJobByResumeWithJobId(*resume, std::nullopt); }),
              (std::vector<std::string>{"pushed: 1"}));
    EXPECT_EQ(service.leftInvites(700), 0);
    // Only the user's own jobs can be pushed; a resume ending in 2 wants a job published first.
    EXPECT_EQ(answered([&] { proxy->reqPushJobByResumeWithJobId(*resume, std::string("99")); }),
              (std::vector<std::string>{"push failed: 职位不存在"}));
    // The free count is already 0 here, yet job 99 was refused by name and this resume gets code
    // 2, not 1. The peer checks the job and the resume before it looks at the invitations.
    auto publishFirst = resumeFromJson(R"({"ruserid":20000001,"resumeid":880042})");
    EXPECT_EQ(answered([&] { proxy->reqPushJobByResumeWithJobId(*publishFirst, std::nullopt); }),
              (std::vector<std::string>{"pushed: 2"}));
    // Read marks and deletes of types 1 to 3 only; without a ticket nothing is done.
    EXPECT_EQ(answered([&] { proxy->reqResumeReadStates(*resume); }), (std::vector<std::string>{"read: success"}));
    EXPECT_EQ(answered([&] { proxy->reqResumeDelete(*resume); }), (std::vector<std::string>{"deleted: 删除成功"}));
    // The resume deleted before has type 2; type 4 lies outside the accepted range and is refused
    // with a message of its own.
    auto other = resumeFromJson(R"({"resumeid":880050,"type":4})");
    EXPECT_EQ(answered([&] { proxy->reqResumeDelete(*other); }),
              (std::vector<std::string>{"delete failed: 该简历不能删除"}));
    // This comes last because the ticket belongs to the shared user: from here on the peer treats
    // requests as not logged in. The refusal is an ordinary reply, so its own message arrives, not
    // the system error text.
    IMMemMgr::sharedInstance().userPPU.reset();
    EXPECT_EQ(answered([&] { proxy->reqResumeReadStates(*resume); }), (std::vector<std::string>{"read failed: 请先登录"}));
}
