/*
 * Checks the requests that read and modify a vacancy, one layer below the edit screen. The proxies
 * are called directly, the main run loop turns until the block has answered, and then the recorded
 * request and the delivered outcome are compared. Tables of replies pin down how the two formats
 * differ: job data comes as JSON text inside an envelope, while a modification is read from
 * top-level fields.
 */
#include "EditFixture.h"

#include "publishing/edit/JobPubEditProxy.h"
#include "publishing/jobdata/JobPubJobInfoProxy.h"
#include "services/DeviceIdentifier.h"

#include <optional>

namespace {
// The done flag tells a failed answer from no answer at all, since both would otherwise show a
// null result and no success.
struct EditRequestsOutcome {
    bool done = false;
    fd::Value result;
    std::string message;
    bool success = false;
};

// The block writes through a reference, so the outcome must outlive the request; the tests wait
// for the answer before it goes out of scope. This kind of answer has no message, hence the empty
// text.
JobPubJobInfoProxy::Block editRequestsInto(EditRequestsOutcome& out) {
    return [&out](const fd::Value& result, bool success) {
        EXPECT_FALSE(out.done) << "answered twice";
        out = {true, result, "", success};
    };
}

peer::HttpReply editRequestsEnvelope(const char* body) { return peer::HttpReply::json(body); }
}  // namespace

class EditRequestsTest : public EditTest {
protected:
    EditRequestsOutcome waitFor(EditRequestsOutcome& out) {
        fd::RunLoop::main().runUntil([&] { return out.done; });
        EXPECT_TRUE(out.done);
        return out;
    }
};

TEST_F(EditRequestsTest, JobInfoAsksForTheNamedVacancyOrTheNewest) {
    // The two entries spell their fields differently, such as jobname and title or contact and
    // contactperson, and one id is a number. The results below must carry the same names for both.
    setVacancies({{{"infoid", 5002}, {"jobname", "厨师"}, {"salaryid", "3"}, {"contact", "王经理"}},
                  {{"infoid", "5001"}, {"title", "服务员"}, {"salid", "2"}, {"contactperson", "李主管"}}});
    JobPubJobInfoProxy proxy;
    EditRequestsOutcome newest, named, unknown;
    proxy.reqJobinfoWithBlockJobId(editRequestsInto(newest), std::nullopt);
    waitFor(newest);
    proxy.reqJobinfoWithBlockJobId(editRequestsInto(named), std::string("5001"));
    waitFor(named);
    // No vacancy has this id, so the answer must be a failure with a null result and not the
    // newest vacancy.
    proxy.reqJobinfoWithBlockJobId(editRequestsInto(unknown), std::string("9"));
    waitFor(unknown);

    auto sent = http.requestsTo(JobPubJobInfoProxy::kJobInfoPath);
    ASSERT_EQ(sent.size(), 3u);
    EXPECT_EQ(sent[0].method, "GET");
    // Without a job id no "infoid" goes at all, not an empty one.
    EXPECT_EQ(sent[0].query.find("infoid"), std::string::npos);
    EXPECT_EQ(sent[1].queryValue("infoid"), "5001");

    EXPECT_TRUE(newest.success);
    EXPECT_EQ(newest.result["title"], "厨师");
    EXPECT_EQ(newest.result["salid"], "3");
    EXPECT_EQ(newest.result["contactperson"], "王经理");
    EXPECT_TRUE(named.success);
    EXPECT_EQ(named.result["title"], "服务员");
    EXPECT_EQ(named.result["contactperson"], "李主管");
    EXPECT_FALSE(unknown.success);
    EXPECT_TRUE(unknown.result.is_null());
}

TEST_F(EditRequestsTest, LastPublicationIsPostedWithoutParametersAndGivesThePlace) {
    setVacancies({{{"infoid", 5002}, {"jobname", "厨师"}, {"cityid", "1"}, {"cityname", "北京"}, {"address", "朝阳路1号"},
                   {"welfareid", "1|3"}, {"welfarestring", "包吃|五险"}, {"phone", "13800000000"}}});
    JobPubJobInfoProxy proxy;
    EditRequestsOutcome out;
    proxy.reqLastJobinfoWithBlock(editRequestsInto(out));
    waitFor(out);
    auto sent = http.requestsTo(JobPubJobInfoProxy::kLastPublishPath);
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].method, "POST");
    for (const char* key : {"infoid", "jobid"}) EXPECT_EQ(form(sent[0]).count(key), 0u) << key;
    ASSERT_TRUE(out.success);
    EXPECT_EQ(out.result["cityname"], "北京");
    EXPECT_EQ(out.result["address"], "朝阳路1号");
    EXPECT_EQ(out.result["welfarestring"], "包吃|五险");
    // The vacancy served above does have a phone, so this shows that it is left out of the last
    // publication's data.
    EXPECT_FALSE(out.result.contains("phone"));
}

// How both job-data replies read, as the server could send them.
TEST_F(EditRequestsTest, JobDataRepliesReadTheEnvelope) {
    struct Case {
        const char* name;
        std::optional<std::string> body;  // nothing: the server fails
        bool success;
        const char* title;                // the result's title, or nothing expected
    };
    // The inner object must arrive as text, so a plain object under respData fails. A missing
    // respCode counts as 0, and codes may be numbers or text. Text that is no JSON still counts as
    // a success, but with a null result, so callers cannot take success as proof of data.
    const Case cases[] = {
        {"delivered", R"({"respCode":0,"respData":"{\"resultcode\":0,\"result\":{\"title\":\"店长\"}}"})", true, "店长"},
        {"no respCode reads as 0", R"({"respData":"{\"resultcode\":\"0\",\"result\":{\"title\":\"店长\"}}"})", true, "店长"},
        {"resultcode 3", R"({"respCode":0,"respData":"{\"resultcode\":3,\"result\":{\"title\":\"店长\"}}"})", false, nullptr},
        {"respCode 1", R"({"respCode":"1","respData":"{\"resultcode\":0,\"result\":{}}"})", false, nullptr},
        {"respData no text", R"({"respCode":0,"respData":{"resultcode":0,"result":{"title":"店长"}}})", false, nullptr},
        {"respData missing", R"({"respCode":0})", false, nullptr},
        {"respData no JSON", R"({"respCode":0,"respData":"oops"})", true, nullptr},
        {"not a dictionary", R"(["respCode"])", false, nullptr},
        {"server error", std::nullopt, false, nullptr},
    };
    JobPubJobInfoProxy proxy;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Drops the route of the previous case along with those of the fixture, so the one reply
        // set below answers.
        http.clearRoutes();
        if (c.body) http.on("*", JobPubJobInfoProxy::kJobInfoPath, editRequestsEnvelope(c.body->c_str()));
        else http.on("*", JobPubJobInfoProxy::kJobInfoPath, peer::HttpReply::text("busy", "text/plain", 500));
        EditRequestsOutcome out;
        proxy.reqJobinfoWithBlockJobId(editRequestsInto(out), std::string("1"));
        waitFor(out);
        EXPECT_EQ(out.success, c.success);
        if (c.title) {
            // Stops here if the result is no object, before it is indexed by key.
            ASSERT_TRUE(out.result.is_object());
            EXPECT_EQ(out.result["title"], c.title);
        } else {
            EXPECT_TRUE(out.result.is_null()) << out.result.dump();
        }
    }
}

TEST_F(EditRequestsTest, ModifyFillsDistrictsEscapesPercentAndAddsTheSource) {
    http.clearRoutes();
    http.on("POST", JobPubEditProxy::kModifyPath, peer::HttpReply::json(R"({"resultcode":0,"result":{}})"));
    struct Case {
        fd::Value isvip;
        const char* source;
    };
    // The number 1 and the text "1" both give source 6; another number or a null value gives 0.
    const Case cases[] = {{fd::Value(1), "6"}, {fd::Value("1"), "6"}, {fd::Value(2), "0"}, {fd::Value(), "0"}};
    JobPubEditProxy proxy;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.isvip.dump());
        http.clearRequests();
        vipFlag(c.isvip);
        // Built anew for each case because the call writes the districts into it; a reused object
        // would arrive already filled.
        fd::Value params = {{"infoid", "5001"}, {"cityid", "1"}, {"jobcontent", "满意度100%，月休4天"},
                            {"salstring", "3000-5000元/月"}, {"mobilecode", "1234"}};
        EditRequestsOutcome out;
        proxy.reqJobEditUpdateWithParamReqBlock(params, [&out](const fd::Value& result, const std::string& message, bool ok) {
            out = {true, result, message, ok};
        });
        // The caller's parameters take the filled districts; the description stays as typed.
        EXPECT_EQ(params["localid"], "1");
        // Checked before waiting, so the filling happens within the call itself. Each missing
        // level takes the one above: city 1 gives localid 1, which gives circleid 1.
        EXPECT_EQ(params["circleid"], "1");
        EXPECT_EQ(params["jobcontent"], "满意度100%，月休4天");
        waitFor(out);
        auto sent = http.requestsTo(JobPubEditProxy::kModifyPath);
        ASSERT_EQ(sent.size(), 1u);
        auto fields = form(sent[0]);
        EXPECT_EQ(fields["localid"], "1");
        EXPECT_EQ(fields["circleid"], "1");
        // These fields are already form-decoded, so the extra 25 shows that the per-cent sign was
        // escaped once in the value before the form encoding.
        EXPECT_EQ(fields["jobcontent"], "满意度100%25，月休4天");
        EXPECT_EQ(fields["source"], c.source);
        EXPECT_EQ(fields["PostSourceID"], "29000014");
        EXPECT_EQ(fields["appmac"], fd::DeviceIdentifier::value());
        // What else the caller gave travels unchanged.
        EXPECT_EQ(fields["salstring"], "3000-5000元/月");
        EXPECT_EQ(fields["mobilecode"], "1234");
        EXPECT_TRUE(out.success);
    }
    // A description without a per-cent sign, and a given district, go as they are.
    http.clearRequests();
    fd::Value params = {{"cityid", "1"}, {"localid", "7"}, {"jobcontent", "负责点餐"}};
    EditRequestsOutcome out;
    proxy.reqJobEditUpdateWithParamReqBlock(params, [&out](const fd::Value& r, const std::string& m, bool ok) { out = {true, r, m, ok}; });
    waitFor(out);
    auto fields = form(http.requestsTo(JobPubEditProxy::kModifyPath).at(0));
    EXPECT_EQ(fields["jobcontent"], "负责点餐");
    EXPECT_EQ(fields["localid"], "7");
    // With localid 7 given, circleid follows the district and not city 1.
    EXPECT_EQ(fields["circleid"], "7");
}

TEST_F(EditRequestsTest, ModifyRepliesReadTheTopLevelFields) {
    struct Case {
        const char* name;
        std::optional<std::string> body;
        bool success;
        std::string message;
        bool resultIsText;
    };
    const std::string failed = text("job_edit_fail");
    // Success follows resultcode, which may be missing, and needs a result. The message falls back
    // to the failure text even when the change was accepted, and the text "(null)" counts as no
    // message. That case uses the x delimiter because its body contains a bracket followed by a
    // quote, which would end a plain raw string.
    const Case cases[] = {
        {"accepted without message", R"({"resultcode":0,"result":{}})", true, failed, false},
        {"accepted, no resultcode", R"({"result":{"gokuentermsg":"已提交审核"}})", true, failed, false},
        {"refused with message", R"({"resultcode":1,"resultmsg":"请绑定手机","result":{"gokucode":1}})", false, "请绑定手机", false},
        {"refused, message (null)", R"x({"resultcode":-1,"resultmsg":"(null)","result":{"gokucode":6}})x", false, failed, false},
        {"no result", R"({"resultcode":0,"resultmsg":"好"})", false, failed, true},
        {"not a dictionary", R"([1])", false, failed, true},
        {"server error", std::nullopt, false, "网络不给力，请稍后重试", true},
    };
    JobPubEditProxy proxy;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        http.clearRoutes();
        if (c.body) http.on("POST", JobPubEditProxy::kModifyPath, peer::HttpReply::json(*c.body));
        else
            http.on("POST", JobPubEditProxy::kModifyPath, peer::HttpReply::text("busy", "text/plain", 500));
        fd::Value params = {{"infoid", "1"}};
        EditRequestsOutcome out;
        proxy.reqJobEditUpdateWithParamReqBlock(params, [&out](const fd::Value& r, const std::string& m, bool ok) {
            EXPECT_FALSE(out.done);
            out = {true, r, m, ok};
        });
        waitFor(out);
        EXPECT_EQ(out.success, c.success);
        EXPECT_EQ(out.message, c.message);
        // Without a usable result the message takes its place, so callers must check the kind of
        // value before they look up keys.
        EXPECT_EQ(out.result.is_string(), c.resultIsText);
        if (c.resultIsText) {
            EXPECT_EQ(out.result, c.message);
        }
    }
}
