/*
 * Drives JobChatMgr against a local HTTP server and checks which requests an opened chat sends,
 * when its resume button works and which job card it shows. A test registers its replies, opens a
 * chat through the shared opener, calls settle() so that the replies take effect, then reads the
 * recorded requests and the opener's public state. The server keeps its requests for the length of
 * a test, so a test that opens several chats has to compare counts. The last two tests leave that
 * path, one calling JobChatProxy directly and one also opening a chat from the recommended list.
 */
#include "RecruitingFixture.h"
#include "tests/support/Nowhere.h"
#include "HubReplies.h"
#include "tests/support/PairValue.h"

#include "net/ServiceHosts.h"
#include "chat/layout/IMUIMessageFrameModel.h"
#include "chat/model/IMChatResumeModel.h"
#include "chat/model/IMUIMessageModel.h"
#include "foundation/RunLoop.h"
#include "foundation/Value.h"
#include "messages/recommend/IMRecommendMessage.h"
#include "messages/seams/MessageSeams.h"
#include "peers/http/server/HttpPeer.h"
#include "hub/chat/JobChatMgr.h"
#include "hub/chat/JobChatProxy.h"
#include "resumes/JobResumeDetailViewController.h"
#include "storage/managers/IMPrivateDatabaseManageObject.h"
#include "storage/tables/notices/IMDBUserRecModelObject.h"
#include "storage/tables/notices/IMDBUserRecTableProxy.h"
#include "ui/Image.h"
#include "ui/NavigationController.h"
#include "widgets/IMBaseViewController.h"

#include <algorithm>

namespace {
constexpr const char* kResumePath = "/doduzor/forwarding/getchatresumeinfo";
constexpr const char* kJobPath = "/doduzor/forwarding/getjobinfo";

// "<absent>" is handed over as the fallback, so a failed expectation tells a parameter that was
// left out from one sent empty.
std::string queryOf(const peer::HttpExchange& e, const std::string& key) {
    return pairValue(e.queryPairs(), key, "<absent>");
}
}  // namespace

class ChatOpenerTest : public RecruitingTest {
protected:
    // The order matters: the base fixture comes first because window is used below, and the server
    // has to be running before its base URL is handed to the hosts. A failed ASSERT here makes the
    // framework skip the test body, but TearDown() still runs.
    void SetUp() override {
        RecruitingTest::SetUp();
        ASSERT_GT(http.start(), 0);
        ServiceHosts::shared().pointAllAt(http.baseUrl());
        // Registered for every test so that a request for the time gets an answer. The refusal
        // test still expects that nothing at all is requested.
        http.on("GET", "/comm/gettime", peer::HttpReply::json(R"({"respData":{"servertime":1765670000000}})"));
        caller = std::make_shared<IMBaseViewController>();
        nav = std::make_shared<ui::NavigationController>(caller);
        window->setRootViewController(nav);
        ui::drive::advance(0.1);
        opener = JobChatMgr::create();
    }
    // The opener goes first, while the base fixture's window still exists, and the server is
    // stopped last, so a request sent during teardown still finds it running.
    void TearDown() override {
        opener.reset();
        RecruitingTest::TearDown();
        http.stop();
    }

    // Shared input for a chat with the given uid. dataObj joins a job title and a flag with "{;}",
    // here the title "服务员" and the flag 1.
    IMChatInputParamModel params(const std::string& uid) {
        IMChatInputParamModel p;
        p.uid = uid;
        p.account = std::string("李娜");
        p.source = 4;
        p.dataObj = std::string("服务员{;}1");
        return p;
    }
    // Copies the requests with exactly this path, in the order the server lists them. The result
    // is a snapshot: call it again after further traffic, and use back() for the latest.
    std::vector<peer::HttpExchange> sent(const std::string& path) {
        std::vector<peer::HttpExchange> out;
        for (const auto& r : http.requests())
            if (r.path == path) out.push_back(r);
        return out;
    }
    // Time moves before and after requestsAnswered(): the first step lets the opening and its
    // requests get going, the second lets the screen act on the replies.
    void settle() {
        ui::drive::advance(0.4);
        requestsAnswered();
        ui::drive::advance(0.1);
    }
    // Returns the first message with contentType 9 as a card, or null while there is none, so it
    // can be polled. It reads opener->chat and may be called only while the opener holds a chat.
    std::shared_ptr<IMChatResumeModel> jobCard() {
        for (const auto& frame : opener->chat->allMessagesFrame)
            if (auto m = frame->message(); m && m->contentType == 9)
                return std::dynamic_pointer_cast<IMChatResumeModel>(m->exContent);
        return nullptr;
    }

    // Declared before the screens and the opener: members are destroyed in reverse order, so the
    // server object outlives them.
    peer::HttpPeer http;
    std::shared_ptr<IMBaseViewController> caller;
    std::shared_ptr<ui::NavigationController> nav;
    std::shared_ptr<JobChatMgr> opener;
};

TEST_F(ChatOpenerTest, AChatWithOneselfIsRefused) {
    opener->showChatViewWithDataWithResume(*caller, params("700"), nullptr);
    settle();
    EXPECT_EQ(IMUIUtility::hintView() ? IMUIUtility::hintView()->detailsLabelText() : "", "聊天对象不能是自己");
    // The one controller left is the caller set as root in SetUp(), so the refusal came before any
    // push.
    EXPECT_EQ(nav->viewControllers().size(), 1u);
    EXPECT_TRUE(http.requests().empty());
}

TEST_F(ChatOpenerTest, AResumeBringsThePositionAsAJobCard) {
    http.on("GET", kJobPath,
            envelopeReply(R"({"resultcode":0,"result":{"jobtitle":"厨师","updatetime":"2026-12-01","cityname":"北京","jobtype":2,)"
                  R"("years":"3-5年","sal":"6000元","companyname":"京味餐饮","jobid":"40001","joburl":"http://jobs.example.com/40001"}})"));
    auto resume = JobResumeModel::initWithDictionary(
        fd::Value::parse(R"({"resumeid":123,"ruserid":601,"type":3,"name":"李娜","resumeurl":"http://r.example.com/123"})"));
    opener->showChatViewWithDataWithResume(*caller, params("601"), resume);
    // The given resume has a page: the button is enabled at once.
    ASSERT_EQ(nav->viewControllers().back(), opener->chat);
    EXPECT_TRUE(opener->chat->isRightBtnEnable);
    EXPECT_EQ(opener->chat->rightBtnItem->title, "简历");
    settle();
    auto asked = sent(kJobPath);
    ASSERT_EQ(asked.size(), 1u);
    // This resume has type 3, so its own resumeid is the id asked about, and the query type is 2.
    EXPECT_EQ(queryOf(asked[0], "id"), "123");
    EXPECT_EQ(queryOf(asked[0], "type"), "2");
    // With a resume handed in there is no need to fetch one for the partner.
    EXPECT_TRUE(sent(kResumePath).empty());
    // The card may arrive later than settle() waits, so it is polled for up to ten seconds. A
    // time-out shows up in the ASSERT on card.
    fd::RunLoop::main().runUntil([&] { return jobCard() != nullptr; }, 10);
    auto card = jobCard();
    ASSERT_TRUE(card);
    EXPECT_EQ(card->jobName.value_or(""), "厨师");
    EXPECT_EQ(card->jobSalary.value_or(""), "6000元");
    EXPECT_EQ(card->tid.value_or(""), "40001");
    EXPECT_EQ(opener->chat->chatModel->jobTypeId.value_or(""), "3");
    EXPECT_EQ(opener->chat->chatModel->jobType.value_or(""), "2");

    // The button opens the resume detail of a conversation; back releases the screen.
    opener->chat->rightBtnClickOn();
    settle();
    auto detail = std::dynamic_pointer_cast<JobResumeDetailViewController>(nav->viewControllers().back());
    ASSERT_TRUE(detail);
    // Compares pointers: the detail screen shows the very object given to the opener.
    EXPECT_EQ(detail->resume, resume);
    EXPECT_EQ(detail->type, 4);
    EXPECT_EQ(detail->reportFromType, 123);
    opener->imChatViewControllerDelegateBackBtnClick();
    EXPECT_FALSE(opener->chat);
}

// Type 2 asks with its infoid and query type 1, so infoid 77 gives id=77&type=1; an infoid that is
// zero or left out asks nothing. Type 3 without a resumeid has nothing to ask with, and type 1
// asks nothing even with infoid 9. No job reply is registered, since just the asking is checked.
TEST_F(ChatOpenerTest, WhichResumesAskForAPosition) {
    struct Case {
        const char* resume;
        const char* id;  // nullptr: nothing asked
        const char* type;
    };
    for (const Case& c : {Case{R"({"resumeid":5,"type":2,"infoid":0})", nullptr, nullptr},
                          Case{R"({"resumeid":5,"type":1,"infoid":9})", nullptr, nullptr},
                          Case{R"({"type":3})", nullptr, nullptr},
                          Case{R"({"resumeid":5,"type":2,"infoid":77})", "77", "1"},
                          Case{R"({"resumeid":0,"type":2})", nullptr, nullptr}}) {
        SCOPED_TRACE(c.resume);
        // Requests of earlier cases are still recorded. The fourth case goes from 0 to 1, so the
        // fifth starts at 1 and must stay there.
        size_t before = sent(kJobPath).size();
        opener->showChatViewWithDataWithResume(*caller, params("601"), JobResumeModel::initWithDictionary(fd::Value::parse(c.resume)));
        settle();
        auto asked = sent(kJobPath);
        // Without a page the button stays disabled, and pressing it does nothing.
        EXPECT_FALSE(opener->chat->isRightBtnEnable);
        opener->chat->rightBtnClickOn();
        settle();
        EXPECT_EQ(nav->viewControllers().back(), opener->chat);
        if (!c.id) {
            EXPECT_EQ(asked.size(), before);
        } else {
            ASSERT_EQ(asked.size(), before + 1);
            EXPECT_EQ(queryOf(asked.back(), "id"), c.id);
            EXPECT_EQ(queryOf(asked.back(), "type"), c.type);
        }
        // Back to the caller, so the next case opens its chat from the same starting point with
        // the same opener.
        nav->popToRootViewController(false);
        settle();
    }
}

TEST_F(ChatOpenerTest, WithoutAResumeTheSeekersResumeIsAskedFor) {
    // Queued replies are used up in order: the first opening is refused, the second gets a resume.
    // The second request shows that a refusal is not remembered.
    http.enqueue("GET", kResumePath, envelopeReply(R"({"resultcode":1,"resultmsg":"无简历"})"));
    http.enqueue("GET", kResumePath,
                 envelopeReply(R"({"resultcode":0,"result":{"resumeid":88,"ruserid":601,"type":2,"resumeurl":"http://r.example.com/88"}})"));
    opener->showChatViewWithDataWithResume(*caller, params("601"), nullptr);
    settle();
    ASSERT_EQ(sent(kResumePath).size(), 1u);
    EXPECT_EQ(queryOf(sent(kResumePath)[0], "ruid"), "601");
    EXPECT_FALSE(opener->chat->isRightBtnEnable);
    EXPECT_FALSE(opener->resumeData);
    nav->popToRootViewController(false);
    opener->showChatViewWithDataWithResume(*caller, params("601"), nullptr);
    settle();
    EXPECT_TRUE(opener->chat->isRightBtnEnable);
    ASSERT_TRUE(opener->resumeData);
    EXPECT_EQ(opener->resumeData->resumeid, 88);
    // The fetched resume has type 2 and no infoid, so it leads to no job request either.
    EXPECT_TRUE(sent(kJobPath).empty());
}

TEST_F(ChatOpenerTest, TheInvitationGoesToThePublishHostUnchanged) {
    // The web API host is pointed away from the server. The replies below can arrive only if the
    // invitation uses a different host.
    ServiceHosts::shared().setWebApiHost("http://127.0.0.1:1");
    auto proxy = JobChatProxy::create();
    std::vector<std::pair<fd::Value, bool>> heard;
    auto block = [&](const fd::Value& result, bool ok) { heard.emplace_back(result, ok); };
    fd::Value form{{"touid", "601"}, {"jobname", "服务员"}, {"jobid", "30001"}, {"time", "2026-12-20 10:00"}};
    http.enqueue("GET", JobChatProxy::kPath, peer::HttpReply::json(R"({"resultcode":1,"resultmsg":"已邀请过"})"));
    http.enqueue("GET", JobChatProxy::kPath,
                 peer::HttpReply::json(R"({"resultcode":0,"resultmsg":"ok","result":{"inviteid":9}})"));
    proxy->updateChatInterViewReqBlockWithParams(block, form);
    // The first reply is awaited before the second request goes out, so the order in heard matches
    // the order of the queued replies.
    fd::RunLoop::main().runUntil([&] { return heard.size() == 1; }, 10);
    proxy->updateChatInterViewReqBlockWithParams(block, form);
    fd::RunLoop::main().runUntil([&] { return heard.size() == 2; }, 10);
    ASSERT_EQ(heard.size(), 2u);
    // The flag says that a reply came, not that the invitation was accepted: resultcode 1 still
    // gives true. The null value is what marks the refusal.
    EXPECT_TRUE(heard[0].second);
    // A refusal hands over the request's message (none for a reply that came), not the result.
    EXPECT_TRUE(heard[0].first.is_null());
    // On success the block receives the inner "result" object, without resultcode and resultmsg.
    EXPECT_EQ(heard[1].first, (fd::Value{{"inviteid", 9}}));
    EXPECT_TRUE(heard[1].second);
    auto asked = sent(JobChatProxy::kPath);
    ASSERT_EQ(asked.size(), 2u);
    EXPECT_EQ(queryOf(asked[0], "touid"), "601");
    EXPECT_EQ(queryOf(asked[0], "time"), "2026-12-20 10:00");
    // A failed request: the message and failure.
    ServiceHosts::shared().pointAllAt(kNowhere);
    proxy->updateChatInterViewReqBlockWithParams(block, form);
    fd::RunLoop::main().runUntil([&] { return heard.size() == 3; }, 10);
    ASSERT_EQ(heard.size(), 3u);
    EXPECT_FALSE(heard[2].second);
}

// The hub's own chats offer the resume, not the customer card; a chat opened from the recommended
// job seekers ("精选求职者") shows the card button.
TEST_F(ChatOpenerTest, OnlyARecommendedSeekersChatShowsTheCardButton) {
    // A missing item or image gives an empty name, so the comparisons below need no null checks.
    auto imageOf = [](const std::shared_ptr<ui::BarButtonItem>& item) { return item && item->image ? item->image->name() : ""; };
    http.on("GET", kResumePath, envelopeReply(R"({"resultcode":1,"resultmsg":"无简历"})"));
    opener->showChatViewWithDataWithResume(*caller, params("601"), nullptr);
    settle();
    ASSERT_EQ(nav->viewControllers().back(), opener->chat);
    // A reference to the chat's own list, so it is read before the chat is popped.
    const auto& hubItems = opener->chat->navigationItem().rightBarButtonItems();
    ASSERT_EQ(hubItems.size(), 1u);
    EXPECT_EQ(hubItems[0]->title, "简历");
    EXPECT_NE(imageOf(hubItems[0]), "addfriend");
    nav->popToRootViewController(false);

    // This setting is shared by the whole process, which is why the last line of the test resets
    // it.
    MessageSeams::shared().useConversationScreen();
    IMDBUserRecModelObject rec;
    rec.fromuid = std::string("602");
    rec.showname = std::string("张伟");
    rec.message = std::string("厨师");
    rec.time = 1765670400;
    rec.msgxml = std::string(
        "<?xml version=\"1.0\"?>\n<msg n=\"\"><font n=\"&#x5B8B;&#x4F53;\" s=\"12\" b=\"0\" i=\"0\" ul=\"0\" "
        "c=\"#000000\"/><bell type=\"21\"><content c=\"&#x53A8;&#x5E08;\"/></bell><text c=\"&#10;\"/></msg>\n");
    // The record has to be stored before the list is created, because the list reads its rows from
    // the database.
    ASSERT_TRUE(IMPrivateDatabaseManageObject::create()->userRecProxy->addUserRec(rec));
    auto list = ui::make<IMRecommendMessage>();
    nav->pushViewController(list, false);
    ASSERT_TRUE(fd::RunLoop::main().runUntil([&] { return list->loaded(); }, 5));
    list->didSelectRowAtIndexPath(*list->tableView, {0, 0});
    settle();
    // This chat was opened by the list, so it is taken from the navigation stack and not from the
    // opener. The pointer does not own it; the stack keeps it alive.
    auto* chat = dynamic_cast<IMChatViewController*>(nav->topViewController());
    ASSERT_TRUE(chat);
    EXPECT_EQ(imageOf(chat->navigationItem().rightBarButtonItem()), "addfriend");
    MessageSeams::shared().resetForTesting();
}
