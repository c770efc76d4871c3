/*
 * Tests the hub's chat rows from the stored data up to the opened conversation. After a socket
 * login the chat kind asks the messaging server for the last contacts, the entries are split and
 * stored, and rows are built from the database; notifyReceiveMsg() starts such a build without any
 * request. The tests therefore either script the messaging server or write contacts and messages
 * straight into the database, then wait until the rows appear. An HTTP server answers for resumes
 * and positions once a row is opened. Contacts must be stored and the chat kind registered before
 * the hub is started.
 */
#include "RecruitingFixture.h"

#include "account/IMLoginProxy.h"
#include "net/ServiceHosts.h"
#include "chat/model/IMChatResumeModel.h"
#include "chat/model/IMUIMessageModel.h"
#include "chat/screen/IMChatViewController.h"
#include "foundation/NotificationCenter.h"
#include "foundation/Value.h"
#include "chat/layout/IMUIMessageFrameModel.h"
#include "peers/http/server/HttpPeer.h"
#include "peers/http/publishing/PositionListService.h"
#include "peers/http/messages/SeekerChatService.h"
#include "peers/messaging/MessagingPeer.h"
#include "render/Renderer.h"
#include "hub/JobMsgChatManager.h"
#include "hub/JobMsgViewController.h"
#include "resumes/JobResumeDetailViewController.h"
#include "storage/managers/IMPrivateDatabaseManageObject.h"
#include "storage/tables/chat/IMContactsTableProxy.h"
#include "storage/tables/chat/IMDBMsgLogObject.h"
#include "storage/tables/chat/IMDBMsgLogTableProxy.h"
#include "storage/tables/chat/IMDataBaseContactObject.h"
#include "tests/connection/PeerConnection.h"
#include "ui/NavigationController.h"
#include "ui/TabBarController.h"
#include "wire/user.pb.h"

#include <algorithm>

namespace {
// The sender decides the direction: fromuid equal to the partner's uid makes a received message,
// fromuid 700 one the account sent. The timestamp is fixed, so entries built here tie when ordered
// by time.
CContactInfo contact(uint64_t uid, uint64_t from, uint64_t msgId, const std::string& body, const std::string& account) {
    CContactInfo c;
    c.set_uid(uid);
    c.set_fromuid(from);
    c.set_msgid(msgId);
    c.set_msgtimestamp(1765670000);
    c.set_msgcontent(body);
    c.set_account(account);
    return c;
}

// A text with a job card, then two pictures: three messages once split.
const char* kThreeParts =
    R"(<msg n="李娜"><text c="您好，我想应聘服务员"/><custom type="1"><content jobName="服务员" jobUpDate="2026-12-01" )"
    R"(cityStr="北京" jobType="1" jobLife="1-3年" jobSalary="4000元" company="京味餐饮" url="http://jobs.example.com/30001" )"
    R"(tid="30001"/></custom><capimg s="0123456789abcdef0123456789abcdef"/><capimg s="fedcba9876543210fedcba9876543210"/></msg>)";
}  // namespace

class ChatRowsTest : public RecruitingTest {
protected:
    void SetUp() override {
        RecruitingTest::SetUp();
        // The kind has to be known before startShown() calls initData(), or the hub has no chat
        // manager to look up by name.
        JobMsgChatManager::registerKind();
        // Clears what an earlier test may have left in the shared socket layers; TearDown() does
        // the same for the next one.
        peer_connection::resetSocketLayers();
        // Carries the account id 700, the same id that the tests use as the account's own.
        IMMemMgr::sharedInstance().userPPU = std::string("PPU=\"UID=700&TK=t1\";");
        ASSERT_GT(http.start(), 0);
        ServiceHosts::shared().pointAllAt(http.baseUrl());
        auto seeker = peer::SeekerChatService::demoSeeker();
        // Moved to 601, the partner whose row is opened below, so that the resume request for that
        // id finds this seeker.
        seeker.uid = 601;
        chats.addSeeker(seeker);
        // The job card is the account's position of the seeker's.
        chats.setPositionOf([this](uint64_t user, const std::string& jobid) {
            // With exceptions turned off, text that does not parse becomes a discarded value and
            // throws nothing out of the request handler. The lambda uses members of the fixture,
            // so the server has to stop before they are destroyed, which TearDown() sees to.
            return nlohmann::ordered_json::parse(positions.position(user, jobid), nullptr, false);
        });
        chats.install(http);
    }
    // The client's socket layers are reset before the messaging server stops. That server is
    // stopped only if connect() started it, since some tests work from the database alone.
    void TearDown() override {
        RecruitingTest::TearDown();
        peer_connection::resetSocketLayers();
        if (messagingStarted) messaging.stop();
        http.stop();
    }

    void connect() {
        ASSERT_GT(messaging.start(), 0);
        // Set before the connection is tried, so TearDown() stops the server even when connecting
        // fails.
        messagingStarted = true;
        ASSERT_TRUE(peer_connection::connectTo(messaging));
    }

    // Loads the hub's data, then shows its screen inside a navigation controller in a tab bar, as
    // itemClickHandler() needs a stack to push a chat on. nav stays in the fixture so tests can
    // inspect what was pushed.
    std::shared_ptr<JobMsgViewController> startShown() {
        hub().initData();
        auto screen = hub().viewController();
        tabs = std::make_shared<ui::TabBarController>();
        nav = std::make_shared<ui::NavigationController>(screen);
        tabs->setViewControllers({nav});
        window->setRootViewController(tabs);
        ui::drive::advance(0.1);
        return screen;
    }

    // Returns the rows as they are now. Builds replace them later, so call it again after waiting.
    JobMsgRows chatRows() { return hub().rowsOf(JobMsgChatManager::kClassName); }
    std::shared_ptr<JobMsgChatManager> kind() {
        return std::dynamic_pointer_cast<JobMsgChatManager>(hub().managerNamed(JobMsgChatManager::kClassName));
    }
    // Runs the main loop until the condition holds, for ten seconds at most, and returns whether
    // it did. Use it for work that finishes on its own time; ui::drive::advance() moves the clock
    // by a fixed amount.
    bool waitFor(const std::function<bool()>& cond) { return fd::RunLoop::main().runUntil(cond, 10); }
    void socketLogin() { fd::NotificationCenter::defaultCenter().post(kNotificationSocketLoginSucceed, nullptr); }

    // Sorted as text, so a comparison does not depend on the order the table returns. A failed
    // read gives an empty list, and at most 50 messages are read.
    std::vector<std::string> storedIds(const std::string& uid) {
        std::vector<std::string> ids;
        auto rows = IMPrivateDatabaseManageObject::create()->msgLogProxy->getMsgLogByUid(uid, std::nullopt, 50);
        for (const auto& row : rows.value_or(MsgLogRows{})) ids.push_back(row->msgid.value_or(""));
        std::sort(ids.begin(), ids.end());
        return ids;
    }

    peer::HttpPeer http;
    peer::SeekerChatService chats;
    peer::PositionListService positions;
    peer::MessagingPeer messaging;
    bool messagingStarted = false;
    std::shared_ptr<ui::TabBarController> tabs;
    std::shared_ptr<ui::NavigationController> nav;
};

TEST_F(ChatRowsTest, AfterTheSocketLoginTheRowsOpenAChatWithTheResumeButtonAndTheJobCard) {
    connect();
    messaging.setLastContacts({contact(601, 601, 1000, kThreeParts, "李娜"),
                               contact(602, 700, 2000, R"(<msg n="我"><text c="请来面试"/></msg>)", "")});
    // A partner known before keeps the job-seeker line the conversation stored.
    IMDataBaseContactObject known;
    known.uid = std::string("601");
    known.account = std::string("李娜");
    known.subTitle = std::string("服务员{;}1");
    known.time_contacts = 1765000000;
    ASSERT_TRUE(IMPrivateDatabaseManageObject::create()->contactsProxy->addContactUser(known));
    auto screen = startShown();

    // The request waits a second on the main loop's clock, then goes once.
    socketLogin();
    // The two steps bracket the one-second delay: nothing may be sent after 0.9 seconds, and the
    // request must be out after 1.1.
    ui::drive::advance(0.9);
    EXPECT_EQ(messaging.countOf("user", "last_contacts"), 0u);
    ui::drive::advance(0.2);
    ASSERT_TRUE(waitFor([&] { return chatRows().size() == 2; }));
    EXPECT_EQ(messaging.countOf("user", "last_contacts"), 1u);
    EXPECT_FALSE(IMMemMgr::sharedInstance().bSavingContactsInSubThread);
    // One entry with id 1000 was stored as three messages. The new ids count up from it but not
    // without gaps, so code must not take them to be consecutive.
    EXPECT_EQ(storedIds("601"), (std::vector<std::string>{"1000", "1001", "1003"}));
    auto sent = IMPrivateDatabaseManageObject::create()->msgLogProxy->getMsgLogByUid("602", std::nullopt, 5);
    ASSERT_TRUE(sent && sent->size() == 1);
    // This entry came from 700, the account itself, so it is stored as sent.
    EXPECT_FALSE(sent->front()->isrecrived);

    JobMsgRow seeker;
    // Both partners' messages have the same timestamp, so the order of the two rows is not fixed
    // and the row is found by its name.
    for (const auto& row : chatRows())
        if (row->titleText == std::string("李娜")) seeker = row;
    ASSERT_TRUE(seeker);
    EXPECT_EQ(seeker->dateType, 3u);
    // The three parts share a time: the row shows one of them.
    const std::string first = seeker->firstText.value_or("");
    EXPECT_TRUE(first == "您好，我想应聘服务员" || first == "[图片消息]") << first;
    // The three messages from 601 were received, yet history fetched at login does not count as
    // unread.
    EXPECT_EQ(seeker->unreadCount, 0);
    // Built from the stored "服务员{;}1": the flag 1 selects the job-seeker label, and the title
    // follows it.
    EXPECT_EQ(seeker->secondText.value_or(""), "求职意向：服务员");
    // The partner without an account is named by its id.
    EXPECT_EQ(chatRows()[0] == seeker ? chatRows()[1]->titleText : chatRows()[0]->titleText, std::string("访客602"));

    // Later logins on the connection ask no more.
    socketLogin();
    // Two seconds exceed the one-second delay, so a repeated request would have been counted by
    // now.
    ui::drive::advance(2);
    EXPECT_EQ(messaging.countOf("user", "last_contacts"), 1u);

    // The row opens the conversation: "简历" waits for the resume, the job card is in it.
    hub().setIsAppear(true);
    hub().itemClickHandler(seeker);
    ui::drive::advance(0.5);
    auto chat = std::dynamic_pointer_cast<IMChatViewController>(nav->viewControllers().back());
    ASSERT_TRUE(chat);
    ASSERT_TRUE(chat->rightBtnItem);
    EXPECT_EQ(chat->rightBtnItem->title, "简历");
    EXPECT_EQ(chat->contactObj->source, 4);
    // The resume is fetched after the chat has opened, and the button works once it has arrived.
    ASSERT_TRUE(waitFor([&] { return chat->isRightBtnEnable; }));
    auto asked = http.requests();
    auto resumeAsk = std::find_if(asked.begin(), asked.end(),
                                  [](const peer::HttpExchange& e) { return e.path == "/doduzor/forwarding/getchatresumeinfo"; });
    ASSERT_NE(resumeAsk, asked.end());
    auto pairs = resumeAsk->queryPairs();
    EXPECT_NE(std::find(pairs.begin(), pairs.end(), std::make_pair(std::string("ruid"), std::string("601"))), pairs.end());
    bool card = false;
    for (const auto& frame : chat->allMessagesFrame) {
        auto message = frame->message();
        if (message && message->contentType == 9) {
            auto job = std::dynamic_pointer_cast<IMChatResumeModel>(message->exContent);
            card = job && job->jobName == std::string("服务员");
        }
    }
    EXPECT_TRUE(card);
    ui::Renderer::saveScreenshotIfRequested(*window->rootViewController()->view(), "recruiting-chat-with-seeker");

    // The resume button opens the resume detail of a conversation.
    chat->rightBtnClickOn();
    ui::drive::advance(0.5);
    auto detail = std::dynamic_pointer_cast<JobResumeDetailViewController>(nav->viewControllers().back());
    ASSERT_TRUE(detail);
    EXPECT_EQ(detail->type, 4);
    EXPECT_EQ(detail->reportFromType, 123);
    ASSERT_TRUE(detail->resume);
    // The row holds no resume address, so this value shows that the detail screen got the resume
    // the HTTP server returned.
    EXPECT_EQ(detail->resume->resumeurl.value_or(""), "http://jobs.example.com/resume/880017");
    (void)screen;
}

TEST_F(ChatRowsTest, AFailedRequestIsSentAgainASecondLaterFromTheMainLoop) {
    connect();
    // One request goes unanswered. The second is answered with the empty list set below, which
    // ends the retries.
    messaging.silenceNext("user", "last_contacts", 1);
    messaging.setLastContacts({});
    startShown();
    socketLogin();
    ui::drive::advance(1.0);
    // Waits for the server to have received the first request before moving the clock, so the
    // time-out runs on a request that was really sent.
    ASSERT_TRUE(messaging.waitUntil([&] { return messaging.countOf("user", "last_contacts") == 1; }));
    ui::drive::advance(8);  // the time-out, then the second's delay
    ASSERT_TRUE(waitFor([&] { return messaging.countOf("user", "last_contacts") == 2; }));
    // A reply without entries ends the requests and builds no rows.
    ASSERT_TRUE(waitFor([&] { return kind()->nGetLastContactRetryCount == 0; }));
    EXPECT_TRUE(chatRows().empty());
}

// Needs no messaging server: contacts and messages are written to the database and one notice
// builds the rows.
TEST_F(ChatRowsTest, RowsReadNamesSubtitlesAndLastMessages) {
    auto db = IMPrivateDatabaseManageObject::create();
    struct Case {
        const char* uid;
        const char* account;
        const char* subtitle;
        const char* body;
        const char* title;
        const char* first;
        // An absent second line and an empty one are different results, hence the optional.
        std::optional<std::string> second;
    };
    // "访客" followed by eight digits becomes "求职者" plus the first four, so 访客12345678 gives
    // 求职者1234; 访客123 and a name with "访客" further in stay as they are. Flag 1 gives the job-seeker
    // label, flag 0 or no flag the other one, and "null" or "(null)" no line at all. For 806 the
    // text is empty, so the subtitle moves up to the first line and leaves the second empty.
    const std::vector<Case> cases = {
        {"801", "访客12345678", "店长{;}1", R"(<msg><text c="你好"/></msg>)", "求职者1234", "你好", "求职意向：店长"},
        {"802", "访客123", "店长{;}0", R"(<msg><text c="在吗"/></msg>)", "访客123", "在吗", "关注职位：店长"},
        {"803", "ab访客1234", "店长", R"(<msg><text c="好"/></msg>)", "ab访客1234", "好", "关注职位：店长"},
        {"804", "王五", "null", R"(<msg><face n="face1001"/></msg>)", "王五", "[你好]", std::nullopt},
        {"805", "赵六", "(null)", R"(<msg><text c="嗯"/></msg>)", "赵六", "嗯", std::nullopt},
        {"806", "钱七", "厨师{;}1", R"(<msg><text c=""/></msg>)", "钱七", "求职意向：厨师", std::string()},
    };
    double t = 1765670000;
    for (const auto& c : cases) {
        IMDataBaseContactObject person;
        person.uid = std::string(c.uid);
        person.account = std::string(c.account);
        person.subTitle = std::string(c.subtitle);
        person.time_contacts = t;
        ASSERT_TRUE(db->contactsProxy->addContactUser(person));
        IMDBMsgLogObject row;
        row.uid = std::string(c.uid);
        row.msgid = std::to_string(static_cast<int64_t>(t));
        row.content = std::string(c.body);
        row.isrecrived = true;
        row.isreaded = true;
        // Seconds since 1970 still fit a signed 32-bit number here: 1765670000 is below
        // 2147483647.
        row.msg_timestamp = static_cast<int32_t>(t);
        ASSERT_TRUE(db->msgLogProxy->addMsgLog(row));
        // Ten seconds apart, so the order by time is clear and the message ids, which are made
        // from t, differ.
        t += 10;
    }
    startShown();
    kind()->notifyReceiveMsg();
    ASSERT_TRUE(waitFor([&] { return chatRows().size() == cases.size(); }));
    auto rows = chatRows();
    for (size_t i = 0; i < cases.size(); ++i) {
        const auto& c = cases[cases.size() - 1 - i];  // newest first
        SCOPED_TRACE(c.uid);
        EXPECT_EQ(rows[i]->titleText.value_or(""), c.title);
        EXPECT_EQ(rows[i]->firstText.value_or(""), c.first);
        EXPECT_EQ(rows[i]->secondText, c.second);
    }

    // A conversation with oneself is refused; the long press deletes the conversation.
    IMMemMgr::sharedInstance().uid.set(806);
    hub().itemClickHandler(rows[0]);
    ui::drive::settle();
    EXPECT_EQ(IMUIUtility::hintView() ? IMUIUtility::hintView()->detailsLabelText() : "", "聊天对象不能是自己");
    EXPECT_EQ(nav->viewControllers().size(), 1u);
    IMMemMgr::sharedInstance().uid.set(700);

    // rows is the copy taken above, and its second entry is 805. Nothing is deleted until the
    // alert is confirmed.
    hub().longPressAction(rows[1]);
    ui::drive::settle();
    ASSERT_TRUE(ui::drive::findByText(*ui::drive::keyWindow(), "您确定删除这条聊天信息吗？"));
    ASSERT_TRUE(ui::drive::tapAlertButton("确定"));
    ui::drive::advance(0.5);
    EXPECT_EQ(chatRows().size(), cases.size() - 1);
    // The contact is gone from the database as well as from the list, so a later build has nothing
    // to make the row from.
    EXPECT_FALSE(db->contactsProxy->selectContactWith("805"));
    kind()->notifyReceiveMsg();
    ASSERT_TRUE(waitFor([&] { return chatRows().size() == cases.size() - 1; }));
}

// Messages stored while the rows are being built reach them: notices during a build ask for one
// more build after it, and a later notice builds again.
TEST_F(ChatRowsTest, MessagesStoredWhileRowsAreBuiltReachTheRows) {
    auto db = IMPrivateDatabaseManageObject::create();
    double t = 1765670000;
    // Writes the contact first and its message second, so a build running in between can see a
    // contact without a message. Each call moves t on by ten seconds, which makes the latest
    // partner the newest row. The lambda returns nothing because ASSERT_TRUE needs a void
    // function.
    auto store = [&](const std::string& uid) {
        IMDataBaseContactObject person;
        person.uid = uid;
        person.account = "求职者" + uid;
        person.time_contacts = t;
        ASSERT_TRUE(db->contactsProxy->addContactUser(person));
        IMDBMsgLogObject row;
        row.uid = uid;
        row.msgid = std::to_string(static_cast<int64_t>(t));
        row.content = std::string(R"(<msg><text c="你好"/></msg>)");
        row.isrecrived = true;
        row.msg_timestamp = static_cast<int32_t>(t);
        ASSERT_TRUE(db->msgLogProxy->addMsgLog(row));
        t += 10;
    };
    startShown();
    store("901");
    kind()->notifyReceiveMsg();
    // The main loop is not run between these notices, so they can reach a build that is still
    // under way. Four rows at the end mean that none of the partners was lost.
    for (const char* uid : {"902", "903", "904"}) {
        store(uid);
        kind()->notifyReceiveMsg();
    }
    ASSERT_TRUE(waitFor([&] { return chatRows().size() == 4; })) << chatRows().size();
    store("905");
    kind()->notifyReceiveMsg();
    // A build that read the contact before its message was stored may show first; the build
    // the notice asked for follows it.
    ASSERT_TRUE(waitFor([&] {
        // The count alone is not enough: the newest partner must also be on top under its own
        // name. The rows are fetched anew at each check, because a later build may replace them.
        auto rows = chatRows();
        return rows.size() == 5 && rows.front()->titleText.value_or("") == "求职者905";
    })) << chatRows().size();
}
