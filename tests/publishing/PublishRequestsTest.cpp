/*
 * Checks what the publishing requests send to the fake peer and how its replies come back to the
 * callers. Most tests start a request through a proxy, let it settle, then compare the recorded
 * answer with the form or query the peer received. Publishing takes either a dictionary or a
 * record, and both gain extra fields before sending. The other tests cover the job-name match, the
 * category look-up with its block or delegate, the refusal record, and the peer's own rules about
 * whose vacancies it lists.
 */
#include "PublishFixture.h"

#include "foundation/Bundle.h"
#include "foundation/NotificationCenter.h"
#include "publishing/manager/JobPublishListProxy.h"
#include "publishing/requests/JobNormalPublishProxy.h"
#include "publishing/requests/JobPubReqDataModel.h"
#include "hub/support/UserValues.h"
#include "services/DeviceIdentifier.h"
#include "storage/models/JobPublishFailedModel.h"

#include "tests/support/PairValue.h"

#include <optional>

namespace {

// One answer of a publish, modify or match block.
struct ReqAnswer {
    fd::Value result;
    std::optional<std::string> message;
    bool success = false;
    // Counting the calls tells a block that was never called from one that received a failure, and
    // it also catches a second answer.
    int calls = 0;
};

class PublishRequestsTest : public PublishTest {
protected:
    JobNormalPublishProxy::RespBlock recordInto(ReqAnswer& answer) {
        // The block keeps a reference to the answer, so the answer must live until the request has
        // settled. The tests declare it first and settle in the same scope.
        return [&answer](const fd::Value& result, const std::optional<std::string>& message, bool success) {
            answer.result = result;
            answer.message = message;
            answer.success = success;
            ++answer.calls;
        };
    }
    std::string sentForm(const char* path, const std::string& key) const {
        auto sent = requestsTo(path);
        return sent.empty() ? "<none>" : pairValue(sent.back().formPairs(), key, "<absent>");
    }
    static std::string failText() { return fd::Bundle::main().localizedString("job_publish_fail"); }

    std::shared_ptr<JobNormalPublishProxy> proxy = std::make_shared<JobNormalPublishProxy>();
};

}  // namespace

// The dictionary road adds its entries to the caller's dictionary and sends them; "%" alone is escaped.
TEST_F(PublishRequestsTest, DictionaryRoadEscapesPercentAndAddsTheSource) {
    // Both membership states run in one test, because the source sent depends on the flag: 6 for a
    // member and 0 otherwise, whatever the caller put in.
    for (int vip : {0, 1}) {
        IMMemMgr::sharedInstance().zpVipInfo->isvip = vip;
        // The sample mixes a percent sign with a line break and a plus sign. Only the percent
        // signs change, so "5%" becomes "5%25" while the break and the plus stay as they are. The
        // source 9 is there to be overwritten.
        fd::Value data{{"title", "店长"}, {"jobname", "店长"}, {"jobcontent", "提成5%\n奖金10%+"}, {"source", 9}};
        ReqAnswer answer;
        proxy->publishJobWithReqDataRespBlock(data, recordInto(answer));
        // These checks run before the request settles: the caller's dictionary is changed during
        // the call itself, not when the reply arrives.
        EXPECT_EQ(data.value("jobcontent", ""), "提成5%25\n奖金10%25+");
        EXPECT_EQ(data.value("source", -1), vip == 1 ? 6 : 0);
        EXPECT_EQ(data.value("PostSourceID", 0), 29000014);
        EXPECT_EQ(data.value("appmac", ""), fd::DeviceIdentifier::value());
        settle();
        ASSERT_EQ(answer.calls, 1);
        EXPECT_TRUE(answer.success);
        // The form, once decoded, holds the same text as the dictionary, so the description was
        // escaped once and not again on sending.
        EXPECT_EQ(sentForm(JobNormalPublishProxy::kPublishPath, "jobcontent"), "提成5%25\n奖金10%25+");
        EXPECT_EQ(sentForm(JobNormalPublishProxy::kPublishPath, "source"), vip == 1 ? "6" : "0");
    }
    ReqAnswer modified;
    // The vacancy to change is one that the loop above published, so this part depends on those
    // requests having succeeded.
    fd::Value change{{"infoid", publish->vacancies(kDemoUid).front().jobid}, {"jobcontent", "新的描述"}};
    proxy->modifyJobWithReqDataRespBlock(change, recordInto(modified));
    settle();
    EXPECT_TRUE(modified.success);
    EXPECT_EQ(publish->vacancies(kDemoUid).front().jobinfo, "新的描述");
    // The caller gave no appmac, so its presence shows that the modify request adds it as
    // publishing does.
    EXPECT_EQ(sentForm(JobNormalPublishProxy::kModifyPath, "appmac"), fd::DeviceIdentifier::value());
}

// The record road fills the district and business area from the city, escapes the description
// in the record, and sends fixed education, experience and head count.
TEST_F(PublishRequestsTest, RecordRoadFallsBackToTheCityAndFixesTheRequirements) {
    // Education 3 and head count "5" are given so that the fixed values can be seen to replace
    // them. The district and the business area are left out on purpose to bring out the fallback.
    auto record = IMBaseObjectModel::initWithDictionary<JobPubReqDataModel>(
        fd::Value{{"jobname", "收银员"}, {"salaryid", 7}, {"cityid", 1}, {"jobcontent", "100%准时"}, {"eduid", 3},
                  {"personnumber", "5"}, {"lights", "x"}, {"unknown", 1}});
    // The salary id was given as a number and must keep that type; it is compared as the number 7
    // in the parameters below.
    EXPECT_TRUE(record->salaryid.is_number());
    const fd::Value params = JobNormalPublishProxy::reqParametersFromModel(*record);
    // Building the parameters also writes to the record: the city 1 fills both missing places, and
    // the description stays escaped there afterwards.
    EXPECT_EQ(record->localid, 1);
    EXPECT_EQ(record->circleid, 1);
    EXPECT_EQ(record->jobcontent, "100%25准时");
    EXPECT_EQ(params.value("localid", 0), 1);
    EXPECT_EQ(params.value("circleid", 0), 1);
    EXPECT_EQ(params.at("salaryid"), 7);
    EXPECT_EQ(params.value("eduid", 0), 1);
    EXPECT_EQ(params.value("experienceid", 0), 1);
    EXPECT_EQ(params.value("personnumber", ""), "若干");
    // A field that was set can still be left out of the request, as here, and a field without a
    // value, such as the address, adds no key.
    EXPECT_FALSE(params.contains("lights"));
    EXPECT_FALSE(params.contains("address"));
    EXPECT_TRUE(params.contains("appmac"));

    // With a district given, the business area follows the district and not the city: city 1 and
    // district 12 send 12. The city is used only when the district is missing too.
    auto sent = IMBaseObjectModel::initWithDictionary<JobPubReqDataModel>(
        fd::Value{{"jobname", "收银员"}, {"cityid", 1}, {"localid", 12}});
    ReqAnswer answer;
    proxy->publishJobWithReqModelRespBlock(*sent, recordInto(answer));
    settle();
    EXPECT_TRUE(answer.success);
    EXPECT_EQ(sentForm(JobNormalPublishProxy::kPublishPath, "circleid"), "12");
    EXPECT_EQ(sentForm(JobNormalPublishProxy::kPublishPath, "personnumber"), "若干");
}

// What the block receives for each reply, and that a success posts the new-posts notice and then
// sets the count flag, both after the block.
TEST_F(PublishRequestsTest, RepliesReachTheBlockThenTheNoticeThenTheFlag) {
    struct Case {
        peer::HttpReply reply;
        bool success;
        std::string message;
    };
    const std::string net = JobNormalPublishProxy::kNetworkFailText;
    auto dropped = peer::HttpReply::json("{}");
    dropped.dropConnection = true;
    // A code of 0 counts as success as a number or as text, while a missing code is a failure even
    // with a good message. The texts "(null)" and "NuLL" are treated as no message, so the general
    // failure text takes their place, even on a success. A dropped connection has its own network
    // text.
    const Case cases[] = {
        {peer::HttpReply::json(R"x({"resultcode":0,"resultmsg":"(null)","result":{"Jobid":"1"}})x"), true, failText()},
        {peer::HttpReply::json(R"({"resultcode":"0","resultmsg":"发布成功","result":{}})"), true, "发布成功"},
        {peer::HttpReply::json(R"({"resultmsg":"好","result":{"Jobid":"1"}})"), false, "好"},
        {peer::HttpReply::json(R"({"resultcode":2,"resultmsg":"NuLL"})"), false, failText()},
        {peer::HttpReply::json(R"([1,2])"), false, failText()},
        {dropped, false, net},
    };
    std::vector<std::string> order;
    auto token = fd::NotificationCenter::defaultCenter().observe("notification_new_posts", nullptr, [&](const fd::Notification&) {
        // The flag's value is noted at the moment of the notice, which is what lets the test tell
        // whether the flag was set before or after it.
        order.push_back("notice flag=" + storedUserValue("Job_InfoCount_Flag").value_or(""));
    });
    for (const auto& c : cases) {
        SCOPED_TRACE(c.message);
        // The flag goes back to 0 for each case, since a success before would leave it at 1 and
        // hide a wrong order.
        storeUserValue("Job_InfoCount_Flag", "0");
        order.clear();
        http.enqueue("POST", JobNormalPublishProxy::kPublishPath, c.reply);
        fd::Value data{{"title", "店长"}};
        ReqAnswer answer;
        proxy->publishJobWithReqDataRespBlock(data, [&](const fd::Value& result, const std::optional<std::string>& message,
                                                        bool success) {
            // The wrapper notes the flag first and then passes the reply on to the usual recorder,
            // so one call yields both the order and the answer.
            order.push_back("block flag=" + storedUserValue("Job_InfoCount_Flag").value_or(""));
            recordInto(answer)(result, message, success);
        });
        settle();
        ASSERT_EQ(answer.calls, 1);
        EXPECT_EQ(answer.success, c.success);
        EXPECT_EQ(answer.message.value_or("<none>"), c.message);
        if (c.success) {
            // Both entries saw the flag at 0 although it is 1 once all has settled, so it was set
            // after the block and after the notice.
            EXPECT_EQ(order, (std::vector<std::string>{"block flag=0", "notice flag=0"}));
            EXPECT_EQ(storedUserValue("Job_InfoCount_Flag"), "1");
        } else {
            // A failure reaches the block alone: no notice is posted and the flag stays at 0.
            EXPECT_EQ(order, std::vector<std::string>{"block flag=0"});
            EXPECT_EQ(storedUserValue("Job_InfoCount_Flag"), "0");
        }
    }
}

// The job-name match: "cityid" 1 without a city, and the respData shapes.
TEST_F(PublishRequestsTest, NameMatchReadsEveryRespDataShape) {
    ReqAnswer real;
    proxy->pubJobTypeWithJobNameWithCityIdResqBlock("销售", std::nullopt, recordInto(real));
    settle();
    auto sent = requestsTo(JobNormalPublishProxy::kMatchPath);
    ASSERT_EQ(sent.size(), 1u);
    // Without a city the query still carries one, with the value 1.
    EXPECT_EQ(sent[0].queryValue("cityid"), "1");
    EXPECT_EQ(sent[0].queryValue("inputbox"), "销售");
    ASSERT_TRUE(real.success);
    ASSERT_TRUE(real.result.is_array());
    EXPECT_EQ(real.result.back().value("n", ""), "销售代表");

    struct Case {
        std::string body;
        int calls;
        bool success;
        std::string result;
    };
    const std::string net = JobNormalPublishProxy::kNetworkFailText;
    // The payload may be an array holding one object, or JSON text that has to be parsed again.
    // Inside it the result code decides, and a refusal, broken text or a text that holds an array
    // gives a null result. An outer code that is not 0, or is missing, gives the network text as
    // the result.
    const Case cases[] = {
        {R"({"respCode":0,"respData":[{"resultcode":0,"resultmsg":"ok","result":[{"n":"厨师"}]}]})", 1, true, R"([{"n":"厨师"}])"},
        {R"({"respCode":0,"respData":"{\"resultcode\":0,\"result\":[]}"})", 1, true, "[]"},
        {R"({"respCode":0,"respData":"{\"resultcode\":3,\"resultmsg\":\"无\"}"})", 1, false, "null"},
        {R"({"respCode":0,"respData":"not json"})", 1, false, "null"},
        {R"({"respCode":0,"respData":"[1]"})", 1, false, "null"},
        {R"({"respCode":1,"respData":"{}"})", 1, false, "\"" + net + "\""},
        {R"({"respData":"{}"})", 1, false, "\"" + net + "\""},
        {R"([{"respCode":0}])", 0, false, "null"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.body);
        http.enqueue("GET", JobNormalPublishProxy::kMatchPath, peer::HttpReply::json(c.body));
        ReqAnswer answer;
        proxy->pubJobTypeWithJobNameWithCityIdResqBlock("厨师", std::string("2"), recordInto(answer));
        settle();
        EXPECT_EQ(requestsTo(JobNormalPublishProxy::kMatchPath).back().queryValue("cityid"), "2");
        // A body that is an array at the top never reaches the block, so that case expects zero
        // calls; the recorded answer then keeps its initial failure and null.
        EXPECT_EQ(answer.calls, c.calls);
        EXPECT_EQ(answer.success, c.success);
        // The result is compared as dumped JSON, which is why the network text is expected inside
        // quotes.
        EXPECT_EQ(answer.result.dump(), c.result);
    }
    // An empty array and a plain number hold no object to take out, so both convert to null.
    EXPECT_EQ(JobNormalPublishProxy::convertToDic(fd::Value::array()), fd::Value());
    EXPECT_EQ(JobNormalPublishProxy::convertToDic(fd::Value(3)), fd::Value());
}

// The category look-up answers its block, or the delegate when there is one.
TEST_F(PublishRequestsTest, CategoryLookUpAnswersTheBlockOrTheDelegate) {
    struct Listener : JobPublishLimitedDataDelegate {
        std::vector<std::string> heard;
        void reqPublishLimitedDataSuccessResultMsg(const fd::Value&, const std::string& m) override { heard.push_back("ok " + m); }
        void reqPublishLimitedDataFail(const std::string& m) override { heard.push_back("fail " + m); }
    };
    auto list = JobPublishListProxy::create();
    std::vector<std::string> answers;
    // Each answer becomes one string, its outcome word followed by the result as JSON, so the
    // order and the content can be compared together.
    auto block = [&](const fd::Value& result, bool ok) { answers.push_back((ok ? "ok " : "fail ") + result.dump()); };
    list->reqJobNormalPublishCategoryWithDataWithCityIdReqBlock("2202", "1", block);
    settle();
    http.enqueue("GET", JobPublishListProxy::kCategoryPath, peer::HttpReply::json(R"({"resultcode":4,"resultmsg":"x"})"));
    list->reqJobNormalPublishCategoryWithDataWithCityIdReqBlock("2202", "1", block);
    settle();
    // With neither a block nor a delegate the request still goes out, but nobody is told. That is
    // why three requests are expected below against two answers.
    list->reqJobNormalPublishCategoryWithDataWithCityIdReqBlock("2202", "1", nullptr);
    settle();
    const std::string serverFail = "\"" + fd::Bundle::main().localizedString("server_fail") + "\"";
    ASSERT_EQ(answers.size(), 2u);
    // The first three characters are the "ok " prefix; what follows is the JSON of the result.
    EXPECT_EQ(fd::parseJson(answers[0].substr(3))->value("salaryname", ""), "5000-8000元");
    // The refusal carried the message "x", yet the block receives the general server text in its
    // place.
    EXPECT_EQ(answers[1], "fail " + serverFail);
    const auto sent = requestsTo(JobPublishListProxy::kCategoryPath);
    ASSERT_EQ(sent.size(), 3u);
    EXPECT_EQ(sent[0].queryValue("cateid"), "2202");
    EXPECT_EQ(sent[0].queryValue("cityid"), "1");

    auto listener = std::make_shared<Listener>();
    list->delegate = listener;
    http.enqueue("GET", JobPublishListProxy::kCategoryPath, peer::HttpReply::json(R"({"resultcode":4})"));
    list->reqJobNormalPublishCategoryWithDataWithCityIdReqBlock("2202", "1", block);
    settle();
    // The block was passed again, but with a delegate set it is not called, so the number of
    // answers stays at two.
    EXPECT_EQ(answers.size(), 2u);
    EXPECT_EQ(listener->heard, std::vector<std::string>{"fail " + fd::Bundle::main().localizedString("server_fail")});
}

// A refusal names the phone binding by the presence of a code, whatever its value; the record
// takes the fields it knows from the refusal's result.
TEST_F(PublishRequestsTest, RefusalRecordGoesToTheBindingByPresenceOfACode) {
    // The code is "0" to show that its value plays no part: being there is enough to ask for the
    // binding.
    publish->setRefusal(nlohmann::ordered_json{{"gokucode", "0"}, {"gokuphone", "13800000000"}, {"gokuencrypt", "e1"},
                                               {"jobid", "5"}, {"companyper", "1"}, {"companypercent", "80"}, {"other", 1}},
                        "请先验证手机");
    fd::Value data{{"title", "店长"}};
    ReqAnswer answer;
    proxy->publishJobWithReqDataRespBlock(data, recordInto(answer));
    settle();
    ASSERT_FALSE(answer.success);
    EXPECT_EQ(answer.message, "请先验证手机");
    auto record = IMBaseObjectModel::initWithDictionary<JobPublishFailedModel>(answer.result);
    EXPECT_TRUE(jobPublishRefusalNeedsBinding(*record));
    EXPECT_EQ(record->gokuphone, "13800000000");
    EXPECT_EQ(record->gokuencrypt, "e1");
    EXPECT_EQ(record->jobid, "5");
    EXPECT_EQ(record->companypercent, "80");
    // A field that the refusal did not carry stays without a value, which keeps it apart from an
    // empty text.
    EXPECT_FALSE(record->gokubdcode.has_value());
    EXPECT_FALSE(record->valueForKey("other").is_null());  // not a field: the undefined-key text

    // The refusal was used up: the next one publishes.
    ReqAnswer next;
    proxy->publishJobWithReqDataRespBlock(data, recordInto(next));
    settle();
    EXPECT_TRUE(next.success);

    // A transport failure's text makes an empty record: an ordinary failure.
    auto empty = IMBaseObjectModel::initWithDictionary<JobPublishFailedModel>(fd::Value("网络不给力"));
    EXPECT_FALSE(jobPublishRefusalNeedsBinding(*empty));
    EXPECT_FALSE(empty->jobid.has_value());
    // Either code alone asks for the binding. The number 529 is stored as the text "529", as the
    // record's field holds text.
    auto bound = IMBaseObjectModel::initWithDictionary<JobPublishFailedModel>(fd::Value{{"gokubdcode", 529}});
    EXPECT_TRUE(jobPublishRefusalNeedsBinding(*bound));
    EXPECT_EQ(bound->gokubdcode, "529");
}

// The peer: the acting user is the ticket's; the check lists only that user's vacancies published
// here, "ordernumber" only while orders are set.
TEST_F(PublishRequestsTest, PeerListsTheTicketUsersVacanciesOnly) {
    publish->addVacancy(20000099, {"", "别人的职位", "", "", ""});
    // The dictionary names another user on purpose. The peer goes by the ticket, so the vacancy
    // must be filed under the demo user.
    fd::Value data{{"title", "店长"}, {"jobcontent", "管理门店"}, {"salaryid", "5"}, {"salarystring", "5000-8000元"},
                   {"uid", 20000099}};
    ReqAnswer answer;
    proxy->publishJobWithReqDataRespBlock(data, recordInto(answer));
    settle();
    ASSERT_TRUE(answer.success);
    const std::string jobid = answer.result.value("Jobid", "");
    EXPECT_EQ(answer.result.value("companypercent", ""), "100");
    ASSERT_EQ(publish->vacancies(kDemoUid).size(), 1u);
    EXPECT_EQ(publish->vacancies(kDemoUid)[0].jobid, jobid);
    // The other user still has just the one vacancy added directly, so the uid in the form had no
    // effect.
    EXPECT_EQ(publish->vacancies(20000099).size(), 1u);

    struct Listener : JobPublishLimitedDataDelegate {
        fd::Value result;
        // Only the latest result is kept, so the second check below replaces the first.
        void reqPublishLimitedDataSuccessResultMsg(const fd::Value& r, const std::string&) override { result = r; }
        void reqPublishLimitedDataFail(const std::string&) override {}
    };
    auto listener = std::make_shared<Listener>();
    auto list = JobPublishListProxy::create();
    list->delegate = listener;
    list->reqPublishLimitedDataWithVipJobTypeIdCheckType(0, 574, 0);
    settle();
    // Two vacancies exist at the peer, but the list holds just the one published under the ticket,
    // not the one added for the other user.
    ASSERT_EQ(listener->result.at("jobdatas").size(), 1u);
    EXPECT_EQ(listener->result.at("jobdatas")[0].value("jobtitle", ""), "店长");
    EXPECT_EQ(listener->result.at("jobdatas")[0].value("sal", ""), "5000-8000元");
    // The key is missing altogether while no orders are set; it is not sent as zero. Once 2 are
    // set, the same check carries it.
    EXPECT_FALSE(listener->result.contains("ordernumber"));
    publish->setOrders(kDemoUid, 2);
    list->reqPublishLimitedDataWithVipJobTypeIdCheckType(0, 574, 0);
    settle();
    EXPECT_EQ(listener->result.value("ordernumber", -1), 2);

    // Without a ticket nothing is published.
    IMMemMgr::sharedInstance().userPPU.reset();
    ReqAnswer anonymous;
    proxy->publishJobWithReqDataRespBlock(data, recordInto(anonymous));
    settle();
    EXPECT_FALSE(anonymous.success);
    // The demo user still has the single vacancy from before, so the refused request left nothing
    // behind at the peer.
    EXPECT_EQ(publish->vacancies(kDemoUid).size(), 1u);
}
