/*
 * Checks the resume messages tab of the hub: where its rows come from, how they read and what
 * tapping or deleting does. Rows stored in the table appear first; about half a second after the
 * start the manager asks the server for newer messages and merges the answer into table and list.
 * Tests therefore fill the table and set the server's answer before showing the hub, then wait on
 * the list or on the manager's loading flag. Several results are checked in more than one place,
 * since the screen, the hub and the table each hold the rows.
 */
#include "RecruitingFixture.h"

#include "net/ServiceHosts.h"
#include "foundation/Value.h"
#include "peers/http/server/HttpPeer.h"
#include "peers/http/messages/RecruitService.h"
#include "chat/layout/IMUIMessageFrameModel.h"
#include "chat/model/IMChatResumeModel.h"
#include "chat/model/IMUIMessageModel.h"
#include "chat/screen/IMChatViewController.h"
#include "hub/chat/JobChatMgr.h"
#include "hub/JobMsgResumeManager.h"
#include "hub/JobMsgViewController.h"
#include "storage/managers/IMPrivateDatabaseManageObject.h"
#include "storage/managers/JobPrivateDBManager.h"
#include "storage/tables/job/JobDBResumeProxy.h"
#include "storage/tables/misc/IMDBKeyValueProxy.h"
#include "ui/NavigationController.h"
#include "ui/TabBarController.h"

namespace {
constexpr const char* kPath = "/doduzor/forwarding/messageresumelist";
}  // namespace

// Adds a local server and a handle on the job tables, through which tests store rows before the
// hub starts and look at them later.
class ResumeMessagesTest : public RecruitingTest {
protected:
    void SetUp() override {
        RecruitingTest::SetUp();
        ASSERT_TRUE(serveFrom(http));
        // Made after the base set-up and let go before the base tear-down, so this handle does not
        // reach into either.
        jobs = JobPrivateDBManager::create();
    }
    void TearDown() override {
        jobs.reset();
        RecruitingTest::TearDown();
        http.stop();
    }

    // The hub may ask for other paths too; counting only this one keeps the request counts exact.
    std::vector<peer::HttpExchange> listRequests() {
        std::vector<peer::HttpExchange> out;
        for (const auto& r : http.requests())
            if (r.path == kPath) out.push_back(r);
        return out;
    }

    std::shared_ptr<JobMsgResumeManager> kind() {
        // Looked up at each call instead of being kept, so it follows the hub when its managers
        // are cleared. It is null if no such manager is registered.
        return std::dynamic_pointer_cast<JobMsgResumeManager>(hub().managerNamed(JobMsgResumeManager::kClassName));
    }

    std::shared_ptr<JobMsgViewController> startShown() { return showHub(tabs); }

    peer::HttpPeer http;
    std::shared_ptr<JobPrivateDBManager> jobs;
    std::shared_ptr<ui::TabBarController> tabs;
};

// The four stored rows differ in type, name, read state and closed state, and together they cover
// the ways a row is worded. They are listed newest first by sort id.
TEST_F(ResumeMessagesTest, RowsByTypeFromTheTableThenNewOnesFromTheServer) {
    for (const char* json :
         {R"j({"resumeid":11,"ruserid":501,"type":2,"name":"张三","business":"餐饮","sex":1,"age":25,"experience":"3年",
               "applyposition":"服务员","sortid":1765670400000})j",
          R"j({"resumeid":12,"ruserid":502,"type":1,"name":"访客12345678","isread":1,"applyposition":"厨师","sortid":1765670300000})j",
          R"j({"resumeid":13,"ruserid":503,"type":3,"isdel":1,"sortid":1765670200000})j",
          R"j({"resumeid":0,"ruserid":123456789,"type":2,"applyposition":"保安","sortid":1765670100000})j"})
        jobs->jobResumeProxy()->insert_JobResume(resumeFromJson(json).get());
    http.on("GET", kPath,
            peer::HttpReply::json(R"j({"respCode":0,"respData":[
                {"resumeid":21,"ruserid":601,"type":2,"name":"王五","sortid":1765680000000,"applyposition":"收银员"},
                {"resumeid":22,"ruserid":602,"type":5,"name":"赵六","sortid":1765680000001}]})j"));
    auto screen = startShown();
    fd::RunLoop::main().runUntil([&] { return screen->listData.size() == 4; });
    ASSERT_EQ(screen->listData.size(), 4u);
    auto& first = *screen->listData[0];
    EXPECT_EQ(first.titleText, "张三");
    EXPECT_EQ(first.resumeTypeStr, "投递简历");
    // Business, sex, age and experience joined by slashes: sex 1 reads 男 and age 25 becomes 25岁.
    EXPECT_EQ(first.firstText, "餐饮/男/25岁/3年");
    EXPECT_EQ(first.secondText, "应聘职位：服务员");
    // This row has no read flag and gets -1, the unread mark without a number. The next one has
    // isread 1 and gets 0.
    EXPECT_EQ(first.unreadCount, -1);
    // A visitor name gives way to 求职者 and its first four digits: 访客12345678 becomes 求职者1234.
    EXPECT_EQ(screen->listData[1]->titleText, "求职者1234");
    EXPECT_EQ(screen->listData[1]->resumeTypeStr, "下载简历");
    EXPECT_EQ(screen->listData[1]->unreadCount, 0);
    // A row marked isdel says that the resume is closed and loses its type label.
    EXPECT_EQ(screen->listData[2]->firstText, "该求职者已关闭简历");
    EXPECT_FALSE(screen->listData[2]->resumeTypeStr);
    // Without a name the title takes the first four digits of the job seeker's id, 123456789.
    EXPECT_EQ(screen->listData[3]->titleText, "求职者1234");
    // With no personal details to show, the position moves up to the first line and the second
    // stays empty.
    EXPECT_EQ(screen->listData[3]->firstText, "应聘职位：保安");
    EXPECT_EQ(screen->listData[3]->secondText, "");
    EXPECT_EQ(screen->listData[3]->unreadCount, 0);  // no resume id, no dot
    EXPECT_FALSE(screen->badgeDot()->isHidden());

    // Half a second later the server's new messages: type 2 joins the list, type 5 goes to the phone table.
    ASSERT_TRUE(listRequests().empty());
    // Moves past the delay before the first request; until then the list came from the table
    // alone.
    ui::drive::advance(0.5);
    fd::RunLoop::main().runUntil([&] { return screen->listData.size() == 5; });
    ASSERT_EQ(screen->listData.size(), 5u);
    EXPECT_EQ(screen->listData[0]->titleText, "王五");
    // Nothing was asked before, so the first request names no sort id.
    EXPECT_EQ(listRequests().at(0).query.find("sortid"), std::string::npos);
    EXPECT_EQ(jobs->jobPhoneProxy()->phone_resume().count, 1);
    auto db = IMPrivateDatabaseManageObject::create();
    // The stored mark is the sort id of the list message, not the 1765680000001 of the type 5
    // message that went to the phone table.
    EXPECT_EQ(db->keyValueProxy->stringForKey(std::string("Job_Msg_LastSortId")), "1765680000000");

    // A resume notice asks again from the newest stored message.
    fd::NotificationCenter::defaultCenter().post("notification_new_resume");
    // The count alone would be reached while the reply is still on its way, so the loading flag is
    // awaited too.
    fd::RunLoop::main().runUntil([&] { return listRequests().size() == 2 && !kind()->isLoading; });
    EXPECT_EQ(listRequests().at(1).queryValue("sortid"), "1765680000000");
}

TEST_F(ResumeMessagesTest, TwoHundredRowsOfTwoHundredFifty) {
    for (int i = 0; i < 250; ++i) {
        auto r = std::make_shared<JobResumeModel>();
        r->setResumeid(1000 + i);
        r->setRuserid(5000 + i);
        r->type = 2;
        r->name = "求职者" + std::to_string(i);
        // Sort ids rise with i, so the last one inserted is the newest.
        r->sortid = 1765670000000LL + i;
        jobs->jobResumeProxy()->insert_JobResume(r.get());
    }
    // No hub is shown: the table's rows go straight through the row builder.
    auto rows = JobMsgResumeManager::createItemModel(JobMsgProxy::create()->getResumeListFromDB());
    ASSERT_EQ(rows.size(), 200u);
    EXPECT_EQ(rows.front()->titleText, "求职者249");
    // The newest 200 run from 249 down to 249 - 199 = 50.
    EXPECT_EQ(rows.back()->titleText, "求职者50");
}

TEST_F(ResumeMessagesTest, DeletingNeedsTheJobSeeker) {
    for (const char* json : {R"j({"resumeid":1,"ruserid":501,"type":2,"sortid":3})j",
                             R"j({"resumeid":2,"ruserid":502,"type":2,"sortid":2})j",
                             R"j({"resumeid":3,"ruserid":501,"type":1,"sortid":1})j"})
        jobs->jobResumeProxy()->insert_JobResume(resumeFromJson(json).get());
    auto proxy = JobMsgProxy::create();
    proxy->deleteResume(*resumeFromJson(R"j({"type":2})j"));  // no job seeker: nothing goes
    EXPECT_EQ(proxy->getResumeListFromDB().size(), 3u);
    auto bySeeker = std::make_shared<JobResumeModel>();
    bySeeker->setRuserid(501);
    proxy->deleteResume(*bySeeker);  // no type: every message of that job seeker
    auto left = proxy->getResumeListFromDB();
    // Seeker 501 had two rows of different types and both are gone, which leaves the one of 502.
    ASSERT_EQ(left.size(), 1u);
    EXPECT_EQ(left[0]->ruserid, 502);
}

TEST_F(ResumeMessagesTest, AFailedConnectionIsAskedOnceMoreThenStaysSilent) {
    peer::HttpReply cut = peer::HttpReply::json("{}");
    cut.dropConnection = true;
    // A standing answer and not a queued one, so the retry is cut off as well.
    http.on("GET", kPath, cut);
    startShown();
    ui::drive::advance(0.5);
    fd::RunLoop::main().runUntil([&] { return listRequests().size() == 2 && !kind()->isLoading; });
    EXPECT_EQ(listRequests().size(), 2u);
    // The flag stays set once the retry is used up. It is why the next failing call adds one
    // request and not two, for a total of three.
    EXPECT_TRUE(kind()->isReload);
    kind()->reqRemoteResumeData();
    fd::RunLoop::main().runUntil([&] { return !kind()->isLoading; });
    // Gives an unwanted retry time to show up before the count is taken.
    ui::drive::advance(1);
    EXPECT_EQ(listRequests().size(), 3u);

    // A refusal by the server is no failure: no retry.
    http.on("GET", kPath, peer::HttpReply::json(R"j({"respCode":-1,"respData":[],"errMsg":"no"})j"));
    // Cleared so that a retry would be allowed again; otherwise the count of four would not show
    // that a refusal is left alone.
    kind()->isReload = false;
    kind()->reqRemoteResumeData();
    fd::RunLoop::main().runUntil([&] { return !kind()->isLoading; });
    ui::drive::advance(1);
    EXPECT_EQ(listRequests().size(), 4u);
    EXPECT_FALSE(kind()->isReload);
}

TEST_F(ResumeMessagesTest, LongPressAsksBeforeDeleting) {
    jobs->jobResumeProxy()->insert_JobResume(resumeFromJson(R"j({"resumeid":1,"ruserid":501,"type":2,"name":"张三","sortid":3})j").get());
    // An empty answer, so the request sent after the start adds no row to the one being deleted.
    http.on("GET", kPath, peer::HttpReply::json(R"j({"respCode":0,"respData":[]})j"));
    auto screen = startShown();
    fd::RunLoop::main().runUntil([&] { return screen->listData.size() == 1; });
    ASSERT_EQ(screen->listData.size(), 1u);
    // Calls the manager's handler directly instead of acting out the gesture. Nothing may be
    // removed until the dialog is confirmed.
    kind()->longPressActionWithItemData(screen->listData[0]);
    ASSERT_TRUE(ui::drive::tapAlertButton("取消"));
    ui::drive::advance(0.5);
    EXPECT_EQ(screen->listData.size(), 1u);
    kind()->longPressActionWithItemData(screen->listData[0]);
    ASSERT_TRUE(ui::drive::tapAlertButton("确定"));
    ui::drive::advance(0.5);
    EXPECT_TRUE(screen->listData.empty());
    // The row has to leave the table as well, or it would be back at the next start.
    EXPECT_TRUE(JobMsgProxy::create()->getResumeListFromDB().empty());
}

TEST_F(ResumeMessagesTest, ARowWithoutAResumePageOpensTheChatWithTheResume) {
    // A delivered resume from the server, with the position it was sent for.
    http.on("GET", kPath,
            peer::HttpReply::json(R"j({"respCode":0,"respData":[
                {"resumeid":0,"ruserid":601,"type":2,"infoid":77,"name":"李娜","applyposition":"服务员","sortid":1765680000000}]})j"));
    http.on("GET", "/comm/gettime", peer::HttpReply::json(R"j({"respData":{"servertime":1765670000000}})j"));
    // The inner respData is JSON written as text inside JSON; building the outer part as a value
    // lets dump() escape its quotes.
    http.on("GET", "/doduzor/forwarding/getjobinfo",
            peer::HttpReply::json(fd::Value{{"respCode", 0},
                                            {"respData", R"j({"resultcode":0,"result":{"jobtitle":"服务员","sal":"5000元","jobid":"77"}})j"}}
                                      .dump()));
    auto screen = startShown();
    ui::drive::advance(0.5);
    fd::RunLoop::main().runUntil([&] { return screen->listData.size() == 1; });
    ASSERT_EQ(screen->listData.size(), 1u);
    // The row has resume id 0, so there is no resume page to open and the tap leads to the chat
    // with job seeker 601.
    kind()->clickHandler(screen->listData[0]);
    ui::drive::advance(0.4);
    auto* nav = screen->navigationController();
    ASSERT_TRUE(nav);
    // Null if the screen on top is not a chat, which the assertion then reports.
    auto chat = std::dynamic_pointer_cast<IMChatViewController>(nav->viewControllers().back());
    ASSERT_TRUE(chat);
    ASSERT_TRUE(kind()->jobChat);
    EXPECT_EQ(kind()->jobChat->chat, chat);
    EXPECT_EQ(chat->rightBtnItem->title, "简历");
    EXPECT_TRUE(chat->hidesBottomBarWhenPushed);
    // The flag belongs to the pushed chat; the list screen must not keep it, or its own tab bar
    // would be affected.
    EXPECT_FALSE(screen->hidesBottomBarWhenPushed);
    ASSERT_TRUE(kind()->jobChat->resumeData);
    EXPECT_EQ(kind()->jobChat->resumeData->ruserid, 601);
    // The contact is built from the resume: the numeric job seeker id as text and the name as the
    // account.
    EXPECT_EQ(chat->contactObj->uid.value_or(""), "601");
    EXPECT_EQ(chat->contactObj->account.value_or(""), "李娜");
    // A delivered resume shows its position as a job card.
    auto card = [&]() -> std::shared_ptr<IMChatResumeModel> {
        // Returns null as long as no message of content type 9 is there, which makes it usable as
        // the condition to wait for.
        for (const auto& frame : chat->allMessagesFrame)
            if (auto m = frame->message(); m && m->contentType == 9)
                return std::dynamic_pointer_cast<IMChatResumeModel>(m->exContent);
        return nullptr;
    };
    ASSERT_TRUE(settleUntil([&] { return card() != nullptr; }, ui::drive::advance));
    EXPECT_EQ(card()->jobName.value_or(""), "服务员");
    // Both the message's infoid and the job's own id are 77 here.
    EXPECT_EQ(card()->tid.value_or(""), "77");
}

// Each start asks the server for what came after the newest stored message; the local server's
// messages move on with its clock, so every start gets them again. The server's row replaces the
// row of the same job seeker and type: three starts, each message once.
TEST_F(ResumeMessagesTest, AMessageFromTheServerReplacesTheRowOfTheSameSeekerAndType) {
    giveTicket();
    // A fixed time in milliseconds, moved on by an hour (3600000) after each start, so each
    // round's messages carry new sort ids.
    int64_t nowMs = 1765670400000;
    auto titled = [](const JobMsgRows& rows, const std::string& title) {
        return std::count_if(rows.begin(), rows.end(), [&](const JobMsgRow& r) { return r->titleText == title; });
    };
    for (int start = 0; start < 3; ++start) {
        SCOPED_TRACE("start " + std::to_string(start + 1));
        peer::RecruitService server;
        // The time is captured by value, so this server keeps its round's time when the variable
        // moves on.
        server.setClock([nowMs] { return nowMs; });
        server.install(http);
        // The hub begins without its managers, as at a new start, while the table keeps what
        // earlier rounds stored.
        hub().managerClear();
        auto screen = startShown();
        // The delivered resume of this start's answer is on the tab: 李晓梅's, the third of the five
        // samples, which end at the clock's time a millisecond apart.
        const int64_t delivered = nowMs - 2;
        // Waits for this round's message by its sort id. The number of rows would not do: from the
        // second start on, the table supplies three before the server has answered.
        auto arrived = [&] {
            for (const auto& row : screen->listData) {
                // The pointer form of any_cast gives null for another type instead of throwing, so
                // rows with other data are passed over.
                const auto* r = std::any_cast<std::shared_ptr<JobResumeModel>>(&row->userData);
                if (r && *r && (*r)->sortid == delivered) return true;
            }
            return false;
        };
        ASSERT_TRUE(settleUntil([&] { return arrived() && !kind()->isLoading; }, ui::drive::advance));
        ASSERT_TRUE(requestsAnswered());
        EXPECT_EQ(titled(screen->listData, "李晓梅"), 1);
        EXPECT_EQ(titled(screen->listData, "王强"), 1);
        // Had the server's rows been added beside the old ones, the second start would show more
        // than three.
        EXPECT_EQ(screen->listData.size(), 3u);
        EXPECT_EQ(hub().rowsOf(JobMsgResumeManager::kClassName).size(), 3u);
        // The peer's record runs on across the rounds: one request for each start so far.
        EXPECT_EQ(listRequests().size(), static_cast<size_t>(start + 1));
        nowMs += 3600000;
    }
    EXPECT_EQ(JobMsgProxy::create()->getResumeListFromDB().size(), 3u);
}

// A row below the screen's fold was never laid out, so its screen index is unset: deleting it
// takes that row, on the tab, in the hub and in the table, and no other.
TEST_F(ResumeMessagesTest, DeletingTakesTheRowItselfEvenOneNeverLaidOut) {
    for (int i = 0; i < 10; ++i) {
        auto r = std::make_shared<JobResumeModel>();
        r->setResumeid(100 + i);
        r->setRuserid(500 + i);
        r->type = 2;
        r->name = "求职者" + std::to_string(i);
        // Sort ids fall as i rises, so 求职者9 is the oldest and ends up last in the list.
        r->sortid = 1765670000000LL - i;
        jobs->jobResumeProxy()->insert_JobResume(r.get());
    }
    http.on("GET", kPath, peer::HttpReply::json(R"j({"respCode":0,"respData":[]})j"));
    auto screen = startShown();
    fd::RunLoop::main().runUntil([&] { return screen->listData.size() == 10; });
    ASSERT_EQ(screen->listData.size(), 10u);
    // Lets the delayed request and its empty answer pass, so that the list does not reload in the
    // middle of the deletion.
    ui::drive::advance(0.6);
    // Keeping the row itself lets the checks below search for this very object and not for one
    // that looks like it.
    auto last = screen->listData.back();
    ASSERT_EQ(last->titleText, "求职者9");
    ASSERT_EQ(screen->listView->cellForRowAtIndexPath({0, 9}), nullptr);  // below the fold
    kind()->longPressActionWithItemData(last);
    ASSERT_TRUE(ui::drive::tapAlertButton("确定"));
    ui::drive::advance(0.5);
    ASSERT_EQ(screen->listData.size(), 9u);
    // The first row is the likely victim if an unset index were taken for a position, so it is
    // checked by name.
    EXPECT_EQ(screen->listData.front()->titleText, "求职者0");
    EXPECT_EQ(std::find(screen->listData.begin(), screen->listData.end(), last), screen->listData.end());
    auto held = hub().rowsOf(JobMsgResumeManager::kClassName);
    EXPECT_EQ(held.size(), 9u);
    EXPECT_EQ(std::find(held.begin(), held.end(), last), held.end());
    auto stored = JobMsgProxy::create()->getResumeListFromDB();
    ASSERT_EQ(stored.size(), 9u);
    // 509 is 500 + 9, the job seeker of the deleted row.
    for (const auto& r : stored) EXPECT_NE(r->ruserid, 509);
}

TEST_F(ResumeMessagesTest, TitlesFromTheNameOrTheJobSeeker) {
    struct Case {
        const char* json;
        const char* title;
    };
    // The name comes first, then the job seeker's id. A visitor name needs at least four digits to
    // be rewritten, so 访客1234 changes and 访客12 stays. An id shorter than four digits is used
    // whole, and a missing one counts as 0.
    for (const Case& c : {Case{R"j({"ruserid":123456789})j", "求职者1234"}, Case{R"j({"ruserid":12})j", "求职者12"},
                          Case{R"j({})j", "求职者0"},  // neither name nor job seeker
                          Case{R"j({"name":"访客12345678","ruserid":5})j", "求职者1234"},
                          Case{R"j({"name":"访客1234"})j", "求职者1234"}, Case{R"j({"name":"访客12"})j", "访客12"},
                          Case{R"j({"name":"张三","ruserid":5})j", "张三"}}) {
        SCOPED_TRACE(c.json);
        EXPECT_EQ(JobMsgResumeManager::createTitle(*resumeFromJson(c.json)), c.title);
    }
}
