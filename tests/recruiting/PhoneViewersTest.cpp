/*
 * Tests the hub rows for phone viewers, recommendations and visitors, and the screens a tap on
 * them opens. A test stores rows or sets the shared user state, registers the kinds it needs
 * through start, then taps a row through the hub and inspects the top of the navigation stack. The
 * phone viewer list gets its pages from an HTTP peer, while the hub row above it is counted from
 * the local table, so the two are fed separately. Opened URLs, hints, visitor counts and
 * registered kinds are process-wide, so they are cleared or set before they are checked.
 */
#include "RecruitingFixture.h"

#include "account/IMLoginProxy.h"
#include "resumes/seekers/JobSeekerTableView.h"
#include "base/DateAdditions.h"
#include "net/ServiceHosts.h"
#include "chat/screen/IMChatViewController.h"
#include "foundation/Bundle.h"
#include "foundation/UrlOpener.h"
#include "messages/recommend/IMRecommendMessage.h"
#include "messages/remind/IMRemindMsgViewController.h"
#include "peers/http/server/HttpPeer.h"
#include "peers/http/resumes/PhoneLookService.h"
#include "hub/JobMsgViewController.h"
#include "hub/entries/JobMsgCustomerManager.h"
#include "hub/entries/JobMsgGuestManager.h"
#include "hub/entries/JobMsgPhoneManager.h"
#include "hub/phone/JobPhoneCallTableViewCell.h"
#include "hub/phone/JobPhoneCallViewController.h"
#include "resumes/JobResumeDetailViewController.h"
#include "tests/support/tabs/JobInviteTabStandIn.h"
#include "widgets/placeholder/JobNoDataView.h"
#include "storage/managers/IMPrivateDatabaseManageObject.h"
#include "storage/managers/JobPrivateDBManager.h"
#include "storage/tables/job/JobDBResumeProxy.h"
#include "storage/tables/notices/IMDBUserRecTableProxy.h"
#include "storage/tables/notices/IMDataRemindMsgModelObject.h"
#include "ui/NavigationController.h"
#include "ui/TabBarController.h"

namespace {
// Reads the expected wording from the app's own bundle, so a changed translation does not break
// the comparisons.
std::string phonesLocalized(const char* key) { return fd::Bundle::main().localizedString(key); }

}  // namespace

// The hub and its tabs come up only when a test calls start, which leaves room to store looks or
// state beforehand. The helpers that reach into the hub's stack need start to have run.
class PhoneViewersTest : public RecruitingTest {
protected:
    void SetUp() override {
        RecruitingTest::SetUp();
        // Takes the resume kind out so that the hub holds just the kinds passed to start. TearDown
        // registers it again for the tests that count on it.
        JobMsgManager::registerKindClass(JobMsgResumeManager::kClassName, nullptr);
        looks.install(http);
        ASSERT_TRUE(serveFrom(http));
        giveTicket();
        fd::UrlOpener::shared().clear();
    }
    void TearDown() override {
        RecruitingTest::TearDown();
        // Covers the three kinds this file registers. A test that starts another kind has to add
        // it here, or it stays registered for whatever runs next.
        for (const char* kind : {JobMsgPhoneManager::kClassName, JobMsgCustomerManager::kClassName, JobMsgGuestManager::kClassName})
            JobMsgManager::registerKindClass(kind, nullptr);
        JobMsgResumeManager::registerKind();
        fd::UrlOpener::shared().clear();
        http.stop();
    }

    void start(std::initializer_list<void (*)()> kinds) {
        for (auto kind : kinds) kind();
        showHub(tabs, {std::make_shared<ui::NavigationController>(std::make_shared<JobInviteTabStandIn>())});
    }
    // Gives null for a kind without rows, so callers must test the result before using it.
    // Otherwise it is the hub's first row itself, which lets tests compare identity and watch it
    // change.
    JobMsgRow rowOf(const char* name) {
        auto rows = hub().rowsOf(name);
        return rows.empty() ? nullptr : rows.front();
    }
    ui::NavigationController* stack() { return hub().viewController()->navigationController(); }
    // A plain pointer into the stack, which keeps ownership. It must not be used after that
    // controller has been popped.
    ui::ViewController* top() { return stack()->viewControllers().back().get(); }
    // Parsing an empty object gives a resume with nothing filled in, then the fields that matter
    // are set. isread 0 makes each stored look count as unread; sortid is in milliseconds.
    void storeLook(int64_t ruserid, int64_t sortid, int64_t type = 4) {
        auto look = resumeFromJson("{}");
        look->ruserid = ruserid;
        look->sortid = sortid;
        look->type = type;
        look->isread = 0;
        JobPrivateDBManager::create()->jobPhoneProxy()->insert_JobResume(look.get());
    }
    // The phone viewer list pushed from the hub's row, its first page in.
    std::shared_ptr<JobPhoneCallViewController> openList() {
        // One stored look is needed just to have a row to tap. It does not appear in the list,
        // whose rows come from the peer.
        storeLook(1, 1765670400000);
        start({JobMsgPhoneManager::registerKind});
        hub().itemClickHandler(rowOf(JobMsgPhoneManager::kClassName));
        ui::drive::advance(0.5);
        // Null when the tap led to some other screen, so callers assert on the result. A timeout
        // of the first page is not reported here and shows up as an empty tableViewData.
        auto list = std::dynamic_pointer_cast<JobPhoneCallViewController>(stack()->viewControllers().back());
        if (list) answered([&] { return !list->tableViewData.empty(); });
        return list;
    }
    // Runs the main loop until the reply came and was taken (then lets the list's finishing delays pass).
    bool answered(const std::function<bool()>& taken) {
        // The outcome is kept before the delay, so the extra 0.3 cannot turn a timeout into a
        // success.
        bool done = fd::RunLoop::main().runUntil(taken, 10);
        ui::drive::advance(0.3);
        return done;
    }

    peer::HttpPeer http;
    peer::PhoneLookService looks;
    std::shared_ptr<ui::TabBarController> tabs;
};

// The phone row counts the unread looks and opens the list, which marks them all read.
TEST_F(PhoneViewersTest, ThePhoneRowCountsUnreadLooksAndOpensTheList) {
    start({JobMsgPhoneManager::registerKind});
    EXPECT_FALSE(rowOf(JobMsgPhoneManager::kClassName));  // no looks, no row
    // Clears the hub after the start without looks, so that the second start builds its rows anew
    // from the table.
    hub().managerClear();
    storeLook(501, 1765670100000);
    storeLook(502, 1765670300000);
    // Type 5, unlike the two before it, yet it counts towards the 3 below: the row does not
    // separate types. The newest look, 502, is stored in the middle, so the row's time of
    // 1765670300.0 is its sortid divided by 1000 and not that of the last insert.
    storeLook(503, 1765670200000, 5);
    start({JobMsgPhoneManager::registerKind});
    auto row = rowOf(JobMsgPhoneManager::kClassName);
    ASSERT_TRUE(row);
    EXPECT_EQ(row->dateType, 6u);
    EXPECT_EQ(row->titleText, "看过我电话的求职者");
    EXPECT_EQ(row->firstText, "新增 <font color='#FF7700'>3</font> 位求职者查看了您的电话");
    EXPECT_EQ(row->unreadCount, 3);
    EXPECT_TRUE(row->showCount);
    EXPECT_DOUBLE_EQ(row->time.value_or(0), 1765670300.0);

    // The row fetched before the tap is checked again afterwards without asking the hub for it, so
    // opening the list has to update that same object.
    hub().itemClickHandler(row);
    ui::drive::advance(0.5);
    EXPECT_EQ(top()->typeName(), "JobPhoneCallViewController");
    EXPECT_TRUE(top()->hidesBottomBarWhenPushed);
    EXPECT_EQ(row->firstText, JobMsgPhoneManager::kNoNewLine);
    EXPECT_EQ(row->unreadCount, 0);
    EXPECT_FALSE(row->showCount);
    // Asks the table too: a badge cleared on the row alone would return with the next reload.
    EXPECT_EQ(JobPrivateDBManager::create()->jobPhoneProxy()->phone_resume().noReadCount, 0);
    // A reload of the kind after new looks were stored answers with the new count.
    storeLook(504, 1765670500000);
    // Four looks are stored by now, but the first three were marked read, which leaves 1.
    hub().reloadListData(JobMsgPhoneManager::kClassName);
    EXPECT_EQ(rowOf(JobMsgPhoneManager::kClassName)->unreadCount, 1);
}

// Recommendations: the visitor name, the badge until the list was opened.
TEST_F(PhoneViewersTest, TheCustomerRowNamesTheVisitorAndItsBadgeGoesOnceOpened) {
    auto table = IMPrivateDatabaseManageObject::create()->userRecProxy;
    start({JobMsgCustomerManager::registerKind});
    EXPECT_TRUE(hub().rowsOf(JobMsgCustomerManager::kClassName).empty());
    struct Case {
        const char* name;
        const char* shown;
    };
    // A name that already begins with 访客 is shown as it is, while 张三 gets the prefix and becomes
    // 访客张三. The wish then follows 正在找.
    for (const Case& c : {Case{"访客1234", "访客1234"}, Case{"张三", "访客张三"}}) {
        IMDBUserRecModelObject rec;
        rec.fromuid = std::string("600");
        rec.showname = std::string(c.name);
        rec.message = std::string("服务员");
        rec.time = 1765670400;
        rec.msgxml = std::string("<msg><text c=\"您好\"/></msg>");
        table->addUserRec(rec);
        // Posted after the insert, and the row is read straight afterwards without running the
        // loop, so the kind has to answer within the post.
        fd::NotificationCenter::defaultCenter().post("IMNotifyUserRecMsgDidReceived");
        auto row = rowOf(JobMsgCustomerManager::kClassName);
        ASSERT_TRUE(row) << c.name;
        EXPECT_EQ(row->firstText, std::string(c.shown) + "正在找服务员") << c.name;
        EXPECT_EQ(row->titleText, "精选求职者");
        EXPECT_DOUBLE_EQ(row->time.value_or(0), 1765670400.0);
    }
    auto row = rowOf(JobMsgCustomerManager::kClassName);
    // Both records came from the same fromuid, 600, so the badge counts records and not visitors.
    EXPECT_EQ(row->unreadCount, 2);
    EXPECT_TRUE(row->showCount);
    hub().itemClickHandler(row);
    ui::drive::advance(0.5);
    EXPECT_EQ(top()->typeName(), "IMRecommendMessage");
    EXPECT_EQ(top()->title(), "精选求职者");
    EXPECT_TRUE(table->checkUserRecIsRead());
    // The table is already marked read at this point; the reload makes the kind count again, and
    // the row is fetched afresh to see the result.
    hub().reloadListData(JobMsgCustomerManager::kClassName);
    EXPECT_EQ(rowOf(JobMsgCustomerManager::kClassName)->unreadCount, 0);
    EXPECT_FALSE(rowOf(JobMsgCustomerManager::kClassName)->showCount);
}

// Visitors: the count from the user state (a negative one set back to 0), the last visit's
// text, "unchanged" on a reload with the same count, and the visitor list on a tap.
TEST_F(PhoneViewersTest, TheGuestRowFollowsTheUserStatesVisitors) {
    auto& user = IMMemMgr::sharedInstance();
    // Set before start because the kind corrects the count while it loads. The correction reaches
    // the shared state as well as the row, as the check on the user's count shows.
    user.noReadRemindMsgCount.set(-1);
    start({JobMsgGuestManager::registerKind});
    auto row = rowOf(JobMsgGuestManager::kClassName);
    ASSERT_TRUE(row);
    EXPECT_EQ(row->dateType, 5u);
    EXPECT_EQ(row->unreadCount, 0);
    EXPECT_FALSE(row->showCount);
    EXPECT_EQ(user.noReadRemindMsgCount.get(), 0);
    // Before any visit the row still exists, with a fixed text from the bundle and no time.
    EXPECT_EQ(row->firstText, phonesLocalized("msg_list_remind"));
    EXPECT_FALSE(row->time);

    auto visit = std::make_shared<IMDataRemindMsgModelObject>();
    visit->fromUid = 600;
    visit->setShowName(std::string("王先生的小店"));
    // Two bodies joined by a separator. The title is taken from the last one, so 招聘服务员 appears in
    // the row and 旧帖 does not.
    visit->setRemindData(std::string("<msg><title>旧帖</title></msg>&,&<msg><title>招聘服务员</title></msg>"));
    visit->datetime = 1765670400000;
    user.lastRemindMsgObj.set(visit);
    user.noReadRemindMsgCount.set(2);
    fd::NotificationCenter::defaultCenter().post("notification_remindmsg");
    row = rowOf(JobMsgGuestManager::kClassName);
    EXPECT_EQ(row->firstText, "王先生的小店访问了招聘服务员");
    EXPECT_EQ(row->unreadCount, 2);
    EXPECT_DOUBLE_EQ(row->time.value_or(0), 1765670400.0);
    // Same count: the reload answers "unchanged" and the row stays the same object.
    hub().reloadListData(JobMsgGuestManager::kClassName);
    EXPECT_EQ(rowOf(JobMsgGuestManager::kClassName), row);
    // A body that does not parse leaves the title empty.
    visit->setRemindData(std::string("not xml"));
    // The count has to move from 2 to 3 here: with an equal count the reload would answer
    // "unchanged" and the old text would stay, hiding what the unparsable body does.
    user.noReadRemindMsgCount.set(3);
    hub().reloadListData(JobMsgGuestManager::kClassName);
    EXPECT_EQ(rowOf(JobMsgGuestManager::kClassName)->firstText, "王先生的小店访问了");
    hub().itemClickHandler(rowOf(JobMsgGuestManager::kClassName));
    ui::drive::advance(0.5);
    EXPECT_EQ(top()->typeName(), "IMRemindMsgViewController");
}

// The list: the peer's page of looks, a type-5 look without call button opening a chat, the
// others calling back and opening the resume.
TEST_F(PhoneViewersTest, TheListShowsLooksAndOpensChatsAndResumes) {
    // The peer holds three looks for uid 700 without further set-up. Three is less than a full
    // page of 30, which is why no footer is expected.
    auto list = openList();
    ASSERT_TRUE(list);
    EXPECT_EQ(list->title(), "看过我电话的求职者");
    auto asked = http.requestsTo(peer::PhoneLookService::kPath);
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_EQ(asked[0].queryValue("uid"), "700");
    EXPECT_EQ(asked[0].queryValue("p"), "1");
    ASSERT_EQ(list->tableViewData.size(), 3u);
    ASSERT_EQ(list->tableView->numberOfRowsInSection(0), 3);
    // Passes when there is no footer at all and also when one exists but is not attached to a
    // view.
    EXPECT_FALSE(list->moreLoadFooterView && list->moreLoadFooterView->superview());

    auto chatLook = std::dynamic_pointer_cast<JobPhoneCallTableViewCell>(list->cellForRowAtIndexPath(*list->tableView, {0, 0}));
    ASSERT_TRUE(chatLook);
    EXPECT_TRUE(chatLook->imgBtn->isHidden());
    // With a type 5 look the position line moves up to the first text. The call look below uses
    // the first text for its details, joined by slashes, and the second for the position.
    EXPECT_EQ(chatLook->cellData->firstText, phonesLocalized("checkPhoneNumber") + "：服务员");
    auto callLook = std::dynamic_pointer_cast<JobPhoneCallTableViewCell>(list->cellForRowAtIndexPath(*list->tableView, {0, 1}));
    ASSERT_TRUE(callLook);
    EXPECT_FALSE(callLook->imgBtn->isHidden());
    EXPECT_EQ(callLook->cellData->titleText, "赵磊");
    EXPECT_EQ(callLook->cellData->firstText, "海淀/男/28岁/高中");
    EXPECT_EQ(callLook->cellData->secondText, phonesLocalized("checkPhoneNumber") + "：配送员");
    callLook->callPhone();
    // Compares the whole list of opened URLs, so a number dialled twice would fail too.
    EXPECT_EQ(fd::UrlOpener::shared().opened(), std::vector<std::string>{"tel:13800138000"});

    list->didSelectRowAtIndexPath(*list->tableView, {0, 1});
    ui::drive::advance(0.5);
    // Gives null if another kind of screen was pushed, which the assertion catches before the
    // fields are read.
    auto* detail = dynamic_cast<JobResumeDetailViewController*>(top());
    ASSERT_TRUE(detail);
    EXPECT_EQ(detail->type, 2);
    EXPECT_EQ(detail->reportFromType, 111);
    EXPECT_EQ(detail->resume->id, 0);
    // The resume is identified by ruserid; its id stays 0, so code that looks up this resume by id
    // would not find it.
    EXPECT_EQ(detail->resume->ruserid, 30000301);
    // Back to the list without animation, so that the next tap pushes from the list and top()
    // cannot return the resume screen.
    stack()->popViewController(false);
    ui::drive::advance(0.5);

    list->didSelectRowAtIndexPath(*list->tableView, {0, 0});
    ui::drive::advance(0.5);
    auto* chat = dynamic_cast<IMChatViewController*>(top());
    ASSERT_TRUE(chat);
    ASSERT_TRUE(list->jobChat);
    EXPECT_EQ(chat->contactObj->uid, "20000001");
    EXPECT_EQ(chat->contactObj->account, "李娜");
    EXPECT_EQ(chat->contactObj->source, 4);
}

// Paging: a full page of 30 attaches the footer, a shorter one removes it. Garbled data on a
// refresh keeps the 30 rows; a failed next page steps back; an empty page shows the way to the
// resume search.
TEST_F(PhoneViewersTest, PagesOfThirtyAndGarbledDataKeepsTheRows) {
    // The shell installs how the invite tab's root chooses its segment; here the stand-in's.
    JobInviteTabStandIn::takeSegmentChoices();
    // Added to the peer's own three: 3 + 27 = 30, exactly one full page. With 26 the footer would
    // not be attached.
    looks.addLooks(700, 27);
    auto list = openList();
    ASSERT_TRUE(list);
    ASSERT_EQ(list->tableViewData.size(), 30u);
    ASSERT_TRUE(list->moreLoadFooterView);
    EXPECT_TRUE(list->moreLoadFooterView->superview());
    // Held separately because the list detaches its footer after the short second page, and this
    // one is pulled once more after that.
    auto footer = list->moreLoadFooterView;  // the footer the person pulls

    // "respCode" "0" with data that is not JSON: a failure, the rows stay.
    http.enqueue("GET", peer::PhoneLookService::kPath, peer::HttpReply::json(R"({"respCode":"0","respData":"{\"result\":[{"})"));
    // Uses up the reply queued above, and later requests get the peer's normal answer again. The
    // outer JSON is valid and says success, while the text inside respData breaks off after its
    // opening brackets, so the failure arises when the inner data is parsed.
    list->hyloRefreshTableHeaderDidTriggerRefresh(*list->refreshHeaderView);
    // The warning view is what shows that the reply was taken, since the row count stays at 30 and
    // would tell nothing.
    ASSERT_TRUE(answered([&] { return list->tableView->warnMsgView != nullptr; }));
    EXPECT_EQ(list->tableViewData.size(), 30u);
    EXPECT_EQ(list->tableView->numberOfRowsInSection(0), 30);
    EXPECT_FALSE(list->reloading);
    // With rows still present the warning must not become the table's header. When the list is
    // empty, further down, it does.
    EXPECT_NE(list->tableView->tableHeaderView().get(), list->tableView->warnMsgView.get());

    // Now 3 + 27 + 29 = 59 looks. The second page brings 29, one short of a full page, so the
    // footer goes away.
    looks.addLooks(700, 29);
    list->hyloRefreshTableFooterDidTriggerRefresh(*footer);
    ASSERT_TRUE(answered([&] { return list->tableViewData.size() == 59; }));
    // Page 2 is asked for, so the failed refresh in between left the page counter alone.
    EXPECT_EQ(http.requestsTo(peer::PhoneLookService::kPath).back().queryValue("p"), "2");
    EXPECT_EQ(list->currentPage, 2);
    EXPECT_FALSE(list->moreLoadFooterView && list->moreLoadFooterView->superview());

    // A failed next page steps back.
    http.enqueue("GET", peer::PhoneLookService::kPath, peer::HttpReply::json(R"({"respCode":"-1","respData":""})"));
    // The page number rises to 3 at once, before any reply, and the failure takes it back to 2.
    // Without that step back the next pull would skip a page.
    list->hyloRefreshTableFooterDidTriggerRefresh(*footer);
    EXPECT_EQ(list->currentPage, 3);
    ASSERT_TRUE(answered([&] { return list->currentPage == 2; }));
    EXPECT_EQ(list->tableViewData.size(), 59u);

    // An empty page on a refresh empties the list and shows the way to the resume search.
    http.enqueue("GET", peer::PhoneLookService::kPath,
                 peer::HttpReply::json(R"({"respCode":"0","respData":"{\"resultcode\":0,\"result\":[]}"})"));
    // Here the inner data parses and its result is an empty array, which counts as a proper
    // answer: the 59 rows are replaced by none and the page returns to 1.
    list->hyloRefreshTableHeaderDidTriggerRefresh(*list->refreshHeaderView);
    ASSERT_TRUE(answered([&] { return list->tableViewData.empty(); }));
    EXPECT_EQ(list->currentPage, 1);
    EXPECT_EQ(list->tableView->tableHeaderView().get(), list->tableView->warnMsgView.get());
    // Lets the search button find the tabs. The lambda captures the fixture and is stored in a
    // process-wide object, so it is set back to null right after the tap; left there, it would
    // point at a destroyed test.
    IMLoginProxy::shareInstance().mainTabVC = [this] { return tabs; };
    ASSERT_TRUE(list->tableView->searchButton());
    EXPECT_EQ(list->tableView->searchButton()->title(ui::StateNormal), "查找合适的求职者");
    list->tableView->searchButton()->sendActionsForControlEvents(ui::TouchUpInside);
    IMLoginProxy::shareInstance().mainTabVC = nullptr;
    EXPECT_EQ(tabs->selectedIndex(), 1u);
    auto invite = std::dynamic_pointer_cast<JobInviteTabStandIn>(
        std::dynamic_pointer_cast<ui::NavigationController>(tabs->viewControllers()[1])->viewControllers().front());
    // Equality with a one-element list means the segment was chosen once, not merely at some
    // point.
    EXPECT_EQ(invite->chosenSegments, std::vector<int>{2});
}

// Dates: this year's looks as "MM-dd", older ones with the year; numbers dial only their dialling
// characters, and nothing left to dial gives the failure hint.
TEST_F(PhoneViewersTest, DatesAndDialling) {
    const double now = clock_->now();
    // 400 days in seconds. That is more than the longest year of 366 days, so the date falls in an
    // earlier calendar year whatever day the test runs.
    const double lastYear = now - 400 * 86400;
    EXPECT_EQ(JobPhoneCallTableViewCell::getTimeString(""), "");
    // getTimeString takes milliseconds as text, while the clock and the date helpers work in
    // seconds, hence the factor of 1000. The cast drops fractions that would otherwise print as
    // decimals.
    EXPECT_EQ(JobPhoneCallTableViewCell::getTimeString(std::to_string(int64_t(now * 1000))), DateAdditions::dateWithMD(now));
    EXPECT_EQ(JobPhoneCallTableViewCell::getTimeString(std::to_string(int64_t(lastYear * 1000))),
              DateAdditions::dateFormatString(lastYear, "yyyy-MM-dd"));

    struct Case {
        // A JSON value and not a string, so that one case can stand for a phone missing
        // altogether.
        fd::Value phone;
        const char* dialled;  // nullptr: the hint
    };
    // The space in the second number is dropped and the hyphen kept. In the third, the semicolon
    // and letters go, leaving 10086. "(null)" and 号码 leave nothing, and "--" consists of permitted
    // characters but has no digit, so it gives the hint as well.
    const Case cases[] = {
        {"13800138000", "tel:13800138000"},
        {"138 0013-8000", "tel:1380013-8000"},
        {"10086;whoami", "tel:10086"},
        {"(null)", nullptr},
        {"号码", nullptr},
        {"--", nullptr},
        {fd::Value(), nullptr},
    };
    // One cell serves all the cases, so initData must replace the previous phone entirely; a
    // number left from an earlier row would be dialled in the last case.
    auto cell = JobBaseResumeCell::create<JobPhoneCallTableViewCell>("cell_identifier");
    for (const auto& c : cases) {
        // Opened URLs and the hint are both shared and would carry over from the case before,
        // making a silent failure look like a result.
        fd::UrlOpener::shared().clear();
        IMUIUtility::resetForTesting();
        fd::Value row{{"type", 4}, {"name", "赵磊"}, {"sortid", 1765670400000}};
        // For the null case the key is left out of the row, not set to null.
        if (!c.phone.is_null()) row["phone"] = c.phone;
        cell->initData(row);
        // The call button stays visible even without a usable number; the problem is reported when
        // it is pressed.
        EXPECT_FALSE(cell->imgBtn->isHidden());
        cell->callPhone();
        if (c.dialled) {
            EXPECT_EQ(fd::UrlOpener::shared().opened(), std::vector<std::string>{c.dialled}) << c.phone.dump();
        } else {
            EXPECT_TRUE(fd::UrlOpener::shared().opened().empty()) << c.phone.dump();
            // Stops the test here when no hint came up, because the next line reads through the
            // pointer.
            ASSERT_TRUE(IMUIUtility::hintView()) << c.phone.dump();
            EXPECT_EQ(IMUIUtility::hintView()->detailsLabelText(), JobPhoneCallTableViewCell::kNoPhoneHint);
        }
    }
}
