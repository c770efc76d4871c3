/*
 * Checks the bar under a resume's detail. Its invite button asks for matching jobs, and the
 * answer's code decides what follows: 5 with a job array opens the choice panel, 0 counts as a
 * push already made, 2 and 6 offer publishing, and a refusal shows an alert. Confirming a job
 * sends the push, whose success marks the resume, swaps the invite button for online chat, stores
 * the invitations left and opens a success screen. Replies have to be queued before the step that
 * asks for them.
 */
#include "DetailFixture.h"

#include "foundation/Bundle.h"
#include "foundation/NotificationCenter.h"
#include "peers/http/resumes/ResumeDetailService.h"
#include "resumes/bars/JobResumeDetailLookUpPhone.h"
#include "resumes/bars/JobResumeDetailOnlineChat.h"
#include "resumes/bars/JobSearchControlView.h"
#include "resumes/search/jobs/JobSearchJobListView.h"
#include "resumes/search/jobs/JobSearchJobModel.h"
#include "invitations/result/JobInviteSucceedListViewController.h"
#include "invitations/result/JobInviteSucceedViewController.h"
#include "storage/models/JobPublishEntry.h"
#include "hub/support/UserValues.h"
#include "render/Renderer.h"
#include "ui/Button.h"

namespace {
constexpr const char* kBarJobList = "/doduzor/forwarding/getmatchjoblist";
constexpr const char* kBarPush = "/doduzor/forwarding/pushresume";
constexpr const char* kBarThreeJobs =
    R"([{"jobname":"服务员","jobid":30001,"jobtype":1},{"jobname":"收银员","jobid":30002,"jobtype":1},
        {"jobname":"厨师","jobid":30003,"jobtype":2}])";

std::string barLocalized(const char* key) { return fd::Bundle::main().localizedString(key); }

// A reply carrying this "result" with envelope code 0.
peer::HttpReply barResult(const std::string& result) {
    return detailReply(R"({"resultcode":0,"resultmsg":"ok","result":)" + result + "}");
}
}  // namespace

// Adds a resume, a bar built from it and a count of search-list refreshes to the detail screen of
// the base fixture. Tests replace `resume` and call makeBar() again when they need one not yet
// invited.
class JobListBarTest : public DetailTest {
protected:
    void SetUp() override {
        DetailTest::SetUp();
        // The app's start-up installs the invitation result screens.
        JobInviteSucceedListViewController::installOpener();
        // The publish record is static, so calls left by an earlier test would otherwise show up
        // in calls().
        JobPublishEntry::resetForTesting();
        refreshes = 0;
        // The lambda captures this fixture, so TearDown must remove the observer before the
        // fixture goes.
        observer = fd::NotificationCenter::defaultCenter().addObserver(
            JobSearchControlView::kRefreshSearchListNotification, nullptr, [this](const fd::Notification&) { ++refreshes; });
        // id, resumeid and ruserid all differ, so the push checks can tell which field goes where:
        // rid carries resumeid 880021 and ruid carries ruserid 20000021.
        resume = resumeFromJson(R"({"id":4411,"resumeid":880021,"ruserid":20000021,"type":1,"uid":"20000021",
                                    "name":"陈晨","applyposition":"服务员"})");
    }
    void TearDown() override {
        fd::NotificationCenter::defaultCenter().removeObserver(observer);
        JobPublishEntry::resetForTesting();
        DetailTest::TearDown();
    }
    // Builds the bar from whatever `resume` holds at this moment, so a test changes or replaces
    // the resume first. An earlier bar is not removed.
    std::shared_ptr<JobSearchControlView> makeBar() {
        auto bar = JobBaseResumeControlView::initResumeControlView<JobSearchControlView>(resume, screen);
        screen->view()->addSubview(bar);
        ui::drive::settle();
        return bar;
    }
    // Taps the invite button with this job-list reply queued and waits for its answer.
    void invite(JobSearchControlView& bar, const std::string& result) {
        // Counting first makes the wait look for one request more than the earlier taps made.
        size_t before = sent(kBarJobList).size();
        http.enqueue("GET", kBarJobList, barResult(result));
        ASSERT_TRUE(ui::drive::tap(*bar.invitationButton));
        waitFor(kBarJobList, before + 1);
    }
    // The alert's title and message; an alert without a title shows the message as its title.
    static std::string alertText() {
        auto* shown = alert();
        return shown ? shown->title() + "|" + shown->message() : std::string("<no alert>");
    }
    static IMAlertView* alert() {
        auto* shown = IMUIUtility::currentAlert();
        return shown && shown->isVisible() ? shown : nullptr;
    }
    ui::ViewController* top() const { return nav->topViewController(); }

    std::shared_ptr<JobResumeModel> resume;
    int refreshes = 0;
    fd::ObserverId observer{};
};

TEST_F(JobListBarTest, HalvesAndTheirLines) {
    auto bar = makeBar();
    EXPECT_EQ(bar->frame(), ui::Rect(0, 454, 320, 50));
    EXPECT_EQ(bar->invitationButton->frame(), ui::Rect(0, 0, 160, 50));
    EXPECT_EQ(bar->invitationButton->currentTitle(), barLocalized("job_resume_detail_invitation"));
    EXPECT_FALSE(bar->invitationButton->isHidden());
    EXPECT_TRUE(bar->onlineChatView->isHidden());
    const double half = bar->lookupPhoneView->frame().height();
    EXPECT_EQ(bar->lookupPhoneView->frame(), ui::Rect(160, (50 - half) / 2, 160, half));
    EXPECT_EQ(bar->onlineChatView->frame(), ui::Rect(0, (50 - half) / 2, 160, half));
    EXPECT_EQ(bar->onlineChatView->fromType(), 1);
    EXPECT_EQ(bar->lookupPhoneView->fromType(), 1);
    EXPECT_EQ(bar->selectedIndex(), -1);
    // The dividing line is looked up among the subviews by its frame: half a point wide at x 160,
    // where the second half begins.
    bool middle = false;
    for (auto& v : bar->subviews()) middle |= v->frame() == ui::Rect(160, 12, 0.5, 25);
    EXPECT_TRUE(middle);
    bar->setReportFromType(110);
    EXPECT_EQ(bar->onlineChatView->reportFromType(), 110);
    EXPECT_EQ(bar->lookupPhoneView->reportFromType(), 110);

    // The pushed mark is read while a bar is being built, so this second bar starts with chat in
    // place of the invite button.
    resume->isTessPushed = 1;
    auto pushed = makeBar();
    EXPECT_TRUE(pushed->invitationButton->isHidden());
    EXPECT_FALSE(pushed->onlineChatView->isHidden());
}

TEST_F(JobListBarTest, ThreeJobsChooseOnePushItAndOpenTheListSuccessScreen) {
    auto bar = makeBar();
    invite(*bar, std::string(R"({"code":5,"jobs":)") + kBarThreeJobs + "}");
    auto asked = sent(kBarJobList);
    EXPECT_EQ(query(asked.back(), "resumeid"), "880021");
    auto panel = bar->jobContentView;
    ASSERT_TRUE(panel);
    EXPECT_EQ(panel->superview(), screen->view().get());
    EXPECT_FALSE(panel->isHidden());
    // Three jobs plus the publishing row give 4. The card is 4 x 40 for the rows and 100 for title
    // and button, so 260.
    EXPECT_EQ(panel->jobListData.size(), 4u);
    EXPECT_EQ(panel->cardView->frame().height(), 260);
    // Filling the panel with jobs moves the choice from -1 to the first row, so confirm works
    // without a tap on a row.
    EXPECT_EQ(bar->selectedIndex(), 0);
    EXPECT_EQ(IMUIUtility::loadingView(), nullptr);
    ui::Renderer::saveScreenshotIfRequested(*window, "job-list-bar-panel");

    // Three invitations left and two further people: both are needed for the list screen checked
    // below.
    http.enqueue("POST", kBarPush,
                 barResult(R"({"code":0,"leftnum":3,"usednum":2,"otherdatas":[{"resumeid":1,"name":"甲"},{"resumeid":2,"name":"乙"}]})"));
    ASSERT_TRUE(ui::drive::tap(*panel->submitButton));
    // The panel closes on the tap itself, before the push is answered.
    EXPECT_TRUE(panel->isHidden());
    waitFor(kBarPush);
    auto push = sent(kBarPush);
    ASSERT_EQ(push.size(), 1u);
    EXPECT_EQ(form(push[0], "ruid"), "20000021");
    EXPECT_EQ(form(push[0], "rid"), "880021");
    EXPECT_EQ(form(push[0], "infoid"), "30001");

    EXPECT_EQ(refreshes, 1);
    EXPECT_EQ(resume->isTessPushed, 1);
    EXPECT_TRUE(bar->invitationButton->isHidden());
    EXPECT_FALSE(bar->onlineChatView->isHidden());
    EXPECT_EQ(storedUserValue("Job_FreeInvite_number"), "3");
    auto* list = dynamic_cast<JobInviteSucceedListViewController*>(top());
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->remainCount, 3);
    ASSERT_EQ(list->resumes.size(), 2u);
    EXPECT_EQ(list->resumes[1]->name, "乙");
}

TEST_F(JobListBarTest, JobListAnswersThatPushNothing) {
    struct Case {
        const char* name;
        std::string result;  // empty: the request fails
        std::string shown;  // title|message
    };
    const Case cases[] = {
        {"code 5 without jobs", R"({"code":5})", "数据校验失败|" + barLocalized("server_fail")},
        {"another code", R"({"code":3,"title":"无法邀请","content":"该求职者已关闭简历"})", "无法邀请|该求职者已关闭简历"},
        {"a failed request", "", barLocalized("system error") + "|"},
    };
    auto bar = makeBar();
    for (const Case& c : cases) {
        // One bar serves the three cases, so each waits for one more request than were sent before
        // it.
        size_t before = sent(kBarJobList).size();
        if (c.result.empty()) {
            http.enqueue("GET", kBarJobList, detailDropped());
        } else {
            http.enqueue("GET", kBarJobList, barResult(c.result));
        }
        ASSERT_TRUE(ui::drive::tap(*bar->invitationButton)) << c.name;
        waitFor(kBarJobList, before + 1);
        EXPECT_EQ(alertText(), c.shown) << c.name;
        ASSERT_NE(alert(), nullptr) << c.name;
        EXPECT_EQ(alert()->numberOfButtons(), 1) << c.name;
        ASSERT_TRUE(ui::drive::tapAlertButton(barLocalized("Confirm"))) << c.name;
        settle();
        EXPECT_FALSE(bar->invitationButton->isHidden()) << c.name;
        EXPECT_EQ(IMUIUtility::loadingView(), nullptr) << c.name;
    }
    // The panel is only built for an answer with a job array, so none exists after these three.
    EXPECT_FALSE(bar->jobContentView);
    EXPECT_TRUE(sent(kBarPush).empty());
    EXPECT_EQ(refreshes, 0);

    // An empty job list: the publishing row alone, and confirm sends nothing.
    invite(*bar, R"({"code":5,"jobs":[]})");
    ASSERT_TRUE(bar->jobContentView);
    EXPECT_EQ(bar->jobContentView->jobListData.size(), 1u);
    // The bar starts at -1 and an array without jobs leaves it there, so confirm neither pushes
    // nor closes the panel, whose row is still tapped below.
    ASSERT_TRUE(ui::drive::tap(*bar->jobContentView->submitButton));
    settle();
    EXPECT_TRUE(sent(kBarPush).empty());
    // The publishing row opens publishing for the detail screen, without a from type.
    ASSERT_TRUE(ui::drive::selectRow(*bar->jobContentView->jobListView, {0, 0}));
    EXPECT_TRUE(bar->jobContentView->isHidden());
    // No fromType entry comes before the load here, unlike the suggestions for codes 2 and 6.
    EXPECT_EQ(JobPublishEntry::calls(), (std::vector<std::string>{"loadPublishLimitedData"}));
    EXPECT_EQ(JobPublishEntry::lastScreen().lock(), screen);
}

TEST_F(JobListBarTest, AJobListAnswerOfCodeZeroIsAPushAlreadyMade) {
    struct Case {
        const char* result;
        bool list;  // the list success screen, else the single one
        int remain;
        size_t others;
    };
    const Case cases[] = {
        {R"({"code":0,"leftnum":1,"otherdatas":[{"resumeid":5,"name":"丙"}]})", true, 1, 1},
        // Nobody further to invite: the single screen, even with invitations left.
        {R"({"code":0,"leftnum":2,"otherdatas":[]})", false, 2, 0},
        {R"({"code":0,"leftnum":0,"otherdatas":[{"resumeid":5}]})", false, 0, 0},
    };
    // The list screen needs both an invitation left and someone further: 1 left and one entry give
    // the list, while 2 left and none, or 0 left and one entry, give the single screen.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.result);
        // The case before marked its resume as pushed, which would hide the invite button in a new
        // bar, so each case takes a fresh one.
        resume = resumeFromJson(R"({"id":4411,"resumeid":880021,"ruserid":20000021,"type":1,"uid":"20000021"})");
        auto bar = makeBar();
        invite(*bar, c.result);
        settle();
        EXPECT_EQ(resume->isTessPushed, 1);
        EXPECT_TRUE(bar->invitationButton->isHidden());
        EXPECT_FALSE(bar->onlineChatView->isHidden());
        EXPECT_FALSE(bar->jobContentView);
        EXPECT_EQ(alert(), nullptr);
        EXPECT_EQ(IMUIUtility::loadingView(), nullptr);
        EXPECT_EQ(storedUserValue("Job_FreeInvite_number"), std::to_string(c.remain));
        if (c.list) {
            auto* list = dynamic_cast<JobInviteSucceedListViewController*>(top());
            ASSERT_NE(list, nullptr);
            EXPECT_EQ(list->remainCount, c.remain);
            EXPECT_EQ(list->resumes.size(), c.others);
        } else {
            auto* single = dynamic_cast<JobInviteSucceedViewController*>(top());
            ASSERT_NE(single, nullptr);
            EXPECT_EQ(single->remainCount, c.remain);
        }
        // Takes away the success screen, and then the used bar, so that the next bar and top()
        // belong to the next case alone.
        nav->popToRootViewController(false);
        settle();
        bar->removeFromSuperview();
    }
    EXPECT_TRUE(sent(kBarPush).empty());
    EXPECT_EQ(refreshes, 0);  // only a push answer refreshes the search list
}

TEST_F(JobListBarTest, PublishFirstOrInviteWithoutAJob) {
    auto bar = makeBar();

    // Code 2: the publish suggestion; yes opens publishing from type 12602.
    invite(*bar, R"({"code":2,"title":"发布职位","content":"您还没有可邀请的职位"})");
    ASSERT_NE(alert(), nullptr);
    EXPECT_EQ(alert()->message(), "您还没有可邀请的职位");
    ASSERT_TRUE(ui::drive::tapAlertButton(barLocalized("job_resume_detail_pushresume_publish")));
    settle();
    EXPECT_EQ(JobPublishEntry::calls(), (std::vector<std::string>{"fromType:12602", "loadPublishLimitedData"}));
    EXPECT_EQ(JobPublishEntry::lastScreen().lock(), screen);

    // Code 6 asks; "重新发布" opens publishing from type 12601 and pushes nothing.
    const char* six = R"({"code":6,"title":"职位已过期","content":"建议重新发布职位"})";
    // Clears the calls made for code 2 so that the list below holds only this answer's.
    JobPublishEntry::resetForTesting();
    invite(*bar, six);
    ASSERT_NE(alert(), nullptr);
    EXPECT_EQ(alert()->title(), "职位已过期");
    ASSERT_TRUE(ui::drive::tapAlertButton("重新发布"));
    settle();
    EXPECT_EQ(JobPublishEntry::calls(), (std::vector<std::string>{"fromType:12601", "loadPublishLimitedData"}));
    // Republishing leaves the flag unset, which is why the same answer asks again next time.
    EXPECT_FALSE(storedUserValue("Job_Detail_FreeInvite_NOFlag"));

    // "否，直接邀请" is remembered and pushes without a job.
    invite(*bar, six);
    // Queued while the alert is still up, because the push goes out once its button has been
    // answered.
    http.enqueue("POST", kBarPush, barResult(R"({"code":0,"leftnum":0,"otherdatas":[{"resumeid":1}]})"));
    ASSERT_TRUE(ui::drive::tapAlertButton("否，直接邀请"));
    settle();  // the alert answers once it has gone
    waitFor(kBarPush);
    EXPECT_EQ(storedUserValue("Job_Detail_FreeInvite_NOFlag"), "1");
    EXPECT_EQ(form(sent(kBarPush).back(), "infoid"), "<absent>");
    // No free invitation left: the single success screen, even with further job seekers.
    auto* single = dynamic_cast<JobInviteSucceedViewController*>(top());
    ASSERT_NE(single, nullptr);
    EXPECT_EQ(single->remainCount, 0);
    EXPECT_EQ(storedUserValue("Job_FreeInvite_number"), "0");
    nav->popToRootViewController(false);
    settle();

    // With the flag, code 6 pushes at once, no alert, no "infoid" (another job seeker's detail).
    resume = resumeFromJson(R"({"resumeid":880031,"ruserid":20000031})");
    auto next = makeBar();
    // The push reply must be ready before invite() taps: with the flag stored, no alert stands
    // between the job-list answer and the push.
    http.enqueue("POST", kBarPush, barResult(R"({"code":0,"leftnum":2})"));
    invite(*next, six);
    EXPECT_EQ(alert(), nullptr);
    waitFor(kBarPush, 2);
    EXPECT_EQ(sent(kBarPush).size(), 2u);
    EXPECT_EQ(form(sent(kBarPush).back(), "infoid"), "<absent>");
    EXPECT_NE(dynamic_cast<JobInviteSucceedViewController*>(top()), nullptr);
    EXPECT_EQ(refreshes, 2);
}

TEST_F(JobListBarTest, EveryPushAnswerRefreshesTheSearchList) {
    struct Case {
        const char* name;
        std::optional<std::string> result;  // none: the connection drops
        std::string shown;                  // title|message; the content alone without a title
    };
    const Case cases[] = {
        {"publish first", std::string(R"({"code":2,"title":"发布职位","content":"请先发布职位"})"), "发布职位|请先发布职位"},
        {"refused", std::string(R"({"code":1,"title":"邀请失败","content":"今日邀请次数已用完"})"), "今日邀请次数已用完|"},
        {"a failed request", std::nullopt, barLocalized("system error") + "|"},
    };
    auto bar = makeBar();
    // Counts pushes over all the cases, since waitFor and refreshes work with totals for the test.
    int answers = 0;
    for (const Case& c : cases) {
        invite(*bar, std::string(R"({"code":5,"jobs":)") + kBarThreeJobs + "}");
        http.enqueue("POST", kBarPush, c.result ? barResult(*c.result) : detailDropped());
        ASSERT_TRUE(ui::drive::tap(*bar->jobContentView->submitButton)) << c.name;
        waitFor(kBarPush, static_cast<size_t>(++answers));
        // A dropped connection is no answer and does not refresh: after the third case 3 pushes
        // were sent and refreshes stays at 2.
        EXPECT_EQ(refreshes, c.result ? answers : answers - 1) << c.name;
        // For code 1 the alert shows the content alone and the reply's title is left out; for code
        // 2 both appear.
        EXPECT_EQ(alertText(), c.shown) << c.name;
        ASSERT_NE(alert(), nullptr) << c.name;
        // Whatever the first button is, the bar must stay usable afterwards, as the next case taps
        // invite again.
        ui::drive::tapAlertButton(alert()->buttonTitleAtIndex(0));
        settle();
        EXPECT_EQ(IMUIUtility::loadingView(), nullptr) << c.name;
        EXPECT_FALSE(bar->invitationButton->isHidden()) << c.name;
        EXPECT_NE(resume->isTessPushed, 1) << c.name;
        EXPECT_EQ(top(), screen.get()) << c.name;
    }
}

TEST_F(JobListBarTest, AgainstTheLocalPeer) {
    peer::ResumeDetailService service;
    service.install(http);
    resume = resumeFromJson(R"({"resumeid":880025,"ruserid":20000025,"uid":"20000025","name":"周洁"})");
    auto bar = makeBar();
    ASSERT_TRUE(ui::drive::tap(*bar->invitationButton));
    waitFor(kBarJobList);
    ASSERT_TRUE(bar->jobContentView);
    const size_t rows = bar->jobContentView->jobListData.size();
    // At least one job and the publishing row are needed, as rows - 2 is the last job: with 4 rows
    // it is row 2, and row 3 publishes.
    ASSERT_GE(rows, 2u);
    ASSERT_TRUE(ui::drive::selectRow(*bar->jobContentView->jobListView, {0, static_cast<int>(rows) - 2}));
    ASSERT_TRUE(ui::drive::tap(*bar->jobContentView->submitButton));
    waitFor(kBarPush);
    // The panel is hidden after confirm but keeps its rows, so the chosen job can still be read.
    const auto& chosen = bar->jobContentView->jobListData[rows - 2];
    EXPECT_EQ(form(sent(kBarPush).back(), "infoid"), std::to_string(chosen->jobid.value_or(0)));
    EXPECT_TRUE(service.pushed(700, "880025"));
    EXPECT_EQ(resume->isTessPushed, 1);
    EXPECT_EQ(refreshes, 1);
    // The stored count comes from the push answer and must agree with the service's own count
    // after that push.
    EXPECT_EQ(storedUserValue("Job_FreeInvite_number"), std::to_string(service.leftInvites(700)));
}
