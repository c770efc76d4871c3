/*
 * Runs the message hub's circle, private letter, talent and interview entries against a local HTTP
 * peer, the local database and posted notices. A test prepares replies and stored records first,
 * then calls start(), which registers the kinds it needs and shows the hub; their managers then
 * send their first requests. The waiting helpers hold the test until the peer has seen the nth
 * request and the manager has finished loading, and only then are rows read. Registered kinds,
 * singletons and stored records outlive a test, so SetUp and TearDown reset those used here.
 */
#include "RecruitingFixture.h"
#include "tests/support/PairValue.h"

#include "net/ServiceHosts.h"
#include "circle/detail/JobCircleDetailViewController.h"
#include "circle/manage/JobCircleManage.h"
#include "circle/screens/JobCircleListVC.h"
#include "foundation/NotificationCenter.h"
#include "foundation/SoundPlayer.h"
#include "foundation/Vibration.h"
#include "peers/http/publishing/FastHireService.h"
#include "peers/http/server/HttpPeer.h"
#include "peers/http/publishing/PublishService.h"
#include "peers/messaging/MessagingPeer.h"
#include "hub/JobMsgCompanyView.h"
#include "hub/JobMsgViewController.h"
#include "hub/entries/JobInterviewEnterManager.h"
#include "hub/entries/JobMsgCircleEnterManager.h"
#include "hub/entries/JobMsgInviteManager.h"
#include "hub/entries/JobMsgPrivateLetterManager.h"
#include "resumes/candidates/JobCandidateListViewController.h"
#include "storage/managers/IMPrivateDatabaseManageObject.h"
#include "storage/managers/JobPrivateDBManager.h"
#include "storage/models/JobModels.h"
#include "storage/tables/accounts/IMDataBaseLocalUserModelObject.h"
#include "storage/tables/job/JobCircleProxies.h"
#include "storage/tables/misc/IMDBKeyValueProxy.h"
#include "storage/tables/notices/IMDataSystemMsgModelObject.h"
#include "ui/NavigationController.h"
#include "ui/TabBarController.h"

namespace {
constexpr const char* kEntriesCirclePath = "/tqjob/dynamic/getcircleentry";
constexpr const char* kEntriesInvitePath = "/tessel/getinvitemsgstreamtalents";

// A circle entry summary as the server sends it.
std::string entriesCircleReply(const fd::Value& result) {
    // The inner answer is dumped to a string before it goes into respData, so the client has to
    // parse twice. The outer respCode and the inner resultcode are both 0 even for a null result,
    // which the hub still treats as a failed answer.
    return fd::Value{{"respCode", 0}, {"respData", fd::Value{{"resultcode", 0}, {"result", result}}.dump()}}.dump();
}

// A "004" notice as the notify proxy posts it.
void entriesPostNotice(const peer::MessagingPeer::NoticeFields& fields) {
    // The notice carries the address of this local row, so an observer must not keep it. The run
    // loop is drained before the function returns, so work queued there by observers still finds
    // the row alive.
    IMDataSystemMsgModelObject row;
    row.msgType = 2;
    row.msgData = peer::MessagingPeer::recruitNoticeBody("004", fields);
    fd::NotificationCenter::defaultCenter().post("notification_new_resume_bytype", &row);
    fd::RunLoop::main().runUntilIdle();
}

peer::MessagingPeer::NoticeFields entriesNotice(const std::string& type, int64_t sortid) {
    return peer::MessagingPeer::recruitNoticeFields(type, sortid);
}
}  // namespace

class HubEntriesTest : public RecruitingTest {
protected:
    void SetUp() override {
        RecruitingTest::SetUp();
        // Takes the resume kind out of the hub, so that only the kinds a test starts take part;
        // TearDown registers it again.
        JobMsgManager::registerKindClass(JobMsgResumeManager::kClassName, nullptr);
        ASSERT_TRUE(serveFrom(http));
        giveTicket();
        // The time of the last entry request lives in a singleton. Left over from an earlier test,
        // it could make the 300 s gap hold back this test's first request.
        JobMemMgr::sharedInstance().circleEnterRequestTime = "0";
        JobCircleManage::deleteMyJobCircleData();
        fastHire.install(http);
        fd::SoundPlayer::shared().clear();
        fd::Vibration::shared().clear();
    }
    void TearDown() override {
        RecruitingTest::TearDown();
        // The four kinds are unregistered whichever of them the test started, because the registry
        // is shared with the tests that follow.
        for (const char* kind : {JobMsgCircleEnterManager::kClassName, JobMsgPrivateLetterManager::kClassName,
                                 JobMsgInviteManager::kClassName, JobInterviewEnterManager::kClassName})
            JobMsgManager::registerKindClass(kind, nullptr);
        JobMsgResumeManager::registerKind();
        JobCircleManage::deleteMyJobCircleData();
        http.stop();
    }

    // The hub with its screen in a tab, started with the given kinds.
    void start(std::initializer_list<void (*)()> kinds) {
        // Registration comes before the hub is shown, so that the hub finds the kinds when it
        // starts.
        for (auto kind : kinds) kind();
        showHub(tabs);
    }
    template <class Kind>
    std::shared_ptr<Kind> kind() {
        // Gives null when the kind was not started or is of another type. The waiting helpers use
        // the result unchecked, so they need start() to have run with that kind.
        return std::dynamic_pointer_cast<Kind>(hub().managerNamed(Kind::kClassName));
    }
    JobMsgRow rowOf(const char* name) {
        auto rows = hub().rowsOf(name);
        // Gives the first row or null. For letters, which can have several rows, use rowsOf() to
        // see the others.
        return rows.empty() ? nullptr : rows.front();
    }
    bool waitForCircleRequests(size_t n) {
        // n is the total since the peer started, not the number of new requests. The peer logs a
        // request before the client has handled its reply, so the second wait is needed before
        // rows or stored data are read.
        return fd::RunLoop::main().runUntil([&] { return http.requestsTo(kEntriesCirclePath).size() >= n; }, 10) &&
               fd::RunLoop::main().runUntil([&] { return !kind<JobMsgCircleEnterManager>()->isLoading; }, 10);
    }
    ui::ViewController* top() {
        auto* nav = hub().viewController()->navigationController();
        // The pointer is borrowed from the navigation stack and must not be used once that screen
        // has been popped.
        return nav ? nav->viewControllers().back().get() : nullptr;
    }
    // Leaving content empty with nullopt stores a letter without text, which the hub shows with
    // its picture line.
    void storeLetter(int64_t sortid, const std::string& stateid, std::optional<std::string> content) {
        JobCircleModel letter;
        letter.sortid = sortid;
        letter.stateid = stateid;
        letter.name = "发信人" + stateid;
        letter.content = std::move(content);
        JobPrivateDBManager::create()->jobMsgPrivateLetterProxy()->insert_Data(&letter);
    }
    size_t storedLetters() { return JobPrivateDBManager::create()->jobMsgPrivateLetterProxy()->get_AllData().size(); }
    size_t storedPraises() {
        return JobPrivateDBManager::create()->jobMyPraAndComProxy()->get_DataWithSortId(JobCircleListVC::largestCursor()).size();
    }

    // The fast-hire host's latest candidate: asked for N times in all, and answered.
    bool waitForInterviewEntries(size_t n) {
        // Same two steps as for the circle: first n requests in all, then the manager no longer
        // loading.
        return fd::RunLoop::main().runUntil(
                   [&] { return http.requestsTo(peer::FastHireService::kInterviewEntryPath).size() >= n; }, 10) &&
               fd::RunLoop::main().runUntil([&] { return !kind<JobInterviewEnterManager>()->isLoading; }, 10);
    }

    peer::PublishService fastHirePublish;
    // Takes fastHirePublish, which therefore has to be declared first.
    peer::FastHireService fastHire{fastHirePublish};
    peer::HttpPeer http;
    std::shared_ptr<ui::TabBarController> tabs;
};

// The row of a circle entry record: counts, the dot by "state" and the caller's flag, the place
// line and the post line.
TEST_F(HubEntriesTest, TheCircleEntryRowShowsCountsPlaceAndLatestPost) {
    http.on("GET", kEntriesCirclePath, peer::HttpReply::json(entriesCircleReply(fd::Value())));
    start({JobMsgCircleEnterManager::registerKind});
    ASSERT_TRUE(waitForCircleRequests(1));
    EXPECT_FALSE(rowOf(JobMsgCircleEnterManager::kClassName));  // a failed answer and nothing stored

    struct Case {
        const char* name;
        fd::Value record;
        // The unread value is commentnum plus praisenum when that is above 0, as in 2 + 1 = 3.
        // Otherwise state "1" gives -1, the dot, and anything else here gives 0. Counts are shown
        // even when showArgument is false, while the dot is shown only when it is true; with state
        // "0" the flag changes nothing.
        bool showArgument;
        int64_t unread;
        bool shown;
        // City, area and buss are joined by "-". A buss equal to the area is left out, so 北京, 朝阳,
        // 朝阳 gives 北京-朝阳. Missing parts and the text "NULL" are skipped, and nullopt is expected
        // when no part is left.
        std::optional<std::string> first;
        // Name and brief make up the post line. Without a brief the picture text takes its place,
        // and without a usable name, which includes the text "(null)", the anonymous line is used
        // instead.
        std::string second;
    };
    const Case cases[] = {
        {"comments and praises",
         {{"circlename", "北京餐饮圈"}, {"commentnum", "2"}, {"praisenum", "1"}, {"city", "北京"}, {"area", "朝阳"},
          {"buss", "三里屯"}, {"name", "王老板"}, {"brief", "招服务员"}, {"time", "1765670400000"}},
         false, 3, true, "北京-朝阳-三里屯", "王老板：招服务员"},
        {"a new post from the server",
         {{"circlename", "北京餐饮圈"}, {"commentnum", "0"}, {"praisenum", "0"}, {"state", "1"}, {"city", "北京"},
          {"area", "朝阳"}, {"buss", "朝阳"}, {"name", "王老板"}},
         true, -1, true, "北京-朝阳", "王老板：【图片】"},
        {"a new post, stored",
         {{"circlename", "北京餐饮圈"}, {"commentnum", "0"}, {"praisenum", "0"}, {"state", "1"}, {"area", "NULL"}},
         false, -1, false, std::nullopt, JobMsgCircleEnterManager::kAnonymousLine},
        {"nothing new", {{"circlename", "北京餐饮圈"}, {"state", "0"}, {"city", "北京"}, {"name", "(null)"}},
         true, 0, false, "北京", JobMsgCircleEnterManager::kAnonymousLine},
    };
    for (const auto& c : cases) {
        // Hands the record straight to the manager, so the cases need no further request.
        kind<JobMsgCircleEnterManager>()->creatCircleItemModel(JobMyCircleModel::initWithDictionary(c.record), c.showArgument);
        auto row = rowOf(JobMsgCircleEnterManager::kClassName);
        ASSERT_TRUE(row) << c.name;
        EXPECT_EQ(row->dateType, 8u) << c.name;
        EXPECT_EQ(row->titleText, "北京餐饮圈") << c.name;
        EXPECT_EQ(row->unreadCount, c.unread) << c.name;
        EXPECT_EQ(row->showCount, c.shown) << c.name;
        EXPECT_EQ(row->firstText, c.first) << c.name;
        EXPECT_EQ(row->secondText, c.second) << c.name;
    }
    // Four records went in, and each replaced the row of the one before instead of adding its own.
    EXPECT_EQ(hub().rowsOf(JobMsgCircleEnterManager::kClassName).size(), 1u);
}

// Notices change the stored entry: comments and praises count, a withdrawn praise never goes
// below 0, and a new post reaches the letters first (a stored letter and its row), then the
// entry (latest post, dot); each is passed on to the circle's list.
TEST_F(HubEntriesTest, CircleNoticesUpdateTheEntryAndANewPostBecomesALetter) {
    // An answer set with on() serves every later request to this path too, so the second request
    // near the end of the test gets the same entry.
    http.on("GET", kEntriesCirclePath,
            peer::HttpReply::json(entriesCircleReply({{"circlename", "北京餐饮圈"}, {"commentnum", "2"}, {"praisenum", "1"},
                                                      {"city", "北京"}, {"name", "王老板"}, {"brief", "招服务员"},
                                                      {"time", "1765670400000"}})));
    start({JobMsgCircleEnterManager::registerKind, JobMsgPrivateLetterManager::registerKind});
    ASSERT_TRUE(waitForCircleRequests(1));
    auto entry = rowOf(JobMsgCircleEnterManager::kClassName);
    ASSERT_TRUE(entry);
    EXPECT_EQ(entry->unreadCount, 3);
    // The server sends milliseconds and the row keeps seconds: 1765670400000 becomes 1765670400.
    EXPECT_DOUBLE_EQ(entry->time.value_or(0), 1765670400.0);

    std::vector<fd::Value> passedOn;
    // The observer stands in for the circle's list and collects what is passed on; passedOn is
    // declared first because the lambda holds a reference to it.
    auto token = fd::NotificationCenter::defaultCenter().observe(
        JobMsgCircleEnterManager::kCountsChanged, nullptr, [&](const fd::Notification& n) { passedOn.push_back(n.userInfo); });
    // The clock runs in seconds, while notices are stamped in milliseconds.
    const int64_t now = int64_t(clock_->now() * 1000);
    entriesPostNotice(entriesNotice("zpstatesbad", now));
    // The one praise is withdrawn, which leaves 2 comments + 0 praises = 2.
    EXPECT_EQ(rowOf(JobMsgCircleEnterManager::kClassName)->unreadCount, 2);
    entriesPostNotice(entriesNotice("zpstatesbad", now));
    entriesPostNotice(entriesNotice("zpstatesbad", now));
    // Two more withdrawals find the count at 0 and leave it there. If it went to -2, the praise
    // and the comment that follow would add up to 2 instead of 4.
    EXPECT_EQ(JobCircleManage::getMyJobCircleData()->praisenum, "0");
    entriesPostNotice(entriesNotice("zpstatesgood", now));
    entriesPostNotice(entriesNotice("zpstatescomment", now));
    // One new praise and one new comment: 3 + 1 = 4.
    EXPECT_EQ(rowOf(JobMsgCircleEnterManager::kClassName)->unreadCount, 4);
    EXPECT_EQ(JobCircleManage::getMyJobCircleData()->commentnum, "3");

    // The same notice feeds both kinds, so the expected texts below are taken from its own fields.
    const auto post = entriesNotice("zpstates", now + 1000);
    entriesPostNotice(post);
    auto letters = hub().rowsOf(JobMsgPrivateLetterManager::kClassName);
    ASSERT_EQ(letters.size(), 1u);
    EXPECT_EQ(letters[0]->dateType, 9u);
    EXPECT_EQ(letters[0]->titleText, pairValue(post, "name"));
    // The notice gives the sender and the text, while the circle's name matches the one in the
    // stored entry.
    EXPECT_EQ(letters[0]->firstText, "来自北京餐饮圈的私信");
    EXPECT_EQ(letters[0]->secondText, pairValue(post, "content"));
    EXPECT_DOUBLE_EQ(letters[0]->time.value_or(0), double(now + 1000) / 1000);
    auto stored = JobPrivateDBManager::create()->jobMsgPrivateLetterProxy()->get_AllData();
    ASSERT_EQ(stored.size(), 1u);
    EXPECT_EQ(stored[0]->stateid, pairValue(post, "stateid"));
    EXPECT_EQ(stored[0]->userid, pairValue(post, "uid"));
    auto record = JobCircleManage::getMyJobCircleData();
    EXPECT_EQ(record->brief, pairValue(post, "content"));
    // State "1" is what turns on the dot once there are no counts to show.
    EXPECT_EQ(record->state, "1");
    EXPECT_EQ(record->time, std::to_string(now + 1000));
    EXPECT_EQ(rowOf(JobMsgCircleEnterManager::kClassName)->secondText,
              pairValue(post, "name") + "：" + pairValue(post, "content"));
    // Three withdrawn praises, one praise, one comment and one post make 6. Those that changed no
    // count were passed on as well.
    ASSERT_EQ(passedOn.size(), 6u);
    EXPECT_EQ(passedOn[0], (fd::Value{{"dataType", "zpstatesbad"}, {"uid", "700902"}}));
    EXPECT_EQ(passedOn[5]["dataType"], "zpstates");
    // With no stored entry a new post asks the server at once, within the 300 s.
    JobCircleManage::deleteMyJobCircleData();
    entriesPostNotice(entriesNotice("zpstates", now + 2000));
    // The clock has hardly moved since the first request, so this one shows that a missing entry
    // overrides the waiting time.
    EXPECT_TRUE(waitForCircleRequests(2));
    entriesPostNotice(entriesNotice("zpstatesgood", now + 3000));
    // The post and the praise sent after the deletion are both passed on, 6 + 2 = 8, although no
    // entry was stored when the post came.
    EXPECT_EQ(passedOn.size(), 8u);
}

// Switching the circle off empties both kinds and the stores; a saved company profile only
// asks for the entry again (and closes the prompt at 100), deleting nothing.
TEST_F(HubEntriesTest, TheSwitchWipesTheCircleButASavedProfileKeepsEverything) {
    http.on("GET", kEntriesCirclePath,
            peer::HttpReply::json(entriesCircleReply({{"circlename", "北京餐饮圈"}, {"commentnum", "1"}, {"time", "1765670400000"}})));
    storeLetter(1765670300000, "9501", "你好");
    storeLetter(1765670200000, "9502", std::nullopt);
    fd::UserDefaults::standard().setString("IsOldTableExist", "2");
    jobCirclePraiseOrCommentModel praise;
    praise.sortid = 1765670100000;
    praise.name = "李老板";
    praise.type = "1";
    JobPrivateDBManager::create()->jobMyPraAndComProxy()->insert_Data(&praise);
    ASSERT_EQ(storedPraises(), 1u);
    // Set before the prompt is created, because the prompt closes on a saved profile only at 100.
    IMPrivateDatabaseManageObject::create()->keyValueProxy->setValueForKey(std::string("100"),
                                                                          std::string("Job_CompanyInfo_per"));
    start({JobMsgCircleEnterManager::registerKind, JobMsgPrivateLetterManager::registerKind});
    ASSERT_TRUE(waitForCircleRequests(1));
    // The stored letters reach the hub through the run loop, so both rows are awaited before their
    // order is checked.
    fd::RunLoop::main().runUntil([&] { return hub().rowsOf(JobMsgPrivateLetterManager::kClassName).size() == 2; }, 10);
    auto letters = hub().rowsOf(JobMsgPrivateLetterManager::kClassName);
    ASSERT_EQ(letters.size(), 2u);
    // The newer letter, stamped 1765670300000, comes before the one stamped 1765670200000.
    EXPECT_EQ(letters[0]->secondText, "你好");
    EXPECT_EQ(letters[1]->secondText, JobMsgPrivateLetterManager::kPictureLine);
    auto prompt = JobMsgCompanyView::create(ui::Rect(0, 0, 320, 49));
    window->addSubview(prompt);

    fd::NotificationCenter::defaultCenter().post(JobMsgCircleEnterManager::kProfileSaved);
    // The saved profile leads to a new request right after the first one, without waiting out the
    // 300 s.
    ASSERT_TRUE(waitForCircleRequests(2));
    EXPECT_EQ(storedLetters(), 2u);
    EXPECT_EQ(storedPraises(), 1u);
    EXPECT_TRUE(JobCircleManage::getMyJobCircleData());
    EXPECT_EQ(hub().rowsOf(JobMsgPrivateLetterManager::kClassName).size(), 2u);
    EXPECT_TRUE(rowOf(JobMsgCircleEnterManager::kClassName));
    EXPECT_FALSE(prompt->superview());

    // From here on the server has no entry to give. With the earlier answer still in place, the
    // request that follows the wipe would store the entry again and the last checks would fail.
    http.on("GET", kEntriesCirclePath, peer::HttpReply::json(entriesCircleReply(fd::Value())));
    fd::NotificationCenter::defaultCenter().post(JobMsgCircleEnterManager::kSwitchChanged, nullptr, fd::Value("1"));
    // Switching the circle on ("1") must leave the letters alone; only "0" wipes them.
    EXPECT_EQ(storedLetters(), 2u);
    fd::NotificationCenter::defaultCenter().post(JobMsgCircleEnterManager::kSwitchChanged, nullptr, fd::Value("0"));
    ASSERT_TRUE(waitForCircleRequests(3));
    EXPECT_EQ(storedLetters(), 0u);
    EXPECT_EQ(storedPraises(), 0u);
    // Checked after the third request was answered, so it also shows that the null result stored
    // nothing new.
    EXPECT_FALSE(JobCircleManage::getMyJobCircleData());
    EXPECT_TRUE(hub().rowsOf(JobMsgPrivateLetterManager::kClassName).empty());
    EXPECT_TRUE(hub().rowsOf(JobMsgCircleEnterManager::kClassName).empty());
}

// Taps: the entry opens the circle's list and keeps a count but drops the dot; a letter opens
// its post; a confirmed long press deletes the letter.
TEST_F(HubEntriesTest, TapsOpenTheCircleAndTheLetterALongPressDeletesIt) {
    http.on("GET", kEntriesCirclePath, peer::HttpReply::json(entriesCircleReply(fd::Value())));
    storeLetter(1765670300000, "9501", "你好");
    start({JobMsgCircleEnterManager::registerKind, JobMsgPrivateLetterManager::registerKind});
    ASSERT_TRUE(waitForCircleRequests(1));
    fd::RunLoop::main().runUntil([&] { return rowOf(JobMsgPrivateLetterManager::kClassName) != nullptr; }, 10);
    auto circle = kind<JobMsgCircleEnterManager>();
    // Both records have state "1". With 3 comments the row shows 3 and keeps it after the tap;
    // with 0 it starts with the dot, -1, and goes to 0.
    for (auto [counts, after] : {std::pair<const char*, int64_t>{"3", 3}, {"0", 0}}) {
        circle->creatCircleItemModel(
            JobMyCircleModel::initWithDictionary({{"circlename", "圈"}, {"commentnum", counts}, {"state", "1"}}), true);
        auto row = rowOf(JobMsgCircleEnterManager::kClassName);
        hub().itemClickHandler(row);
        ui::drive::advance(0.5);
        // The row fetched before the tap is read again, so the handler has to change that same
        // object.
        EXPECT_EQ(row->unreadCount, after) << counts;
        EXPECT_EQ(row->showCount, after != 0) << counts;
        EXPECT_EQ(top()->typeName(), "JobCircleListVC");
        // Back to the hub's own screen, so that the next tap starts from the same stack.
        hub().viewController()->navigationController()->popToRootViewController(false);
        ui::drive::advance(0.5);
    }

    auto letter = rowOf(JobMsgPrivateLetterManager::kClassName);
    ASSERT_TRUE(letter);
    hub().itemClickHandler(letter);
    ui::drive::advance(0.5);
    // The cast fails if another screen opened. The pointer is borrowed, so it is read only before
    // the pop below.
    auto* detail = dynamic_cast<JobCircleDetailViewController*>(top());
    ASSERT_TRUE(detail);
    EXPECT_EQ(detail->fromType, JobCircleDetailViewController::kFromPrivateLetter);
    EXPECT_EQ(detail->stateid, "9501");
    hub().viewController()->navigationController()->popToRootViewController(false);
    ui::drive::advance(0.5);

    hub().longPressAction(letter);
    ASSERT_TRUE(ui::drive::tapAlertButton("取消"));
    ui::drive::advance(0.5);
    // Cancelling keeps the letter and its row usable, so the second long press can act on the same
    // row.
    EXPECT_EQ(storedLetters(), 1u);
    hub().longPressAction(letter);
    // The alert is checked for null first, because its title is read through the pointer.
    ASSERT_NE(IMUIUtility::currentAlert(), nullptr);
    EXPECT_EQ(IMUIUtility::currentAlert()->title(), "您确定删除这条私信吗？");
    ASSERT_TRUE(ui::drive::tapAlertButton("确定"));
    ui::drive::advance(0.5);
    EXPECT_EQ(storedLetters(), 0u);
    EXPECT_TRUE(hub().rowsOf(JobMsgPrivateLetterManager::kClassName).empty());
}

// Talent notices count only when newer than the last answer's "sortid" or, before any answer,
// when stamped today; a counted one vibrates unless "Job_GrabDisableSoundFlag" says no.
TEST_F(HubEntriesTest, TalentNoticesPassTheSortIdGate) {
    // Sound is off and vibration on, so the vibration count alone tells whether a notice raised an
    // alert.
    auto local = std::make_shared<IMDataBaseLocalUserModelObject>();
    local->isopensound = false;
    local->isopenvibrate = true;
    local->donotdisturbtime = std::string("-1|22:00|08:00");
    IMMemMgr::sharedInstance().localUserData = local;
    auto& user = IMMemMgr::sharedInstance();
    const int64_t today = int64_t(clock_->now() * 1000);
    struct Case {
        const char* name;
        // An answer's sortid is the bound, and a notice has to be strictly above it: with 1000,
        // 1000 is dropped and 1001 counts. An answer of 0 sets no bound, so the rule for today
        // applies as if no answer had come.
        std::optional<int64_t> answered;  // the answer's "sortid"; none: the request fails
        // Yesterday's stamp is today's minus 86400000 ms, which is 24 x 60 x 60 x 1000.
        int64_t notice;
        bool counted;
    };
    const Case cases[] = {
        {"older than the answer", 1000, 999, false},
        {"as old as the answer", 1000, 1000, false},
        {"newer than the answer", 1000, 1001, true},
        {"an answer of 0 sets nothing: yesterday", 0, today - 86400000, false},
        {"no answer: yesterday", std::nullopt, today - 86400000, false},
        {"no answer: today", std::nullopt, today, true},
    };
    for (const auto& c : cases) {
        // Drops the managers of the case before, whose bound of 1000 would otherwise still apply
        // to the next one.
        hub().managerClear();
        if (c.answered) http.on("GET", kEntriesInvitePath,
                                peer::HttpReply::json(fd::Value{{"resultcode", 0}, {"result", {{"sortid", *c.answered}}}}.dump()));
        else http.on("GET", kEntriesInvitePath, peer::HttpReply::text("", "text/plain", 500));
        // The peer keeps the requests of earlier cases, so the wait looks for one more than there
        // were before this start.
        size_t asked = http.requestsTo(kEntriesInvitePath).size();
        start({JobMsgInviteManager::registerKind});
        ASSERT_TRUE(fd::RunLoop::main().runUntil([&] {
            return http.requestsTo(kEntriesInvitePath).size() > asked && !kind<JobMsgInviteManager>()->isLoading;
        }, 10)) << c.name;
        // Checks the bound itself before the notice is sent: 1000 is kept, while 0 and a failed
        // request leave it unset.
        EXPECT_EQ(kind<JobMsgInviteManager>()->wfLoadingTime,
                  c.answered && *c.answered != 0 ? c.answered : std::nullopt) << c.name;
        EXPECT_FALSE(rowOf(JobMsgInviteManager::kClassName)) << c.name;
        // Cleared for each case, so that the expected count is simply 1 or 0.
        user.jobGrabUnRead = 0;
        fd::Vibration::shared().clear();
        entriesPostNotice(entriesNotice("zptalents", c.notice));
        EXPECT_EQ(user.jobGrabUnRead, c.counted ? 1 : 0) << c.name;
        EXPECT_EQ(fd::Vibration::shared().count(), c.counted ? 1u : 0u) << c.name;
    }
    // Silenced: counted, without vibrating.
    IMPrivateDatabaseManageObject::create()->keyValueProxy->setValueForKey(std::string("1"),
                                                                          std::string(JobMsgInviteManager::kSoundOffKey));
    fd::Vibration::shared().clear();
    entriesPostNotice(entriesNotice("zptalents", today + 1));
    // The last case left the count at 1 and this notice adds one. The sound flag stops only the
    // vibration, not the counting.
    EXPECT_EQ(user.jobGrabUnRead, 2);
    EXPECT_EQ(fd::Vibration::shared().count(), 0u);
    // A job pushed to preferred talents asks for the counters again.
    size_t asked = http.requestsTo(kEntriesInvitePath).size();
    fd::NotificationCenter::defaultCenter().post(JobMsgInviteManager::kNearbyInvite);
    EXPECT_TRUE(fd::RunLoop::main().runUntil([&] { return http.requestsTo(kEntriesInvitePath).size() == asked + 1; }, 10));
    // The user data sits in a singleton and would otherwise carry these alert settings into later
    // tests.
    IMMemMgr::sharedInstance().localUserData.reset();
}

// The interview row: the latest candidate from the fast-hire answer, marked new by a candidate
// notice (which also reloads the candidate list); a tap opens the list and clears the mark; a
// failed answer keeps the row.
TEST_F(HubEntriesTest, TheInterviewRowFollowsTheLatestCandidate) {
    // Set before the hub starts, because the first request already has to find the candidate. The
    // id 700 matches the uid that the request is checked for below.
    fastHire.setInterviewCandidate(
        700, {{"name", "张伟"}, {"age", 25}, {"sex", 1}, {"jname", "厨师"}, {"exp", "3-5年"}, {"update", "1765670400000"}});
    start({JobInterviewEnterManager::registerKind});
    ASSERT_TRUE(waitForInterviewEntries(1));
    auto sent = http.requestsTo(peer::FastHireService::kInterviewEntryPath);
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(pairValue(sent[0].queryPairs(), "uid"), "700");
    auto row = rowOf(JobInterviewEnterManager::kClassName);
    ASSERT_TRUE(row);
    EXPECT_EQ(row->dateType, 10u);
    EXPECT_EQ(row->titleText, "Zvell-面试候选人");
    // Name, age and sex joined by "/", with sex 1 shown as 男.
    EXPECT_EQ(row->firstText, "张伟/25/男");
    EXPECT_EQ(row->secondText, "应聘职位：厨师   工作经验：3-5年");
    EXPECT_EQ(row->iconList, std::vector<std::string>{"job_msg_fastHire_zvell"});
    EXPECT_EQ(row->unreadCount, 0);
    EXPECT_DOUBLE_EQ(row->time.value_or(0), 1765670400.0);

    // A failed answer, and one without a name, keep the row.
    http.enqueue("GET", peer::FastHireService::kInterviewEntryPath,
                 peer::HttpReply::json(R"({"resultcode":1,"resultmsg":"服务未开通"})"));
    // The reply queued just above is taken first; later requests go to the fast-hire service
    // again.
    kind<JobInterviewEnterManager>()->requestData();
    ASSERT_TRUE(waitForInterviewEntries(2));
    // This candidate has an age but no name, so the whole answer is ignored. Had it been used in
    // part, the row would show 30 instead of 25.
    fastHire.setInterviewCandidate(700, {{"age", 30}});
    kind<JobInterviewEnterManager>()->requestData();
    // Again the total: the first load, the refused request and this one.
    ASSERT_TRUE(waitForInterviewEntries(3));
    EXPECT_EQ(rowOf(JobInterviewEnterManager::kClassName)->firstText, "张伟/25/男");

    // The list has to exist before the notice is posted, or it could not react to it. It is never
    // put on screen, and this variable keeps it alive.
    auto list = JobCandidateListViewController::init();
    const auto notice = entriesNotice("zpquickrecruit", 1765670500000);
    entriesPostNotice(notice);
    row = rowOf(JobInterviewEnterManager::kClassName);
    // The mark is the -1 dot. Here showCount stays false with it, unlike a circle entry that the
    // server reports as new.
    EXPECT_EQ(row->unreadCount, -1);
    EXPECT_FALSE(row->showCount);
    // The notice replaces name, job and experience, while the row still shows the 25 and 男 of the
    // last accepted answer.
    EXPECT_EQ(row->firstText, pairValue(notice, "name") + "/25/男");
    EXPECT_EQ(row->secondText, "应聘职位：" + pairValue(notice, "jname") + "   工作经验：" + pairValue(notice, "exp"));
    // The list asks for its page again.
    EXPECT_TRUE(fd::RunLoop::main().runUntil([&] { return http.requestsTo("/getinterviewerlist").size() == 1; }, 10));

    hub().itemClickHandler(row);
    ui::drive::advance(0.5);
    EXPECT_EQ(top()->typeName(), "JobCandidateListViewController");
    // Opening the list turns the mark from -1 back to 0 on the row that was tapped.
    EXPECT_EQ(row->unreadCount, 0);
}
