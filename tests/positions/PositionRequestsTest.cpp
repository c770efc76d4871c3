#include "tests/positions/PositionsFixture.h"

#include "peers/http/publishing/JobEditService.h"
#include "publishing/jobdata/JobPubJobInfoProxy.h"

#include <nlohmann/json.hpp>

#include "storage/models/JobPositionStateDataModel.h"
#include "positions/model/JobFastPositionDataModel.h"
#include "publishing/jobdata/JobFastRecruitProxy.h"
#include "ui/Driver.h"

#include <algorithm>

class PositionRequestsTest : public PositionsTest {
protected:
    void SetUp() override {
        PositionsTest::SetUp();
        recorder = std::make_shared<PositionsRecorder>();
        proxy = JobPositionMgrProxy::init();
        proxy->setDelegate(recorder);
    }
    std::shared_ptr<JobPositionDataModel> positionWithId(const char* id, int64_t infostate = 1) {
        auto p = std::make_shared<JobPositionDataModel>();
        p->jobid = id;
        p->infostate = infostate;
        return p;
    }
    // The fields sent, sorted; a POST's common "uid" (which the client adds to every form) left out.
    static std::vector<std::string> keys(const std::vector<std::pair<std::string, std::string>>& pairs,
                                         bool common = true) {
        std::vector<std::string> out;
        for (const auto& [k, v] : pairs)
            if (common || k != "uid") out.push_back(k + "=" + v);
        std::sort(out.begin(), out.end());
        return out;
    }

    std::shared_ptr<PositionsRecorder> recorder;
    std::shared_ptr<JobPositionMgrProxy> proxy;
};

// Filters at all bits set stay out; any other value goes as a 32-bit number (state 0 too).
TEST_F(PositionRequestsTest, ListSendsOnlyTheFiltersSet) {
    constexpr uint64_t none = JobPositionMgrProxy::kNoFilter;
    struct Case {
        uint64_t type, state, kind;
        std::vector<std::string> sent;
        size_t records;
    } cases[] = {
        {none, none, none, {"p=1", "ps=20", "uid=10000001"}, 7},
        {none, 0, none, {"jobstate=0", "p=1", "ps=20", "uid=10000001"}, 3},
        {1, 1, 11, {"jobclass=11", "jobstate=1", "jobtype=1", "p=1", "ps=20", "uid=10000001"}, 1},
        {0, none, none, {"jobtype=0", "p=1", "ps=20", "uid=10000001"}, 1},
    };
    for (const auto& c : cases) {
        proxy->reqPositionListWithPageNumWithPageSizeWithTypeWithStateWithClass(1, 20, c.type, c.state, c.kind);
        settle();
        auto sent = http.requestsTo(JobPositionMgrProxy::kListPath);
        ASSERT_FALSE(sent.empty());
        EXPECT_EQ(sent.back().method, "GET");
        EXPECT_EQ(keys(sent.back().queryPairs()), c.sent);
        ASSERT_EQ(recorder->events.back(), "list " + std::to_string(c.records));
    }
    // The server's order, every field read.
    proxy->reqPositionListWithPageNumWithPageSizeWithTypeWithStateWithClass(1, 20, none, none, none);
    settle();
    ASSERT_EQ(recorder->list.size(), 7u);
    EXPECT_EQ(recorder->list[0]->jobid, "30001");
    EXPECT_EQ(recorder->list[1]->jobclass, 11);
    EXPECT_EQ(recorder->list[1]->bizstate->istop, true);
    EXPECT_EQ(recorder->list[6]->jobTypeStr, "兼职");

    // Paging: page 2 of 5 holds the records 6 and 7.
    proxy->reqPositionListWithPageNumWithPageSizeWithTypeWithStateWithClass(2, 5, none, none, none);
    settle();
    ASSERT_EQ(recorder->list.size(), 2u);
    EXPECT_EQ(recorder->list[0]->jobid, "30006");
}

TEST_F(PositionRequestsTest, TwoMenusOrThreeForAMember) {
    proxy->reqPositionType();
    settle();
    ASSERT_EQ(recorder->events, (std::vector<std::string>{"menus 2"}));
    const auto& type = *recorder->menus[0];
    EXPECT_EQ(type.title, "全职");
    EXPECT_FALSE(type.hasUnlimited());
    EXPECT_EQ(type.listItemArray, (std::vector<std::string>{"全职", "兼职"}));
    EXPECT_EQ(menuData(type, 0), "positiontype=1");
    EXPECT_EQ(menuData(type, 1), "positiontype=0");
    const auto& state = *recorder->menus[1];
    EXPECT_EQ(state.title, "职位状态");
    EXPECT_EQ(state.unlimitedBtnText, "不限");
    // The server's "不限" record lends its value only, at its own place.
    EXPECT_EQ(state.listItemArray, (std::vector<std::string>{"招聘中", "审核中", "已关闭"}));
    ASSERT_EQ(state.userDataArray->size(), 4u);
    EXPECT_EQ(menuData(state, 0), "positionstate=-1");
    EXPECT_EQ(menuData(state, 3), "positionstate=0");

    makeVip();
    positions->setStateChoices(R"([{"selectid":"1","selectname":"招聘中"},{"selectid":"0","selectname":"已关闭"}])");
    proxy->reqPositionType();
    settle();
    ASSERT_EQ(recorder->menus.size(), 3u);
    const auto& kind = *recorder->menus[0];
    EXPECT_EQ(kind.title, "职位类型");
    EXPECT_EQ(kind.unlimitedBtnText, "不限");
    EXPECT_EQ(kind.listItemArray, (std::vector<std::string>{"普通", "精品"}));
    EXPECT_EQ(menuData(kind, 0), "positionclass=-1");
    EXPECT_EQ(menuData(kind, 1), "positionclass=1");
    EXPECT_EQ(menuData(kind, 2), "positionclass=11");
    EXPECT_EQ(recorder->menus[1]->title, "全职");
    // Without a "不限" record the rows and the user data are as many.
    EXPECT_EQ(recorder->menus[2]->listItemArray.size(), 2u);
    EXPECT_EQ(recorder->menus[2]->userDataArray->size(), 2u);
    EXPECT_EQ(menuData(*recorder->menus[2], 0), "positionstate=1");
}

// Refresh sends type 1 for a member and 0 otherwise, premium always 2; the other changes send
// "infoid". Each reply reaches the owner with its tag; the peer's positions change.
TEST_F(PositionRequestsTest, ChangesSendTheirFieldsAndTags) {
    const auto demo = positionWithId("30001");
    proxy->reqPositionRefresh(*demo);
    settle();
    EXPECT_EQ(keys(lastSent(JobPositionMgrProxy::kOptimizePath), false), (std::vector<std::string>{"ids=30001", "type=0"}));
    makeVip();
    proxy->reqPositionRefresh(*demo);
    settle();
    EXPECT_EQ(keys(lastSent(JobPositionMgrProxy::kOptimizePath), false), (std::vector<std::string>{"ids=30001", "type=1"}));
    proxy->reqPositionSetGoodClass(*demo);
    settle();
    EXPECT_EQ(keys(lastSent(JobPositionMgrProxy::kOptimizePath), false), (std::vector<std::string>{"ids=30001", "type=2"}));
    EXPECT_FALSE(proxy->positionRefreshUrl) << "premium does not wait as a refresh";

    proxy->reqPositionRemoveGoodClass(*demo);
    settle();
    proxy->reqPositionClose(*demo);
    settle();
    proxy->reqPositionOpen(*demo);
    settle();
    proxy->reqPositionUpdateApplyTime(*demo);
    settle();
    for (const char* path : {JobPositionMgrProxy::kCancelPromotionPath, JobPositionMgrProxy::kClosePath,
                             JobPositionMgrProxy::kRecoverPath, JobPositionMgrProxy::kApplyTimePath}) {
        auto sent = http.requestsTo(path);
        ASSERT_EQ(sent.size(), 1u) << path;
        EXPECT_EQ(sent[0].method, "POST");
        EXPECT_EQ(keys(sent[0].formPairs(), false), (std::vector<std::string>{"infoid=30001"})) << path;
    }
    EXPECT_EQ(recorder->events, (std::vector<std::string>{"refresh [30001]", "refresh [30001]",
                                                           "success setgood 设置精品成功",
                                                           "success removegood 已取消精品", "success close 关闭成功",
                                                           "success open 恢复成功", "success applytime "}));
    auto stored = fd::parseJson(positions->positions(kDemoUid));
    EXPECT_EQ(stored->at(0).at("jobclass"), 1);
    EXPECT_EQ(stored->at(0).at("jobstate"), 1);
    EXPECT_EQ(stored->at(0).at("unreadnum"), 0);

    // A refusal brings the server's message; reopening a refused position is one.
    proxy->reqPositionOpen(*positionWithId("30005"));
    settle();
    EXPECT_EQ(recorder->events.back(), "error open 该职位当前不能这样操作");
}

// Replies are told apart by URL: the one waiting refresh takes the first reply to its URL.
TEST_F(PositionRequestsTest, TheRefreshMarkTakesOneReply) {
    const auto demo = positionWithId("30001");
    // A failed refresh clears the mark, so premium afterwards is a general success.
    http.enqueue("POST", JobPositionMgrProxy::kOptimizePath,
                 peer::HttpReply::json(R"({"respCode":0,"respData":"{\"resultcode\":1,\"resultmsg\":\"不能刷新\"}"})"));
    proxy->reqPositionRefresh(*demo);
    settle();
    EXPECT_FALSE(proxy->positionRefreshUrl);
    proxy->reqPositionSetGoodClass(*demo);
    settle();
    EXPECT_EQ(recorder->events,
              (std::vector<std::string>{"error refresh 不能刷新", "success setgood 设置精品成功"}));

    // Two refreshes before a reply: one refresh success, the other a general success tagged "refresh".
    recorder->events.clear();
    proxy->reqPositionRefresh(*demo);
    proxy->reqPositionRefresh(*demo);
    settle();
    std::sort(recorder->events.begin(), recorder->events.end());
    EXPECT_EQ(recorder->events, (std::vector<std::string>{"refresh [30001]", "success refresh 刷新成功"}));

    // A transport failure gives the "system error" text, not the base's message, and clears the mark.
    recorder->events.clear();
    peer::HttpReply dropped;
    dropped.dropConnection = true;
    http.enqueue("POST", JobPositionMgrProxy::kOptimizePath, dropped);
    proxy->reqPositionRefresh(*demo);
    settle();
    EXPECT_EQ(recorder->events, (std::vector<std::string>{"error refresh 系统错误，请稍后重试"}));
    EXPECT_FALSE(proxy->positionRefreshUrl);

    // A list reply without "result" is an empty list.
    recorder->events.clear();
    http.enqueue("GET", JobPositionMgrProxy::kListPath,
                 peer::HttpReply::json(R"({"respCode":0,"respData":"{\"resultcode\":0,\"resultmsg\":\"\"}"})"));
    proxy->reqPositionListWithPageNumWithPageSizeWithTypeWithStateWithClass(1, 20, JobPositionMgrProxy::kNoFilter,
                                                                            JobPositionMgrProxy::kNoFilter,
                                                                            JobPositionMgrProxy::kNoFilter);
    settle();
    EXPECT_EQ(recorder->events, (std::vector<std::string>{"list 0"}));
}

// The allowance check: a member's state-11 position refreshes at once; otherwise codes 0 and 1
// confirm, 2 offers the recharge, a failure only hints.
TEST_F(PositionRequestsTest, RefreshAfterTheAllowanceCheck) {
    showRoot();
    const char* check = "/business/freerefreshcountandcash";
    makeVip();
    proxy->reFreshNote(positionWithId("30001", 11));
    settle();
    EXPECT_TRUE(http.requestsTo(check).empty());
    EXPECT_EQ(recorder->events, (std::vector<std::string>{"refresh [30001]"}));

    struct Case {
        int code;
        const char* tap;
        std::vector<std::string> events;
    } cases[] = {
        {0, "确定", {"refresh [30001]"}},
        {1, "取消", {}},
        {2, "去充值", {"recharge"}},
        {-2, nullptr, {}},
    };
    for (const auto& c : cases) {
        recorder->events.clear();
        const std::string text = "提示" + std::to_string(c.code);
        http.enqueue("GET", check,
                     peer::HttpReply::json(R"({"respCode":0,"respData":{"code":)" + std::to_string(c.code) +
                                           R"(,"msg":")" + text + R"("}})"));
        proxy->reFreshNote(positionWithId("30001", 1));
        settle();
        EXPECT_NE(ui::drive::findByText(*window, text), nullptr) << c.code;
        if (c.tap) {
            ASSERT_TRUE(ui::drive::tapAlertButton(c.tap)) << c.code;
            settle();
        } else {
            EXPECT_FALSE(ui::drive::tapAlertButton("取消")) << "a failure only hints";
        }
        EXPECT_EQ(recorder->events, c.events) << c.code;
        EXPECT_EQ(pairValue(http.requestsTo(check).back().queryPairs(), "infoid"), "30001");
        ui::drive::advance(3);
    }
}

// The fast-hire positions: the user's list as "jobs" (an open and an expired one); the records
// read every field the rows use.
TEST_F(PositionRequestsTest, FastHireListGivesItsJobs) {
    auto fastProxy = std::make_shared<JobFastRecruitProxy>();
    fd::Value got;
    bool ok = false;
    fastProxy->getFastJobList([&](const fd::Value& result, bool success) {
        got = result;
        ok = success;
    });
    settle();
    ASSERT_TRUE(ok);
    ASSERT_TRUE(got.contains("jobs"));
    std::vector<std::shared_ptr<JobFastPositionDataModel>> jobs;
    for (const auto& job : got.at("jobs"))
        jobs.push_back(IMBaseObjectModel::initWithDictionary<JobFastPositionDataModel>(job));
    ASSERT_EQ(jobs.size(), 2u);
    EXPECT_EQ(jobs[0]->jobid, "31001");
    EXPECT_EQ(jobs[0]->unreadnum, 3);
    EXPECT_EQ(jobs[0]->jobstateid, "1");
    EXPECT_EQ(jobs[0]->kfphone, "400-820-8820");
    EXPECT_EQ(jobs[0]->joburl, http.baseUrl() + "/fastjob?jobid=31001");
    EXPECT_EQ(jobs[1]->leftdays, 0);
    EXPECT_NE(jobs[1]->jobstateid, "1");
    EXPECT_EQ(pairValue(http.requestsTo("/getjoblist").at(0).queryPairs(), "uid"), std::to_string(kDemoUid));
}

// The job data of a listed position ("修改" opens the editor with it) comes from the user's
// position list: asked by id, a listed position answers in the publish names; an unknown id
// fails, and the newest vacancy (asked without an id) is still only a published one.
TEST_F(PositionRequestsTest, JobDataOfAListedPosition) {
    peer::JobEditService edits;
    edits.setListedPositions([this](uint64_t user) {
        const auto list = nlohmann::ordered_json::parse(positions->positions(user));
        return std::vector<nlohmann::ordered_json>(list.begin(), list.end());
    });
    edits.install(http);
    struct Answer {
        fd::Value result;
        bool ok = false;
    };
    auto ask = [&](std::optional<std::string> id) {
        Answer answer;
        auto block = [&answer](const fd::Value& result, bool ok) { answer = {result, ok}; };
        if (id) JobPubJobInfoProxy().reqJobinfoWithBlockJobId(block, id);
        else JobPubJobInfoProxy().reqLastJobinfoWithBlock(block);
        settle();
        return answer;
    };
    const Answer listed = ask("30007");
    ASSERT_TRUE(listed.ok);
    EXPECT_EQ(listed.result.value("infoid", ""), "30007");
    EXPECT_EQ(listed.result.value("title", ""), "传单派发");
    EXPECT_EQ(listed.result.value("salstring", ""), "100");
    EXPECT_EQ(listed.result.value("experience", ""), "不限");
    EXPECT_EQ(listed.result.value("localname", ""), "海淀");
    EXPECT_FALSE(ask("39999").ok);
    EXPECT_FALSE(ask(std::nullopt).ok);
}
