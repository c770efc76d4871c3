/*
 * Runs the hub's assistant kind against a local HTTP peer and real local tables, from the first
 * server answers to the pages its cards open. Server replies, stored rows and pushed notices reach
 * sub-kinds, which together feed one hub row with a text, a time and an unread count kept in the
 * key-value table. Tapping that row opens the list, whose cards lead to web pages, notices or
 * other tabs. Replies are routed before start(), and published() waits for the sub-kinds before a
 * test reads the row. The team page and the header times are tested without starting the hub.
 */
#include "RecruitingFixture.h"
#include "HubReplies.h"

#include "net/ServiceHosts.h"
#include "foundation/Bundle.h"
#include "foundation/NotificationCenter.h"
#include "foundation/UrlOpener.h"
#include "foundation/Value.h"
#include "messages/seams/MessageSeams.h"
#include "messages/support/MarkDic.h"
#include "messages/system/IMSystemWebViewController.h"
#include "peers/http/server/HttpPeer.h"
#include "peers/messaging/MessagingPeer.h"
#include "hub/assistant/JobAssistantListViewController.h"
#include "hub/assistant/JobMsgAssistantManager.h"
#include "hub/assistant/JobSmallJobWebViewController.h"
#include "hub/assistant/JobTeamWebViewController.h"
#include "hub/JobMsgResumeManager.h"
#include "hub/JobMsgViewController.h"
#include "tests/support/tabs/JobInviteTabStandIn.h"
#include "storage/managers/IMPrivateDatabaseManageObject.h"
#include "storage/managers/JobPrivateDBManager.h"
#include "storage/tables/job/JobDBAssistantProxy.h"
#include "storage/tables/misc/IMDBKeyValueProxy.h"
#include "storage/tables/notices/IMDataSystemMsgModelObject.h"
#include "storage/tables/notices/IMDataSystemMsgProxy.h"
#include "ui/NavigationController.h"
#include "ui/TabBarController.h"
#include "widgets/web/IMWebView.h"

namespace {
std::string localized(const char* key) { return fd::Bundle::main().localizedString(key); }

// A pushed notice as the notify proxy hands it over: the system message row of its body.
std::shared_ptr<IMDataSystemMsgModelObject> noticeRow(const std::string& tid, const peer::MessagingPeer::NoticeFields& f,
                                                      double time) {
    // The time is in seconds here, whereas the notice fields and the assistant table carry
    // milliseconds, so callers convert for those.
    auto row = std::make_shared<IMDataSystemMsgModelObject>();
    row->msgType = 2;
    row->time = time;
    row->msgData = peer::MessagingPeer::recruitNoticeBody(tid, f);
    return row;
}
}  // namespace

class AssistantTest : public RecruitingTest {
protected:
    void SetUp() override {
        RecruitingTest::SetUp();
        // The kinds are registered through static calls, so the change outlasts the test. The
        // resume kind is taken out and the assistant put in; TearDown does the reverse so that
        // later fixtures find the usual set.
        JobMsgManager::registerKindClass(JobMsgResumeManager::kClassName, nullptr);
        JobMsgAssistantManager::registerKind();
        // The peer must be running before its base address is handed to the service hosts. A
        // failed assertion here also keeps the test body from running.
        ASSERT_GT(http.start(), 0);
        ServiceHosts::shared().pointAllAt(http.baseUrl());
        MessageSeams::shared().resetForTesting();
        // Taken once, so that all offsets such as now + 10 within a test share one base, however
        // long the waits in between take.
        now = clock_->now();
    }
    void TearDown() override {
        JobAssistantListViewController::chooseSegment() = nullptr;
        MessageSeams::shared().resetForTesting();
        RecruitingTest::TearDown();
        JobMsgManager::registerKindClass(JobMsgAssistantManager::kClassName, nullptr);
        JobMsgResumeManager::registerKind();
        http.stop();
    }

    // The hub's screen in the message tab of a four-tab bar, appeared, the hub started.
    std::shared_ptr<JobMsgViewController> start() {
        hub().initData();
        auto screen = hub().viewController();
        // The positions in the bar matter: 0 is the message tab, 1 the invite tab and 2 the
        // manager tab, and the tests compare selectedIndex() with these numbers.
        tabs = std::make_shared<ui::TabBarController>();
        tabs->setViewControllers({std::make_shared<ui::NavigationController>(screen),
                                  std::make_shared<ui::NavigationController>(std::make_shared<JobInviteTabStandIn>()),
                                  std::make_shared<ui::NavigationController>(std::make_shared<IMBaseViewController>()),
                                  std::make_shared<ui::NavigationController>(std::make_shared<IMBaseViewController>())});
        window->setRootViewController(tabs);
        ui::drive::advance(0.1);
        return screen;
    }
    std::shared_ptr<JobMsgAssistantManager> kind() {
        return std::dynamic_pointer_cast<JobMsgAssistantManager>(hub().managerNamed(JobMsgAssistantManager::kClassName));
    }
    // Null while the kind has no row, so callers assert on it before reading its fields.
    JobMsgRow row() {
        auto rows = hub().rowsOf(JobMsgAssistantManager::kClassName);
        return rows.empty() ? nullptr : rows.front();
    }
    // Waits until the six sub-kinds have answered.
    JobMsgRow published() {
        // The wait ends after ten seconds at the latest and its outcome is not checked. A late
        // sub-kind can therefore still let a row through, while a missing row comes back as null.
        fd::RunLoop::main().runUntil([&] { return kind() && kind()->replaceNumber == 6 && row(); }, 10);
        return row();
    }
    // The count is stored as text, which is why the tests compare it with "8" rather than 8.
    std::optional<std::string> storedCount() {
        return IMPrivateDatabaseManageObject::create()->keyValueProxy->stringForKey(
            std::string(JobMsgAssistantManager::kCountKey));
    }
    // The manager is kept in a member so that it stays alive while the caller uses the proxy taken
    // from it.
    std::shared_ptr<JobDBAssistantProxy> table() {
        jobs = JobPrivateDBManager::create();
        return jobs->jobAssistantProxy();
    }
    ui::NavigationController* messageStack() { return hub().viewController()->navigationController(); }
    // Looks only at the top of the message stack, so it is null as well when another page covers
    // the list.
    std::shared_ptr<JobAssistantListViewController> openList() {
        auto* nav = messageStack();
        return nav ? std::dynamic_pointer_cast<JobAssistantListViewController>(nav->viewControllers().back()) : nullptr;
    }
    // Takes seconds and stores milliseconds. The optional state goes into reserve1, the column
    // that records how far a card has been handled.
    void storeRow(int64_t type, int64_t id, double seconds, const std::string& title, std::optional<std::string> state = {}) {
        JobDBAssistantModel m;
        m.type = type;
        m.msgId = id;
        m.msgTimestamp = int64_t(seconds * 1000);
        m.msgTitle = title;
        m.msgTextContent = title + "的内容";
        m.reserve1 = state;
        table()->insert_AssistantData(&m);
    }
    void storeSystem(double seconds, const peer::MessagingPeer::NoticeFields& f) {
        auto row = noticeRow("201", f, seconds);
        row->msgId = int64_t(seconds);  // each notice its own id
        IMPrivateDatabaseManageObject::create()->systemMsgProxy->insertSystemNotifyList(*row);
    }

    peer::HttpPeer http;
    std::shared_ptr<ui::TabBarController> tabs;
    std::shared_ptr<JobPrivateDBManager> jobs;
    double now = 0;
};

// The count sums what the six sub-kinds bring, survives a restart, and the tap claims the
// waiting free resumes once (a second tap meanwhile does nothing), opens the list and clears it.
TEST_F(AssistantTest, TheCountSurvivesARestartAndTheTapClaimsOnce) {
    // Stands for a count of 2 left by an earlier run, which the new answers must add to instead of
    // replacing.
    IMPrivateDatabaseManageObject::create()->keyValueProxy->setValueForKey(std::string("2"),
                                                                           std::string(JobMsgAssistantManager::kCountKey));
    http.on("GET", kStatus, envelopeReply(R"({"resultcode":0,"result":{"freeresume":4}})"));
    http.on("GET", kSmallJob, envelopeReply(R"({"resultcode":1})"));
    http.on("GET", kTeam, peer::HttpReply::json(fd::Value{{"respCode", 0}, {"respData", fd::Value::array({
        fd::Value{{"msgId", 5}, {"msgTitle", "团队一"}, {"msgTimestamp", int64_t((now - 600) * 1000)}},
        fd::Value{{"msgId", 6}, {"msgTitle", "团队二"}, {"msgTimestamp", int64_t((now - 300) * 1000)}}})}}.dump()));
    auto screen = start();
    auto item = published();
    ASSERT_TRUE(item);
    EXPECT_EQ(item->titleText, "招聘小助手");
    EXPECT_EQ(item->dateType, 4u);
    // 2 from the stored count, 4 waiting free resumes and 2 team messages make 8. The small-job
    // answer, with resultcode 1, adds nothing.
    EXPECT_EQ(item->unreadCount, 2 + 4 + 2);
    EXPECT_EQ(storedCount(), "8");
    // The waiting free resumes: their number, then their value in the row's markup.
    EXPECT_EQ(item->firstText, "您有4份免费简历待领取，价值 <font color='#FF7700'>40</font> 元");
    // The row carries the time of the free resumes, which is the present cut to whole
    // milliseconds, and not that of the newest team message five minutes earlier.
    EXPECT_EQ(item->time, std::floor(now * 1000) / 1000);

    // A new start reads the count back; the status adds its waiting resumes again, the team
    // nothing new (asked after id 6).
    hub().managerClear();
    http.on("GET", kTeam, peer::HttpReply::json(R"({"respCode":0,"respData":[]})"));
    start();
    item = published();
    ASSERT_TRUE(item);
    // The stored 8 plus the 4 resumes still waiting make 12.
    EXPECT_EQ(item->unreadCount, 12);
    EXPECT_NE(http.requestsTo(kTeam).back().query.find("msgid=6"), std::string::npos);

    // The claim's reply is held back so that the second tap falls while the first claim is still
    // under way. Were it answered at once, the test could not show that a repeated tap is ignored.
    auto held = envelopeReply(R"({"resultcode":0,"result":{"count":0}})");
    held.hold = true;
    http.on("GET", kClaim, held);
    hub().itemClickHandler(item);
    // The count is cleared by the tap itself, on the row and in storage, before the claim has been
    // answered.
    EXPECT_EQ(item->unreadCount, 0);
    EXPECT_EQ(storedCount(), "0");
    hub().itemClickHandler(item);
    ASSERT_TRUE(fd::RunLoop::main().runUntil([&] { return !http.requestsTo(kClaim).empty(); }, 10));
    EXPECT_FALSE(openList()) << "the list waits for the claim";
    http.releaseHeld();
    ASSERT_TRUE(fd::RunLoop::main().runUntil([&] { return openList() != nullptr; }, 10));
    ui::drive::advance(0.5);
    // One claim request for two taps. The stack size checked below shows the same for the list:
    // the hub's screen and a single list on top of it.
    EXPECT_EQ(http.requestsTo(kClaim).size(), 1u);
    EXPECT_EQ(item->firstText, localized("job_message_assistant_search") + "，点击查看");
    EXPECT_FALSE(item->showCount);
    EXPECT_EQ(storedCount(), "0");
    EXPECT_EQ(messageStack()->viewControllers().size(), 2u);
}

// Pushed notices reach their sub-kind by dataType; each new one counts once.
TEST_F(AssistantTest, PushedNoticesAreStoredAndCountedByType) {
    // None of the three answers brings a message, so the row starts with its standing line, no
    // time and a count of 0. The counts that follow then come from the pushed notices alone.
    http.on("GET", kStatus, envelopeReply(R"({"resultcode":-1})"));
    http.on("GET", kTeam, peer::HttpReply::json(R"({"respCode":0,"respData":[]})"));
    http.on("GET", kSmallJob, envelopeReply(R"({"resultcode":3})"));
    start();
    auto item = published();
    ASSERT_TRUE(item);
    EXPECT_EQ(item->firstText, JobMsgAssistantManager::kNoMessageLine);
    EXPECT_FALSE(item->time);
    EXPECT_EQ(item->unreadCount, 0);
    // The notification carries a bare pointer to the notice, so the local owner has to live until
    // the loop is idle and the observers have run.
    auto post = [&](const std::string& type, double seconds) {
        auto n = noticeRow("004", peer::MessagingPeer::recruitNoticeFields(type, int64_t(seconds * 1000)), seconds);
        fd::NotificationCenter::defaultCenter().post("notification_new_resume_bytype", n.get());
        fd::RunLoop::main().runUntilIdle();
    };

    post("zpmodifyreason", now + 10);
    EXPECT_EQ(row()->unreadCount, 1);
    EXPECT_EQ(row()->firstText, "您的职位“服务员”未通过审核，点击查看");
    post("zpstateapprove", now + 20);
    EXPECT_EQ(row()->unreadCount, 2);
    EXPECT_EQ(row()->firstText, "动态审核未通过");
    // The review notice and the circle notice are both kept in the assistant table, one row each.
    EXPECT_TRUE(table()->get_AllData().size() == 2);

    // A small-job push before the server's row asks the server instead of storing.
    size_t asked = http.requestsTo(kSmallJob).size();
    post("jobsysmiscrecu", now + 30);
    ASSERT_TRUE(fd::RunLoop::main().runUntil([&] { return http.requestsTo(kSmallJob).size() == asked + 1; }, 10));
    // Lets the repeated request finish before the table is read; otherwise its answer could still
    // arrive in the middle of the next steps.
    fd::RunLoop::main().runUntil([&] { return !kind()->subManager("JobMsgSmallManager")->isLoading; }, 10);
    EXPECT_FALSE(table()->get_SmallJobData(1));
    EXPECT_EQ(row()->unreadCount, 2);
    // With the server's row stored, a newer push is kept; the same one again is not.
    JobDBAssistantModel serverRow;
    // Type 4 is the small job. Its row is dated now, so the push at now + 40 counts as newer.
    serverRow.type = 4;
    serverRow.msgTimestamp = int64_t(now * 1000);
    serverRow.msgTitle = "微招聘";
    table()->insert_AssistantData(&serverRow);
    post("jobsysmiscrecu", now + 40);
    EXPECT_EQ(row()->unreadCount, 3);
    EXPECT_EQ(row()->firstText, "微招聘有新的求职者，点击查看");
    auto pushed = table()->get_SmallJobData(1);
    ASSERT_TRUE(pushed);
    EXPECT_EQ(pushed->msgUrl, "http://127.0.0.1/tessel/smalljob.html?id=2&from=tq_jobupmeg&tesselorigin=1");
    // Same type and same time as the push before, so the count stays at 3.
    post("jobsysmiscrecu", now + 40);
    EXPECT_EQ(row()->unreadCount, 3);
    // A type that belongs to no sub-kind is dropped without touching the count.
    post("somethingelse", now + 50);
    EXPECT_EQ(row()->unreadCount, 3);

    // A system notice ("201") is stored and shown, even though it is older than the newest
    // assistant notice.
    int pushes = 0;
    auto token = fd::NotificationCenter::defaultCenter().observe("NewSystemMessagePush", nullptr,
                                                                 [&](const fd::Notification&) { ++pushes; });
    // Dated now + 5, well before the small-job push at now + 40, so being shown cannot be due to
    // its time.
    auto system = noticeRow("201", peer::MessagingPeer::systemNoticeFields("系统通知", "今晚维护"), now + 5);
    fd::NotificationCenter::defaultCenter().post("notification_new_system_msg", system.get());
    EXPECT_EQ(pushes, 1);
    EXPECT_EQ(row()->unreadCount, 4);
    EXPECT_EQ(row()->firstText, "系统通知");
    EXPECT_EQ(storedCount(), "4");
    // Deleting that notice from the list shows the assistant's newest again.
    auto stored = IMPrivateDatabaseManageObject::create()->systemMsgProxy->systemMsgFromList();
    ASSERT_EQ(stored.size(), 1u);
    IMPrivateDatabaseManageObject::create()->systemMsgProxy->deleteSystemNotifyFromList(*stored[0]);
    // The last system notice is also held in memory. It is cleared along with the stored one
    // before the kind is told, so that the row has no system notice left to show.
    IMMemMgr::sharedInstance().lastSystemMsgObj.set(nullptr);
    kind()->deleteSystemData(stored[0]);
    EXPECT_EQ(row()->firstText, "微招聘有新的求职者，点击查看");
}

// The list: cards newest first under time headers (one per printed time), what building it
// marks, and what each card's tap opens.
TEST_F(AssistantTest, TheListGroupsByTimeAndOpensWhatACardLinksTo) {
    http.on("GET", kStatus, envelopeReply(R"({"resultcode":-1})"));
    http.on("GET", kTeam, peer::HttpReply::json(R"({"respCode":0,"respData":[]})"));
    http.on("GET", kSmallJob, envelopeReply(R"({"resultcode":3})"));
    // All the recent entries lie 5 to 31 seconds after the full minute, so they print the same
    // time. Starting from now itself, an offset could cross into the next minute and bring a
    // second header.
    const double today = std::floor(now / 60) * 60;  // the start of this minute
    storeRow(1, 31, today + 30, "团队消息");
    JobDBAssistantModel team = *table()->get_AllData().front();
    team.msgUrl = "http://127.0.0.1/team.html";
    // Puts the same row back with an address. It replaces the first one, as the table still counts
    // four rows further down.
    table()->insert_AssistantData(&team);
    storeRow(5, 41, today + 31, "服务员");  // the same minute: one header
    // 400 days back is sure to fall in an earlier calendar year, so this card gets a header of its
    // own.
    storeRow(4, 0, today - 86400 * 400, "微招聘");
    storeRow(2, 0, today + 20, "新赠送简历", std::string("1"));
    storeSystem(today + 10, peer::MessagingPeer::systemNoticeFields("图片通知", "看图", "http://127.0.0.1/pic.png", "23"));
    storeSystem(today + 5, peer::MessagingPeer::systemNoticeFields("无链接通知", "只是文字"));
    // Set beforehand so that the check for 0 below proves that opening the list clears the mark.
    MarkDic::set("IsSystemMark", "1");
    start();
    auto item = published();
    ASSERT_TRUE(item);
    hub().itemClickHandler(item);
    auto list = openList();
    ASSERT_TRUE(list);
    ui::drive::advance(0.5);

    std::vector<std::string> shape;
    for (const auto& m : list->dataArray) shape.push_back(m->cellType == 1 ? "[" + m->title + "]" : m->title);
    const std::string hhmm = JobAssistantListViewController::returnDataStrWithDouble(today);
    std::string joined;
    for (const auto& s : shape) joined += s + " | ";
    // Six cards and two headers. Index 0 is today's header, 1 to 5 are today's cards from newest
    // to oldest, 6 is the old header and 7 the small job. The taps below use these indexes.
    ASSERT_EQ(shape.size(), 8u) << joined;
    EXPECT_EQ(shape.front(), "[" + hhmm + "]");
    EXPECT_EQ(std::count_if(shape.begin(), shape.end(), [](const std::string& s) { return s[0] == '['; }), 2)
        << "today's minute and the old one";
    EXPECT_EQ(std::vector<std::string>(shape.begin() + 1, shape.begin() + 6),
              (std::vector<std::string>{"您的职位“服务员”未通过审核", "团队消息", "新赠送简历", "图片通知", "无链接通知"}));
    EXPECT_EQ(shape[6].size() > 2 && shape[6][0] == '[', true);
    EXPECT_EQ(shape[7], "微招聘");
    EXPECT_EQ(table()->get_AllData().size(), 4u);
    for (const auto& r : table()->get_AllData())
        if (r->type == 5) EXPECT_EQ(r->reserve1, "1") << "shown once built";
    EXPECT_EQ(MarkDic::value("IsSystemMark"), 0);
    // The free-resume card's text is composed for display. The stored content, "新赠送简历的内容", does
    // not appear.
    EXPECT_EQ(list->dataArray[3]->content, "恭喜您！获得一份价值10元的简历！\n使用QvKestrow，更多简历送给您！");
    EXPECT_EQ(list->dataArray[3]->urlTitle, "马上挑选合适的求职者");

    // Calls the table's delegate method directly. The index counts headers as well, because they
    // are rows of the same array.
    auto tapRow = [&](size_t index) {
        list->didSelectRowAtIndexPath(*list->tableView, ui::IndexPath{0, int(index)});
        ui::drive::advance(0.5);
    };
    auto top = [&] { return messageStack()->viewControllers().back(); };
    // A tap may have switched the tab or pushed a page, so both are undone, and the same list
    // instance is on top again.
    auto back = [&] {
        tabs->setSelectedIndex(0);
        messageStack()->popToViewController(list.get(), false);
        ui::drive::advance(0.5);
    };

    tapRow(2);  // team
    auto page = std::dynamic_pointer_cast<JobTeamWebViewController>(top());
    ASSERT_TRUE(page);
    EXPECT_EQ(page->webView->loads(), std::vector<std::string>{"http://127.0.0.1/team.html"});
    back();

    tapRow(5);  // a notice without a link opens nothing
    EXPECT_EQ(top(), list);
    tapRow(4);  // a picture notice shows its picture
    auto system = std::dynamic_pointer_cast<IMSystemWebViewController>(top());
    ASSERT_TRUE(system);
    // The notice's link is taken as the picture's address, and the page address stays empty.
    // Opening the notice also marks it as read in its state.
    EXPECT_EQ(system->xmlModel->picUrl, "http://127.0.0.1/pic.png");
    EXPECT_EQ(system->xmlModel->url, "");
    EXPECT_TRUE(system->dataModel->state);
    back();

    // Leaving for another tab takes the message stack back to its root.
    auto reopen = [&] {
        // The list was popped when the tab changed, so the hub row is tapped again, and the
        // variable now refers to a new list that tapRow and back use from here on.
        tabs->setSelectedIndex(0);
        hub().itemClickHandler(row());
        ui::drive::advance(0.5);
        list = openList();
        ASSERT_TRUE(list);
    };
    JobInviteTabStandIn::takeSegmentChoices();
    tapRow(3);  // free resumes claimed: the invite tab's root shows the resume search
    auto* inviteNav = dynamic_cast<ui::NavigationController*>(tabs->viewControllers().at(1).get());
    ASSERT_TRUE(inviteNav);
    auto invite = std::dynamic_pointer_cast<JobInviteTabStandIn>(inviteNav->viewControllers().front());
    ASSERT_TRUE(invite);
    EXPECT_EQ(invite->chosenSegments, std::vector<int>{JobAssistantListViewController::kResumeSearchSegment});
    EXPECT_EQ(tabs->selectedIndex(), 1u);
    EXPECT_EQ(messageStack()->viewControllers().size(), 1u);
    reopen();

    tapRow(1);  // failed review: tapped, then the manager tab
    EXPECT_EQ(tabs->selectedIndex(), 2u);
    // Building the list had set the state to "1"; the tap moves it on to "2", where it stays after
    // a second tap.
    for (const auto& r : table()->get_AllData())
        if (r->type == 5) EXPECT_EQ(r->reserve1, "2");
    reopen();
    tapRow(1);
    EXPECT_EQ(tabs->selectedIndex(), 2u) << "a tapped one still leads there";
    for (const auto& r : table()->get_AllData())
        if (r->type == 5) EXPECT_EQ(r->reserve1, "2");
    reopen();

    tapRow(7);  // small job
    EXPECT_TRUE(std::dynamic_pointer_cast<JobSmallJobWebViewController>(top()));
    back();
    tapRow(0);  // a header opens nothing
    EXPECT_EQ(top(), list);
}

// Times print by distance: today "HH:mm", this year "MM-dd HH:mm", else with the calendar year.
TEST_F(AssistantTest, HeaderTimesPrintTheCalendarYear) {
    // 30 December 2024 is a Monday and belongs to ISO week 1 of 2025, so a formatter using the
    // week-based year would print 2025. The fields count from 1900 and from month 0, hence 11 for
    // December, and tm_isdst of -1 leaves daylight saving to mktime.
    struct tm t{};
    t.tm_year = 2024 - 1900;
    t.tm_mon = 11;
    t.tm_mday = 30;
    t.tm_hour = 9;
    t.tm_min = 5;
    t.tm_isdst = -1;
    const double lateDecember = double(mktime(&t));
    EXPECT_EQ(JobAssistantListViewController::returnDataStrWithDouble(lateDecember), "2024-12-30 09:05");
    time_t nowSeconds = time_t(now);
    struct tm local{};
    localtime_r(&nowSeconds, &local);
    char expected[8];
    std::strftime(expected, sizeof expected, "%H:%M", &local);
    EXPECT_EQ(JobAssistantListViewController::returnDataStrWithDouble(now), expected);
}

// The team page: only web addresses load; "tjob:" links never load and jump only from the
// page's own origin or a service host, and only for known routes.
TEST_F(AssistantTest, TheTeamPageTakesInAppLinksOnlyFromTrustedPages) {
    std::vector<std::string> jumps;
    // Takes the place of the app's real jump, so each in-app link that gets through is only
    // written down here.
    MessageSeams::shared().jump = [&](const std::string& url) { jumps.push_back(url); };
    // Builds a new stack and page for each address. The model must be set before the push, since
    // the page loads its address as it appears. Both objects are returned so that the caller keeps
    // them alive.
    auto open = [&](const std::string& url) {
        auto model = std::make_shared<JobDBAssistantModel>();
        model->type = 1;
        model->msgUrl = url;
        auto page = ui::make<JobTeamWebViewController>();
        page->setDbModel(model);
        auto nav = std::make_shared<ui::NavigationController>(std::make_shared<IMBaseViewController>());
        window->setRootViewController(nav);
        nav->pushViewController(page, false);
        ui::drive::advance(0.1);
        return std::make_pair(nav, page);
    };

    auto [nav, page] = open("http://news.example.test/team/1.html");
    EXPECT_EQ(page->title(), localized("tesselteam_title"));
    EXPECT_EQ(page->webView->loads(), std::vector<std::string>{"http://news.example.test/team/1.html"});
    page->webView->finishLoad();
    struct Case {
        const char* link;
        const char* from;
        bool jumps;
    } cases[] = {
        {"tjob:joblist", "http://news.example.test", true},
        {"TJOB:joblist", "http://news.example.test", false},  // not a known route as written
        {"tjob:unknown", "http://news.example.test", false},
        {"tjob:joblist", "http://evil.example.test", false},
        {"tjob:joblist", "", false},
    };
    // An in-app link is refused as a page load in each case, so the return value alone tells
    // nothing; the number of jumps shows whether the link was followed. An empty source origin is
    // treated as foreign.
    for (const auto& c : cases) {
        jumps.clear();
        ui::WebNavigation n;
        n.url = c.link;
        n.type = ui::WebNavigationType::LinkClicked;
        n.sourceOrigin = c.from;
        EXPECT_FALSE(page->shouldStartNavigation(*page->webView, n)) << c.link << " from " << c.from;
        EXPECT_EQ(jumps.size(), c.jumps ? 1u : 0u) << c.link << " from " << c.from;
    }
    // The service's own host counts as trusted.
    jumps.clear();
    // The peer's address counts as a service host because SetUp pointed the service hosts at it,
    // although the page itself came from news.example.test.
    ui::WebNavigation own;
    own.url = "tjob:manager";
    own.sourceOrigin = ui::WebView::originOf(http.baseUrl());
    EXPECT_FALSE(page->shouldStartNavigation(*page->webView, own));
    EXPECT_EQ(jumps, std::vector<std::string>{"tjob:manager"});
    ui::WebNavigation web;
    web.url = "https://news.example.test/more.html";
    web.sourceOrigin = "http://news.example.test";
    EXPECT_TRUE(page->shouldStartNavigation(*page->webView, web));

    // Whatever page asks: only web pages load, and a call goes out only as its dialling
    // characters, after the user agrees.
    struct Link {
        const char* url;
        bool loads;
        const char* dialled;  // the call offered; empty: none
    } links[] = {
        {"HTTP://elsewhere.example.test/a.html", true, ""},
        {"javascript:alert(document.cookie)", false, ""},
        {"JavaScript:void(0)", false, ""},
        {"file:///etc/passwd", false, ""},
        {"data:text/html,<b>x</b>", false, ""},
        {"tel:*21*09001234567#", false, "telprompt:2109001234567"},  // no "*" or "#": no service code
        {"TEL:%2A21%2A0900%20123#", false, "telprompt:210900123"},
        {"tel:call-me", false, ""},
    };
    // Schemes match in either case, as HTTP and TEL show. A phone number is percent-decoded first
    // and then cut to its digits: "%2A21%2A0900%20123#" becomes "*21*0900 123#" and then
    // 210900123. With no digit left, as in "call-me", no call is offered.
    for (const auto& l : links) {
        // The opener collects addresses over time, so it is emptied before each link to make the
        // comparison cover this link alone.
        fd::UrlOpener::shared().clear();
        ui::WebNavigation n;
        n.url = l.url;
        n.type = ui::WebNavigationType::LinkClicked;
        n.sourceOrigin = "http://elsewhere.example.test";
        EXPECT_EQ(page->shouldStartNavigation(*page->webView, n), l.loads) << l.url;
        std::vector<std::string> dialled;
        if (*l.dialled) dialled.push_back(l.dialled);
        EXPECT_EQ(fd::UrlOpener::shared().opened(), dialled) << l.url;
    }
    fd::UrlOpener::shared().clear();

    // Addresses that are not web pages never load; a known in-app route jumps at once.
    for (const char* url : {"javascript:alert(1)", "file:///etc/passwd", "tjob:unknown", ""}) {
        // Cleared for each address, so a jump can only come from the page opened in this round.
        jumps.clear();
        auto [n2, p2] = open(url);
        EXPECT_TRUE(p2->webView->loads().empty()) << url;
        EXPECT_TRUE(jumps.empty()) << url;
    }
    auto [n3, p3] = open("tjob:joblist");
    EXPECT_TRUE(p3->webView->loads().empty());
    EXPECT_EQ(jumps, std::vector<std::string>{"tjob:joblist"});

    // Whatever the failure, an alert; after it the page leaves.
    for (int code : {-1009, 404}) {
        // The stack holds the root and the page. Tapping the alert's button must take it back to
        // the root alone, whichever code the load failed with.
        auto [n4, p4] = open("https://news.example.test/x.html");
        ASSERT_EQ(n4->viewControllers().size(), 2u);
        p4->webView->failLoad(code, "failed");
        ASSERT_TRUE(ui::drive::tapAlertButton(JobTeamWebViewController::kFailureButton)) << code;
        ui::drive::advance(0.5);
        EXPECT_EQ(n4->viewControllers().size(), 1u) << code;
    }
}

// The close button of a circle-review or system card deletes the notice, rebuilds the list and
// the assistant's row; other cards have no close button.
TEST_F(AssistantTest, ClosingACardDeletesItsNoticeAndRebuildsTheRow) {
    http.on("GET", kStatus, envelopeReply(R"({"resultcode":-1})"));
    http.on("GET", kTeam, peer::HttpReply::json(R"({"respCode":0,"respData":[]})"));
    http.on("GET", kSmallJob, envelopeReply(R"({"resultcode":3})"));
    // Three sources with different ages: the circle review is the newest, then the system notice,
    // then the small job. Closing the first two in turn shows the row and the list falling back.
    storeRow(4, 0, now - 100, "微招聘");
    storeRow(6, 9401, now - 10, "动态审核未通过");
    storeSystem(now - 50, peer::MessagingPeer::systemNoticeFields("系统通知", "今晚维护"));
    start();
    auto item = published();
    ASSERT_TRUE(item);
    EXPECT_EQ(item->firstText, "动态审核未通过");
    hub().itemClickHandler(item);
    ui::drive::advance(0.5);
    auto list = openList();
    ASSERT_TRUE(list);
    // Skips headers and asks the list for a fresh cell each time, so it reflects the data after a
    // rebuild. Null means that no card of that type is left.
    auto cardOf = [&](int64_t type) {
        for (size_t i = 0; i < list->dataArray.size(); ++i)
            if (list->dataArray[i]->cellType == 0 && list->dataArray[i]->type == type) {
                auto cell = std::dynamic_pointer_cast<JobAssistantTableViewCell>(
                    list->cellForRowAtIndexPath(*list->tableView, ui::IndexPath{0, int(i)}));
                return cell;
            }
        return std::shared_ptr<JobAssistantTableViewCell>();
    };
    ASSERT_TRUE(cardOf(4));
    EXPECT_TRUE(cardOf(4)->closeButton->isHidden());
    auto circle = cardOf(6);
    ASSERT_TRUE(circle);
    EXPECT_FALSE(circle->closeButton->isHidden());
    circle->closeButton->sendActionsForControlEvents(ui::TouchUpInside);
    EXPECT_FALSE(cardOf(6));
    // Only the small job remains in this table; the system notice lives in a table of its own and
    // is not counted here.
    EXPECT_EQ(table()->get_AllData().size(), 1u);
    EXPECT_EQ(row()->firstText, "微招聘，点击查看");

    // System notices appear in the list as cards of type 3. Closing one deletes it from the system
    // table, which the last check reads directly.
    auto system = cardOf(3);
    ASSERT_TRUE(system);
    EXPECT_FALSE(system->closeButton->isHidden());
    system->closeButton->sendActionsForControlEvents(ui::TouchUpInside);
    EXPECT_FALSE(cardOf(3));
    EXPECT_TRUE(IMPrivateDatabaseManageObject::create()->systemMsgProxy->systemMsgFromList().empty());
}
