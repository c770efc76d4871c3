/*
 * Checks the batch flow's requests from both ends: the form or query the HTTP peer received, and
 * what the proxies then reported. One recorder is the delegate of both the publish proxy and the
 * batch proxy, so a single ordered list of events shows which callbacks ran. A test sends through
 * a proxy, lets settle deliver the reply, and only then reads the recorder or the peer's own
 * records. The peer answers from its stored state unless a reply was enqueued for that path before
 * the request. Vacancies, company records and names are shared between services, so a publication
 * can be followed into the later answers of the day count, the last publish data and the company
 * record.
 */
#include "PublishFixture.h"

#include "net/IMHTTPClient.h"
#include "foundation/Bundle.h"
#include "foundation/NotificationCenter.h"
#include "peers/http/publishing/BatchPublishService.h"
#include "peers/http/publishing/CompanyRecords.h"
#include "base/ValueReading.h"
#include "peers/http/publishing/JobEditService.h"
#include "publishing/batch/JobBatchProxy.h"
#include "publishing/batch/JobPublishProxy.h"
#include "publishing/jobdata/JobPubJobInfoProxy.h"
#include "hub/support/UserValues.h"

#include "tests/support/PairValue.h"

#include <nlohmann/json.hpp>

#include <map>
#include <set>

// Records what a batch publication and the batch flow's requests report, in order.
class BatchReqRecorder : public JobPublishUpdateDelegate, public JobBatchDelegate {
public:
    void jobQuickPublishUpdateSuccess(const fd::Value& result) override {
        events.push_back("success");
        lastResult = result;
        // Read inside the callback, so it captures what was stored at that moment; a flag written
        // before the delegate is told would show up here.
        flagAtCall = storedUserValue("Job_InfoCount_Flag");
    }
    void jobQuickPublishUpdateFailResultMsg(const fd::Value& result, const std::string& message) override {
        // The message is joined to the event name, so a test can compare kind and text in one
        // string; an empty message leaves a bare "fail:".
        events.push_back("fail:" + message);
        lastResult = result;
    }
    void reqJobBatchShopUpdateSuccess(const fd::Value& result) override {
        events.push_back("shop");
        lastResult = result;
    }
    void reqJobBatchShopUpdateFailErrorMsg(const fd::Value& result, const std::string& message) override {
        events.push_back("shopfail:" + message);
        lastResult = result;
    }
    void reqJobBatchJobListSuccess(const fd::Value& result) override {
        events.push_back("list");
        lastResult = result;
    }
    // A list failure brings no result, so lastResult keeps whatever an earlier callback left in
    // it.
    void reqJobBatchJobListFail(const std::string& message) override { events.push_back("listfail:" + message); }

    // Grows with each recorded callback and is not cleared here; tests that send repeatedly clear
    // it themselves before counting.
    std::vector<std::string> events;
    fd::Value lastResult;
    // Empty before the first success, and still empty after one if the flag was not stored at that
    // time, so it means something only once events holds "success".
    std::optional<std::string> flagAtCall;
};

// Hears only successes.
class BatchReqSuccessOnly : public JobBatchDelegate {
public:
    // The two failure callbacks are not overridden, so a failure runs the base class's own bodies
    // and leaves calls as it was.
    void reqJobBatchShopUpdateSuccess(const fd::Value&) override { ++calls; }
    void reqJobBatchJobListSuccess(const fd::Value&) override { ++calls; }
    int calls = 0;
};

// Sets up one account's publishing world: the peer's services on one side, the two proxies with
// their shared recorder on the other. The helpers send, settle and read back the last request to a
// path.
class BatchRequestsTest : public PublishTest {
protected:
    void SetUp() override {
        // The base set-up comes first because the lines below use publish and http.
        PublishTest::SetUp();
        // Names live in this fixture's map instead of a membership service. An account without a
        // name reads as an empty string; the count check keeps at() from throwing for it.
        records->setNames(
            [this](uint64_t uid) { return names.count(uid) ? names.at(uid) : std::string(); },
            [this](uint64_t uid, const std::string& name) { names[uid] = name; });
        batch = std::make_unique<peer::BatchPublishService>(*publish, records);
        batch->install(http);
        publishProxy->setDelegate(recorder);
        batchProxy->setDelegate(recorder);
    }

    // The form of the last request to `path` minus the HTTP client's common parameters.
    std::set<std::string> ownKeys(const char* path) const {
        // Asking for the common parameters of an empty object gives just what the client adds by
        // itself. A key that the caller sends under the same name is filtered out too, so such a
        // key has to be checked through sentField.
        const fd::Value common = IMHTTPClient::commonParameters(fd::Value::object());
        std::set<std::string> keys;
        auto sent = requestsTo(path);
        // With no request the set stays empty, so a comparison fails cleanly instead of calling
        // back() on an empty container.
        if (sent.empty()) return keys;
        for (const auto& [key, value] : sent.back().formPairs())
            if (!common.contains(key)) keys.insert(key);
        return keys;
    }
    std::string sentField(const char* path, const std::string& key) const {
        auto sent = requestsTo(path);
        return sent.empty() ? "<none>" : pairValue(sent.back().formPairs(), key, "<absent>");
    }
    // The jobs travel as JSON text inside one form field. parse throws on anything else, including
    // the two markers of sentField, which fails the test.
    nlohmann::json sentJobs() const { return nlohmann::json::parse(sentField(JobPublishProxy::kPath, "jobs")); }

    static fd::Value job(const std::string& id, const std::string& title) {
        // The smallest complete job: the four members that are expected to be sent. Tests
        // overwrite or add members on the returned value.
        return fd::Value{{"jobid", id}, {"salid", "面议-面议"}, {"jobinfo", "负责收银"}, {"jobtitle", title}};
    }
    // Sends with source 0 and returns after settling, so the callbacks can be checked on the next
    // line. The default check arrives at the peer as "1", kCheckQuick as "0".
    void publishJobs(const fd::Value& jobs, const fd::Value& company, int64_t check = JobPublishProxy::kCheckBatch) {
        publishProxy->reqJobQuickPublishUpdateWithDataWithCompanyDataCheckTypeSourceSourceid(
            jobs, company, check, 0, JobPublishProxy::kPostSourceID);
        settle();
    }
    // Expected messages come from the same string table as the application's, so rewording a text
    // there does not break these tests.
    static std::string text(const char* key) { return fd::Bundle::main().localizedString(key); }

    // The company records the batch peer shares, and the membership names they keep.
    std::shared_ptr<peer::CompanyRecords> records = std::make_shared<peer::CompanyRecords>();
    std::map<uint64_t, std::string> names;
    std::unique_ptr<peer::BatchPublishService> batch;
    std::shared_ptr<BatchReqRecorder> recorder = std::make_shared<BatchReqRecorder>();
    std::shared_ptr<JobPublishProxy> publishProxy = JobPublishProxy::create();
    std::shared_ptr<JobBatchProxy> batchProxy = JobBatchProxy::create();
};

// Without company data exactly the four parameters go; the jobs go as indented JSON objects of
// four members, five with a welfare id; the call's check and source win over the company's.
TEST_F(BatchRequestsTest, PublishSendsTheJobsAndOverridesTheCompanysCheck) {
    const std::set<std::string> four{"jobs", "check", "PostSourceID", "source"};
    // A null company and an empty object must behave alike: neither may add a key to the form.
    for (const fd::Value& company : {fd::Value(), fd::Value::object()}) {
        publishJobs(fd::Value::array({job("70201", "收银员")}), company);
        EXPECT_EQ(ownKeys(JobPublishProxy::kPath), four);
    }
    // A line break inside the field is what shows that the JSON was written indented.
    EXPECT_NE(sentField(JobPublishProxy::kPath, "jobs").find("\n"), std::string::npos);

    fd::Value withWelfare = job("70202", "理货员");
    withWelfare["welfareid"] = "1|3";
    // A member outside the known ones must be dropped: the second job has six members here, and
    // the five counted below are the basic four plus welfareid.
    withWelfare["ignored"] = "x";
    // The company's own check and source are both 9, so the "1" and "0" found below can only have
    // come from the call.
    publishJobs(fd::Value::array({job("70201", "收银员"), withWelfare}),
                fd::Value{{"companyname", "好又多超市"}, {"check", 9}, {"source", 9}, {"cityid", 1}});
    const auto jobs = sentJobs();
    ASSERT_EQ(jobs.size(), 2u);
    EXPECT_EQ(jobs[0].size(), 4u);
    EXPECT_EQ(jobs[0]["salid"], "面议-面议");
    EXPECT_EQ(jobs[1].size(), 5u);
    EXPECT_EQ(jobs[1]["welfareid"], "1|3");
    EXPECT_EQ(sentField(JobPublishProxy::kPath, "check"), "1");
    EXPECT_EQ(sentField(JobPublishProxy::kPath, "source"), "0");
    EXPECT_EQ(sentField(JobPublishProxy::kPath, "PostSourceID"), "29000014");
    EXPECT_EQ(sentField(JobPublishProxy::kPath, "companyname"), "好又多超市");
    // Reads the company from the peer's side, after it has taken the form apart.
    EXPECT_EQ(batch->lastCompany(kDemoUid).value("companyname", ""), "好又多超市");
}

// Quotes, backslashes and line breaks in a title or summary reach the peer unchanged.
TEST_F(BatchRequestsTest, QuotesAndLineBreaksArriveIntact) {
    const std::string title = "\"金牌\"收银员\\A";
    // Quotes and the line break would damage JSON put together without escaping; "&" and "%" would
    // damage a form sent without percent-encoding. One text thus exercises both layers.
    const std::string info = "第一行\n第二行 \"加班\" & 100%";
    fd::Value one = job("", title);
    one["jobinfo"] = info;
    publishJobs(fd::Value::array({one}), fd::Value(), JobPublishProxy::kCheckQuick);
    const auto jobs = sentJobs();
    ASSERT_EQ(jobs.size(), 1u);
    EXPECT_EQ(jobs[0]["jobtitle"], title);
    EXPECT_EQ(jobs[0]["jobinfo"], info);
    EXPECT_EQ(sentField(JobPublishProxy::kPath, "check"), "0");
    ASSERT_EQ(recorder->events, std::vector<std::string>{"success"});
    // The job went out with an empty jobid, so the peer added it as a new vacancy; comparing the
    // stored summary covers the whole way there.
    EXPECT_EQ(publish->vacancies(kDemoUid).back().jobinfo, info);
}

// A success reaches the delegate, then the new-posts notification, then the count flag; a new
// vacancy joins the account's list, a known one is republished, and Jobid names the first.
TEST_F(BatchRequestsTest, SuccessGoesToDelegateThenNotificationThenFlag) {
    // Given an empty id, the peer assigns one and returns it; that id makes the first job below a
    // known vacancy.
    const std::string known = publish->addVacancy(kDemoUid, {"", "店长", "管理门店", "5", "5000-8000元"});
    std::vector<std::string> order;
    auto token = fd::NotificationCenter::defaultCenter().observe("notification_new_posts", nullptr, [&](const auto&) {
        // The observer looks at the recorder to prove the order: no event yet would mean that the
        // notification overtook the delegate and would be noted as "notice-first".
        order.push_back(recorder->events.empty() ? "notice-first" : "notice");
        EXPECT_FALSE(storedUserValue("Job_InfoCount_Flag"));
    });
    publishJobs(fd::Value::array({job(known, "店长"), job("70201", "收银员")}), fd::Value());
    ASSERT_EQ(recorder->events, std::vector<std::string>{"success"});
    EXPECT_EQ(order, std::vector<std::string>{"notice"});
    // Together with the check inside the observer this fixes the order: no flag at the delegate
    // call, none at the notification, "1" afterwards.
    EXPECT_FALSE(recorder->flagAtCall);
    EXPECT_EQ(storedUserValue("Job_InfoCount_Flag"), "1");
    EXPECT_EQ(recorder->lastResult.value("Jobid", ""), known);
    const auto mine = publish->vacancies(kDemoUid);
    // Two and not three: the known vacancy was republished in its place, and only the cashier was
    // appended behind it.
    ASSERT_EQ(mine.size(), 2u);
    EXPECT_EQ(mine[1].jobtitle, "收银员");
}

// Replies the peer does not give on its own: the mend for a success without "result", refusals
// with unusable messages, a refusal's verification fields, transport failures.
TEST_F(BatchRequestsTest, RepliesReportedAsTheyShould) {
    struct Case {
        peer::HttpReply reply;
        std::string event;
        bool notice;
    };
    const std::string fail = text("job_publish_fail");
    // The body plays no part here, because the connection is dropped instead of answered.
    auto dropped = peer::HttpReply::json("{}");
    dropped.dropConnection = true;
    // A result code given as the string "0" counts as success like the number. "null", "(null)"
    // and "Null" are no messages for a user and give way to the fixed text. The x in some raw
    // strings is needed because their body contains a parenthesis followed by a quote, which would
    // otherwise end the literal.
    const Case cases[] = {
        {peer::HttpReply::json(R"({"resultcode":0,"resultmsg":"ok"})"), "success", true},
        {peer::HttpReply::json(R"({"resultcode":"0","result":{"Jobid":"9"}})"), "success", true},
        {peer::HttpReply::json(R"({"resultcode":3,"resultmsg":"null","result":{"gokucode":"1"}})"), "fail:" + fail,
         false},
        {peer::HttpReply::json(R"x({"resultcode":3,"resultmsg":"(null)"})x"), "fail:" + fail, false},
        {peer::HttpReply::json(R"({"resultcode":3,"resultmsg":"Null"})"), "fail:" + fail, false},
        {peer::HttpReply::json(R"({"resultcode":4,"resultmsg":"今日发布已达上限"})"), "fail:今日发布已达上限", false},
        {peer::HttpReply::json("[1]"), "fail", false},
        {dropped, "fail", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.reply.body);
        recorder->events.clear();
        // A string is neither an object nor null, so both type checks below fail if the callback
        // never replaced it.
        recorder->lastResult = fd::Value("unset");
        int notices = 0;
        auto token = fd::NotificationCenter::defaultCenter().observe("notification_new_posts", nullptr,
                                                                     [&](const auto&) { ++notices; });
        // The enqueued reply takes the place of the peer's own answer to the next POST on this
        // path, so it must be queued before publishing.
        http.enqueue("POST", JobPublishProxy::kPath, c.reply);
        publishJobs(fd::Value::array({job("70201", "收银员")}), fd::Value());
        ASSERT_EQ(recorder->events.size(), 1u);
        // rfind from position 0 is a starts-with test. It lets the bare "fail" of the last two
        // cases match whatever message follows, while the other failures name theirs.
        EXPECT_EQ(recorder->events[0].rfind(c.event, 0), 0u) << recorder->events[0];
        EXPECT_EQ(notices, c.notice ? 1 : 0);
        if (c.event == "success") {
            EXPECT_TRUE(recorder->lastResult.is_object());
        }
        // Only the unreadable body and the dropped connection use the bare "fail"; there is no
        // server result to hand on, so the delegate gets null.
        if (c.event == "fail") {
            EXPECT_TRUE(recorder->lastResult.is_null());
        }
    }
    // The mended success carried an empty result.
    recorder->events.clear();
    http.enqueue("POST", JobPublishProxy::kPath, peer::HttpReply::json(R"({"resultcode":0})"));
    publishJobs(fd::Value::array({job("70201", "收银员")}), fd::Value());
    EXPECT_EQ(recorder->lastResult, fd::Value::object());
}

// A refusal set on the peer comes back with its verification fields, once.
TEST_F(BatchRequestsTest, PeerRefusalCarriesTheVerificationFields) {
    batch->setRefusal(nlohmann::ordered_json{{"gokucode", "11"}, {"gokuphone", "13800138000"}}, "请验证手机");
    publishJobs(fd::Value::array({job("70201", "收银员")}), fd::Value{{"companyname", "好又多"}});
    ASSERT_EQ(recorder->events, std::vector<std::string>{"fail:请验证手机"});
    EXPECT_EQ(recorder->lastResult.value("gokucode", ""), "11");
    // A refused publication must leave no trace: no vacancy at the peer and no count flag.
    EXPECT_TRUE(publish->vacancies(kDemoUid).empty());
    EXPECT_FALSE(storedUserValue("Job_InfoCount_Flag"));
    // Nothing was reset in between, so this success shows that the refusal was used up by the
    // first request.
    publishJobs(fd::Value::array({job("70201", "收银员")}), fd::Value());
    EXPECT_EQ(recorder->events.back(), "success");
}

// The list of a shop type goes with the caller's parameters; every type 0 to 10 has jobs; a list
// failure shows the fixed text, not the server's; a success without "result" reports nothing.
TEST_F(BatchRequestsTest, JobListOfEachShopType) {
    for (int type = 0; type <= 10; ++type) {
        recorder->events.clear();
        batchProxy->reqJobBatchJobListWithType(fd::Value{{"type", std::to_string(type)}, {"localid", "0"}});
        settle();
        // An assertion, not an expectation: without a list event, lastResult would still hold the
        // previous type's list and the checks below would pass on old data.
        ASSERT_EQ(recorder->events, std::vector<std::string>{"list"}) << type;
        ASSERT_TRUE(recorder->lastResult.is_array());
        EXPECT_GE(recorder->lastResult.size(), 3u);
        for (const auto& item : recorder->lastResult) EXPECT_TRUE(item.contains("jobtitle") && item.contains("jobinfo"));
    }
    auto sent = requestsTo(JobBatchProxy::kJobListPath);
    // back() is the loop's last request, hence type 10.
    EXPECT_EQ(pairValue(sent.back().queryPairs(), "type"), "10");
    EXPECT_EQ(pairValue(sent.back().queryPairs(), "localid"), "0");

    const std::string fail = "listfail:" + text("job_batch_jobs_fail");
    // One type just past the range and one that is no number; both are refused by the peer and
    // must read the same to the user.
    for (const char* params : {R"({"type":"11"})", R"({"type":"x"})"}) {
        recorder->events.clear();
        batchProxy->reqJobBatchJobListWithType(*fd::parseJson(params));
        settle();
        EXPECT_EQ(recorder->events, std::vector<std::string>{fail}) << params;
    }
    recorder->events.clear();
    // Neither "list" nor "listfail" may appear: the reply is no failure, but there is no list to
    // pass on either.
    http.enqueue("GET", JobBatchProxy::kJobListPath, peer::HttpReply::json(R"({"resultcode":0,"resultmsg":"x"})"));
    batchProxy->reqJobBatchJobListWithType(fd::Value{{"type", "2"}});
    settle();
    EXPECT_TRUE(recorder->events.empty());
}

// The shop update sends the caller's keys; its failures carry the server's result and a usable
// message or the fixed text; a delegate that hears only successes gets nothing on failure.
TEST_F(BatchRequestsTest, ShopUpdateRepliesAndMessages) {
    batchProxy->reqJobBatchUpadateWithData(fd::Value{{"companyname", "好又多"}, {"phone", "13800138000"}, {"cityid", 1}});
    settle();
    ASSERT_EQ(recorder->events, std::vector<std::string>{"shop"});
    // The completeness of the account's company record (the sample profile's).
    EXPECT_EQ(recorder->lastResult.value("companypercent", ""), "55");
    // The set must match exactly, so a parameter added by the proxy itself would fail here, unlike
    // in a check of single keys.
    EXPECT_EQ(ownKeys(JobBatchProxy::kShopUpdatePath), (std::set<std::string>{"companyname", "phone", "cityid"}));
    EXPECT_EQ(batch->lastCompany(kDemoUid).value("phone", ""), "13800138000");

    const std::string fallback = text("job_batch_jobinfo_fail");
    // An empty event stands for silence. withResult says whether the server's result object must
    // reach the delegate along with the message.
    const struct {
        const char* body;
        std::string event;
        bool withResult;
    } cases[] = {
        {R"({"resultcode":1,"resultmsg":"企业名称重复","result":{"gokucode":"2"}})", "shopfail:企业名称重复", true},
        {R"({"resultcode":1,"resultmsg":null})", "shopfail:" + fallback, false},
        {R"({"resultcode":1,"resultmsg":""})", "shopfail:" + fallback, false},
        {R"x({"resultcode":1,"resultmsg":"(null)"})x", "shopfail:" + fallback, false},
        {R"({"resultcode":1,"resultmsg":"Null"})", "shopfail:" + fallback, false},
        {"[1]", "shopfail:" + fallback, false},
        {R"({"resultcode":0})", "", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.body);
        recorder->events.clear();
        // Not an object, so is_object becomes true only when the callback has handed over the
        // server's result.
        recorder->lastResult = fd::Value("unset");
        http.enqueue("POST", JobBatchProxy::kShopUpdatePath, peer::HttpReply::json(c.body));
        batchProxy->reqJobBatchUpadateWithData(fd::Value{{"companyname", "好又多"}});
        settle();
        // A shop update that succeeds without "result" is not reported at all, whereas a
        // publication in the same situation reports success with an empty object.
        if (c.event.empty()) {
            EXPECT_TRUE(recorder->events.empty());
            continue;
        }
        EXPECT_EQ(recorder->events, std::vector<std::string>{c.event});
        EXPECT_EQ(recorder->lastResult.is_object(), c.withResult);
    }

    auto quiet = std::make_shared<BatchReqSuccessOnly>();
    // Replaces the recorder for the batch proxy, so from here on only the quiet delegate would
    // hear its replies.
    batchProxy->setDelegate(quiet);
    http.enqueue("POST", JobBatchProxy::kShopUpdatePath, peer::HttpReply::json(R"({"resultcode":1})"));
    batchProxy->reqJobBatchUpadateWithData(fd::Value{{"companyname", "好又多"}});
    batchProxy->reqJobBatchJobListWithType(fd::Value{{"type", "99"}});
    // Both requests are out by now, a refused shop update and a list of an unknown type, and one
    // settle delivers both failures.
    settle();
    EXPECT_EQ(quiet->calls, 0);
}

// The day's count sends uid then PostSourceID, falls as vacancies are published and answers a
// network failure with the fixed text.
TEST_F(BatchRequestsTest, DayCountRequestAndReplies) {
    struct Answer {
        fd::Value result;
        std::optional<std::string> message;
        bool success = false;
        int calls = 0;
    } answer;
    auto ask = [&] {
        // Starting from a blank answer makes calls count this request alone and keeps an earlier
        // success from being mistaken for a new one.
        answer = {};
        batchProxy->reqJobBatchPostCout([&](const fd::Value& result, const std::optional<std::string>& message, bool ok) {
            // The new value is built before it is assigned, so answer.calls is still the old
            // count: one callback gives 1, a second would give 2.
            answer = {result, message, ok, answer.calls + 1};
        });
        settle();
    };
    batch->setPostCount(2);
    ask();
    ASSERT_EQ(answer.calls, 1);
    EXPECT_TRUE(answer.success);
    // The default of -1 tells a missing count from a real count of 0.
    EXPECT_EQ(answer.result.value("count", -1), 2);
    // "uid" is among the client's common parameters as well; the form goes in key order.
    EXPECT_EQ(ownKeys(JobBatchProxy::kPostCountPath), std::set<std::string>{"PostSourceID"});
    EXPECT_EQ(sentField(JobBatchProxy::kPostCountPath, "PostSourceID"), "29000014");
    EXPECT_EQ(sentField(JobBatchProxy::kPostCountPath, "uid"), "10000001");

    publishJobs(fd::Value::array({job("70201", "收银员")}), fd::Value());
    ask();
    // Two allowed, one published, one left.
    EXPECT_EQ(answer.result.value("count", -1), 1);

    // On a network failure the same text arrives twice, as the result and as the message.
    const std::string net = JobBatchProxy::kNetworkFailText;
    auto dropped = peer::HttpReply::json("{}");
    dropped.dropConnection = true;
    // Without a result code the call is no success, yet its result and message are still handed
    // on. A refusal without a message gives an empty optional, not the fixed text. A body that is
    // not an object is treated like a dropped connection.
    const struct {
        peer::HttpReply reply;
        fd::Value result;
        std::optional<std::string> message;
    } cases[] = {
        {peer::HttpReply::json(R"({"resultmsg":"没有结果码","result":{"count":3}})"), fd::Value{{"count", 3}},
         std::string("没有结果码")},
        {peer::HttpReply::json(R"({"resultcode":5})"), fd::Value(), std::nullopt},
        {peer::HttpReply::json("[]"), fd::Value(net), net},
        {dropped, fd::Value(net), net},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.reply.body);
        http.enqueue("POST", JobBatchProxy::kPostCountPath, c.reply);
        ask();
        EXPECT_EQ(answer.calls, 1);
        EXPECT_FALSE(answer.success);
        EXPECT_EQ(answer.result, c.result);
        EXPECT_EQ(answer.message, c.message);
    }
}

// The last publish data the quick form starts from is the shop's place sent last, over the
// newest vacancy; before any vacancy, the shop update's alone.
TEST_F(BatchRequestsTest, LastPublishDataIsTheShopSentLast) {
    peer::JobEditService edits;
    // The edit service is given a function, not a copy of the records, so its answers can follow
    // what is published later in the test.
    edits.setVacancies([this](uint64_t user) { return batch->jobRecords(user); });
    edits.install(http);
    fd::Value last;
    auto askLast = [&] {
        // Null stands for no answer, which keeps a block that was never called apart from one that
        // reported a failure.
        last = nullptr;
        // The proxy is a temporary that is gone at the end of this statement; the answer picked up
        // while settling must not depend on it.
        JobPubJobInfoProxy().reqLastJobinfoWithBlock([&](const fd::Value& result, bool ok) {
            last = ok ? result : fd::Value("failed");
        });
        settle();
    };
    askLast();
    // With neither a shop nor a vacancy there is nothing to start from, and the request fails.
    EXPECT_EQ(last, "failed");

    batchProxy->reqJobBatchUpadateWithData(fd::Value{{"companyname", "好又多"}, {"cityid", "1"}, {"localid", "1142"},
                                                     {"sqid", "7001"}, {"address", "朝阳路1号"}});
    settle();
    askLast();
    EXPECT_EQ(last.value("localid", ""), "1142");
    EXPECT_EQ(last.value("sqid", ""), "7001");
    // Only the place is taken over from the shop update; the company's name is not part of the
    // publish data.
    EXPECT_FALSE(last.contains("companyname"));

    // Every place value differs from the shop update's, so the checks show which of the two was
    // used. The welfare id is given with the company, not with the job.
    publishJobs(fd::Value::array({job("70201", "收银员")}),
                fd::Value{{"companyname", "好又多"}, {"cityid", "2"}, {"localid", "2001"}, {"sqid", "8001"},
                          {"address", "南京路2号"}, {"welfareid", "1|3"}});
    askLast();
    EXPECT_EQ(last.value("cityid", ""), "2");
    EXPECT_EQ(last.value("address", ""), "南京路2号");
    EXPECT_EQ(last.value("welfareid", ""), "1|3");
}

// A batch publication's shop becomes the account's company record (the name the membership's,
// the place named), whose completeness the reply gives; each new vacancy keeps the name of its
// salary level (the list's "面议-面议" negotiable) and the names of its place.
TEST_F(BatchRequestsTest, TheShopReachesTheCompanyRecordAndTheVacancyItsSalaryAndDistrict) {
    // Emptying the sample profile first makes the completeness below depend only on what this
    // publication fills in.
    records->setProfile(kDemoUid, nlohmann::ordered_json::object());
    fd::Value paid = job("70102", "厨师");
    // A real salary level beside the other job's negotiable one; the peer is expected to store it
    // by name, as "2000-3000元".
    paid["salid"] = "3";
    publishJobs(fd::Value::array({job("70101", "服务员"), paid}),
                fd::Value{{"companyname", "街角面馆"}, {"entname", "街角面馆"}, {"phone", "13800138000"},
                          {"address", "国贸大街1号"}, {"cityid", "1"}, {"localid", "1142"}, {"sqid", "114201"},
                          {"typeid", "1"}});
    ASSERT_EQ(recorder->events, (std::vector<std::string>{"success"}));

    // The peer wrote this through the setter passed to setNames in the set-up.
    EXPECT_EQ(names[kDemoUid], "街角面馆");
    const auto record = records->profile(kDemoUid);
    EXPECT_EQ(record.value("companyname", ""), "街角面馆");
    EXPECT_EQ(record.value("address", ""), "国贸大街1号");
    EXPECT_EQ(record.value("phone", ""), "13800138000");
    // The form carried only ids; the peer turned type 1 into a name, and likewise the city, the
    // district and the area below. The district's id is kept under plocalid instead of localid.
    EXPECT_EQ(record.value("type", ""), "餐饮");
    EXPECT_EQ(record.value("cityname", ""), "北京");
    EXPECT_EQ(record.value("plocalid", ""), "1142");
    EXPECT_EQ(record.value("plocalname", ""), "朝阳");
    EXPECT_EQ(record.value("sqname", ""), "国贸");
    // Type, address and phone of nine counted fields.
    EXPECT_EQ(records->completeness(kDemoUid), 33);
    EXPECT_EQ(ValueReading::description(recorder->lastResult.value("companypercent", fd::Value())), "33");

    const auto vacancies = publish->vacancies(kDemoUid);
    ASSERT_EQ(vacancies.size(), 2u);
    // Keyed by title so that the comparison does not depend on the order in which the vacancies
    // are stored.
    std::map<std::string, std::string> salaries;
    for (const auto& vacancy : vacancies) {
        salaries[vacancy.jobtitle] = vacancy.sal;
        EXPECT_EQ(pairValue(vacancy.place, "localname", "<absent>"), "朝阳") << vacancy.jobtitle;
        EXPECT_EQ(pairValue(vacancy.place, "cityname", "<absent>"), "北京") << vacancy.jobtitle;
    }
    EXPECT_EQ(salaries, (std::map<std::string, std::string>{{"服务员", "面议"}, {"厨师", "2000-3000元"}}));

    // The shop update reaches the same record: a new phone, the completeness unchanged.
    batchProxy->reqJobBatchUpadateWithData(fd::Value{{"companyname", "街角面馆"}, {"phone", "13900139000"}});
    settle();
    // The phone was already filled in, so a new number replaces a value without adding a counted
    // field.
    EXPECT_EQ(records->profile(kDemoUid).value("phone", ""), "13900139000");
}
