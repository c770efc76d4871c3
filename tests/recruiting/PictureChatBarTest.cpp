/*
 * Drives the invitation flow of the picture chat's resume bar: a tap fetches the job list, the
 * code in the answer leads to an alert, the job panel or a push, and a successful push swaps the
 * invite button for the online chat half. Replies are queued on the local peer, so a test queues
 * each one before the action that sends its request. The fixture builds bars from its current
 * resume, counts refreshes of the search list and reads back the visible alert and the top screen.
 * The last test lets the peer's own service answer instead of queued replies.
 */
#include "tests/resumes/DetailFixture.h"

#include "foundation/Bundle.h"
#include "foundation/NotificationCenter.h"
#include "peers/http/resumes/ResumeDetailService.h"
#include "hub/picturechat/JobSeePicControlView.h"
#include "resumes/JobResumeDetailViewController.h"
#include "resumes/bars/JobResumeDetailLookUpPhone.h"
#include "resumes/bars/JobResumeDetailOnlineChat.h"
#include "resumes/search/jobs/JobSearchJobListView.h"
#include "resumes/search/jobs/JobSearchJobModel.h"
#include "invitations/result/JobInviteSucceedListViewController.h"
#include "invitations/result/JobInviteSucceedViewController.h"
#include "storage/models/JobPublishEntry.h"
#include "hub/support/UserValues.h"
#include "render/Renderer.h"
#include "ui/Button.h"

namespace {
// The list is fetched with GET, so its parameters are read with query(); the push is a POST and is
// read with form().
constexpr const char* kPicJobList = "/doduzor/forwarding/getmatchjoblist";
constexpr const char* kPicPush = "/doduzor/forwarding/pushresume";
// Only the array, so that a test can wrap it in its own answer. The expected row count, card
// height and pushed id in the tests below follow from these three entries.
constexpr const char* kPicThreeJobs =
    R"([{"jobname":"服务员","jobid":30001,"jobtype":1},{"jobname":"收银员","jobid":30002,"jobtype":1},
        {"jobname":"厨师","jobid":30003,"jobtype":2}])";

std::string picText(const char* key) { return fd::Bundle::main().localizedString(key); }

// Puts the given JSON unquoted into an envelope whose outer resultcode stays 0, so the bar decides
// on the inner code alone: {"code":5} becomes
// {"resultcode":0,"resultmsg":"ok","result":{"code":5}}.
peer::HttpReply picResult(const std::string& result) {
    return detailReply(R"({"resultcode":0,"resultmsg":"ok","result":)" + result + "}");
}
}  // namespace

// The picture chat's resume bar on a detail screen of type 6, against the local HTTP peer.
class PictureChatBarTest : public DetailTest {
protected:
    void SetUp() override {
        DetailTest::SetUp();
        // The app's start-up installs the invitation result screens.
        JobInviteSucceedListViewController::installOpener();
        // The recorded calls are static and outlive a test. Without the reset here and in
        // TearDown, the comparisons with calls() could see entries of an earlier test.
        JobPublishEntry::resetForTesting();
        observer = fd::NotificationCenter::defaultCenter().addObserver(
            JobSeePicControlView::kRefreshSearchListNotification, nullptr, [this](const fd::Notification&) { ++refreshes; });
        // The JSON has no value for isTessPushed, so a bar made from it starts with the invite
        // button showing.
        resume = resumeFromJson(R"({"resumeid":5104,"ruserid":20000104,"uid":"20000104","name":"李强",
                                    "applyposition":"送餐员"})");
    }
    void TearDown() override {
        // The observer's block captures this fixture, so it has to be gone before the fixture is
        // destroyed.
        fd::NotificationCenter::defaultCenter().removeObserver(observer);
        JobPublishEntry::resetForTesting();
        DetailTest::TearDown();
    }
    // Builds the bar from whatever resume holds at the time, so a test sets or replaces that
    // member first. Each call adds one more bar to the same screen; earlier ones stay until
    // removed.
    std::shared_ptr<JobSeePicControlView> makeBar() {
        auto bar = JobBaseResumeControlView::initResumeControlView<JobSeePicControlView>(resume, screen);
        screen->view()->addSubview(bar);
        ui::drive::settle();
        return bar;
    }
    // Taps invite with this job-list reply queued and waits for its answer; the reply is held
    // until the loading view was seen.
    void invite(JobSeePicControlView& bar, peer::HttpReply reply) {
        // Counting from here lets the helper be used repeatedly in a test: with one earlier list
        // request it waits for the second, not for the one already recorded.
        const size_t before = sent(kPicJobList).size();
        reply.hold = true;
        http.enqueue("GET", kPicJobList, reply);
        // A failed ASSERT leaves only this helper; the calling test carries on.
        ASSERT_TRUE(ui::drive::tap(*bar.invitationButton));
        EXPECT_TRUE(IMUIUtility::loadingView());
        // The request must have reached the peer before the held reply is let go; until then the
        // bar is still waiting, which is what makes the loading view observable above.
        fd::RunLoop::main().runUntil([&] { return sent(kPicJobList).size() > before; }, 10);
        http.releaseHeld();
        waitFor(kPicJobList, before + 1);
    }
    void invite(JobSeePicControlView& bar, const std::string& result) { invite(bar, picResult(result)); }
    // The alert's title and message; an alert without a title shows the message as its title.
    static std::string alertText() {
        // The placeholder makes a missing alert fail as a readable text mismatch instead of a null
        // access. An alert with only a message gives "message|", with nothing after the bar.
        auto* shown = alert();
        return shown ? shown->title() + "|" + shown->message() : std::string("<no alert>");
    }
    static IMAlertView* alert() {
        // An alert that is still current but no longer visible counts as none, so a dismissed
        // alert is not mistaken for a new one.
        auto* shown = IMUIUtility::currentAlert();
        return shown && shown->isVisible() ? shown : nullptr;
    }
    ui::ViewController* top() const { return nav->topViewController(); }

    // Shared with the bars, which set isTessPushed on it after a successful push; tests read the
    // outcome here.
    std::shared_ptr<JobResumeModel> resume;
    int refreshes = 0;
    fd::ObserverId observer{};
};

TEST_F(PictureChatBarTest, TheHalvesFollowWhetherAJobWasPushed) {
    auto bar = makeBar();
    EXPECT_EQ(bar->frame(), ui::Rect(0, 454, 320, 50));
    EXPECT_EQ(bar->invitationButton->frame(), ui::Rect(0, 0, 160, 50));
    EXPECT_EQ(bar->invitationButton->currentTitle(), picText("job_resume_detail_invitation"));
    EXPECT_FALSE(bar->invitationButton->isHidden());
    EXPECT_TRUE(bar->onlineChatView->isHidden());
    const double height = bar->onlineChatView->frame().height();
    // Centred vertically in the 50 point bar whatever its own height; only the left edge and the
    // width of 160 are fixed.
    EXPECT_EQ(bar->onlineChatView->frame(), ui::Rect(0, (50 - height) / 2, 160, height));
    const auto& lookup = bar->lookupPhoneView->frame();
    // The lookup half is pinned by its right edge, so its width may change without breaking this
    // check.
    EXPECT_EQ(lookup.x() + lookup.width(), 320);
    EXPECT_EQ(lookup.y(), (50 - lookup.height()) / 2);
    EXPECT_EQ(bar->onlineChatView->fromType(), 1);
    EXPECT_EQ(bar->lookupPhoneView->fromType(), 1);
    // -1 stands for no chosen job; it stays so until a list with at least one job arrives.
    EXPECT_EQ(bar->selectedIndex(), -1);
    bool middle = false;
    // The divider is found by its frame alone: 0.5 wide around the middle of 320, so it starts at
    // 160 - 0.25 = 159.75.
    for (auto& v : bar->subviews()) middle |= v->frame() == ui::Rect(159.75, 12, 0.5, 25);
    EXPECT_TRUE(middle);
    bar->setReportFromType(137);
    EXPECT_EQ(bar->onlineChatView->reportFromType(), 137);
    EXPECT_EQ(bar->lookupPhoneView->reportFromType(), 137);

    // Set before the second bar is built, to show that a bar starts in the pushed state and need
    // not see the push itself.
    resume->isTessPushed = 1;
    auto pushed = makeBar();
    EXPECT_TRUE(pushed->invitationButton->isHidden());
    EXPECT_FALSE(pushed->onlineChatView->isHidden());

    // The detail of a picture chat card carries this bar.
    resume->isTessPushed = 0;
    auto detail = JobResumeDetailViewController::initViewControllerWithType(resume, 6);
    ASSERT_TRUE(detail->resumeControlView);
    EXPECT_EQ(detail->resumeControlView->typeName(), "JobSeePicControlView");
}

// Code 5 with jobs: the panel, its first job chosen; confirm pushes the chosen job. A later list
// refills the same panel; the bar's end leaves the panel's table without source.
TEST_F(PictureChatBarTest, TheJobPanelIsMadeOnceAndPushesTheChosenJob) {
    auto bar = makeBar();
    invite(*bar, std::string(R"({"code":5,"jobs":)") + kPicThreeJobs + "}");
    EXPECT_EQ(query(sent(kPicJobList).back(), "resumeid"), "5104");
    auto panel = bar->jobContentView;
    ASSERT_TRUE(panel);
    EXPECT_EQ(panel->superview(), screen->view().get());
    EXPECT_FALSE(panel->isHidden());
    EXPECT_EQ(panel->frame(), ui::Rect(0, 0, 320, 568 - 64));
    // Three jobs plus the publishing row, which is appended last and cannot be selected as a job.
    ASSERT_EQ(panel->jobListData.size(), 4u);
    EXPECT_TRUE(panel->jobListData[0]->isSelected);
    EXPECT_FALSE(panel->jobListData[3]->isCanSelected);
    EXPECT_EQ(panel->jobListData[3]->jobname, picText("job_resume_detail_pushresume_publishnew"));
    // With four rows the card is 260 high and starts at (504 - 64 - 260) / 2 = 90. The two-row
    // list below gives 180, so two rows fewer take 80 off.
    EXPECT_EQ(panel->cardView->frame(), ui::Rect(32, (504 - 64 - 260) / 2.0, 256, 260));
    EXPECT_EQ(bar->selectedIndex(), 0);
    EXPECT_EQ(IMUIUtility::loadingView(), nullptr);
    ui::Renderer::saveScreenshotIfRequested(*window, "picture-chat-bar-panel");

    // A tap on the dimmed layer closes it; the next list shows the same panel with its rows.
    ASSERT_TRUE(ui::drive::tapAt(ui::Point(10, 100)));
    EXPECT_TRUE(panel->isHidden());
    invite(*bar, R"({"code":5,"jobs":[{"jobname":"洗碗工","jobid":30004}]})");
    // The same panel object must come back with replaced data: one job and the publishing row,
    // nothing left over from the first list.
    EXPECT_EQ(bar->jobContentView, panel);
    ASSERT_EQ(panel->jobListData.size(), 2u);
    EXPECT_EQ(panel->jobListData[0]->jobname, "洗碗工");
    EXPECT_EQ(panel->cardView->frame().height(), 180);
    EXPECT_EQ(panel->jobListView->numberOfRowsInSection(0), 2);

    // Choosing and confirming pushes that job; the last free invitation gives the single screen
    // even with further job seekers.
    ASSERT_TRUE(ui::drive::tapAt(ui::Point(10, 100)));
    invite(*bar, std::string(R"({"code":5,"jobs":)") + kPicThreeJobs + "}");
    // Row 2 is the third job, id 30003, which must appear as infoid in the push. Picking a row
    // other than the preselected one shows that the choice is what gets sent.
    ASSERT_TRUE(ui::drive::selectRow(*panel->jobListView, {0, 2}));
    EXPECT_EQ(bar->selectedIndex(), 2);
    EXPECT_TRUE(panel->jobListData[2]->isSelected);
    EXPECT_FALSE(panel->jobListData[0]->isSelected);
    // Queued before the confirm tap because that tap sends the push. leftnum 0 outweighs the
    // non-empty otherdatas here; the list screen appears in the cases where leftnum is above 0 and
    // other job seekers are given.
    http.enqueue("POST", kPicPush, picResult(R"({"code":0,"leftnum":0,"otherdatas":[{"resumeid":1,"name":"甲"}]})"));
    ASSERT_TRUE(ui::drive::tap(*panel->submitButton));
    EXPECT_TRUE(panel->isHidden());
    waitFor(kPicPush);
    const auto push = sent(kPicPush).back();
    EXPECT_EQ(form(push, "ruid"), "20000104");
    EXPECT_EQ(form(push, "rid"), "5104");
    EXPECT_EQ(form(push, "infoid"), "30003");
    EXPECT_EQ(refreshes, 1);
    EXPECT_EQ(resume->isTessPushed, 1);
    EXPECT_TRUE(bar->invitationButton->isHidden());
    EXPECT_FALSE(bar->onlineChatView->isHidden());
    EXPECT_EQ(storedUserValue("Job_FreeInvite_number"), "0");
    auto* single = dynamic_cast<JobInviteSucceedViewController*>(top());
    ASSERT_NE(single, nullptr);
    EXPECT_EQ(single->remainCount, 0);
    EXPECT_EQ(IMUIUtility::loadingView(), nullptr);
    nav->popToRootViewController(false);
    settle();

    // The superview and the local variable are released in turn. If a block or the panel still
    // held the bar strongly, the weak pointer would not expire. The local panel pointer keeps the
    // table alive, so its source can be checked afterwards.
    std::weak_ptr<JobSeePicControlView> gone = bar;
    bar->removeFromSuperview();
    bar.reset();
    ASSERT_TRUE(gone.expired());
    EXPECT_TRUE(panel->jobListView->dataSource.expired());
}

// The job list's other codes, and the failures, each from a fresh bar.
TEST_F(PictureChatBarTest, TheJobListAnswersByCode) {
    struct Case {
        const char* name;
        std::optional<std::string> result;  // none: the connection drops
        std::string shown;                  // title|message; empty: no alert
    };
    const Case cases[] = {
        {"code 5 without jobs", std::string(R"({"code":5})"), "数据校验失败|" + picText("server_fail")},
        {"another code", std::string(R"({"code":3,"title":"无法邀请","content":"该求职者已关闭简历"})"),
         "无法邀请|该求职者已关闭简历"},
        {"a failed request", std::nullopt, picText("system error") + "|"},
    };
    for (const Case& c : cases) {
        auto bar = makeBar();
        invite(*bar, c.result ? picResult(*c.result) : detailDropped());
        EXPECT_EQ(alertText(), c.shown) << c.name;
        ASSERT_NE(alert(), nullptr) << c.name;
        EXPECT_EQ(alert()->numberOfButtons(), 1) << c.name;
        ASSERT_TRUE(ui::drive::tapAlertButton(picText("Confirm"))) << c.name;
        settle();
        // Holds only because each case has a new bar; a bar that had already shown a list would
        // keep its panel.
        EXPECT_FALSE(bar->jobContentView) << c.name;
        EXPECT_FALSE(bar->invitationButton->isHidden()) << c.name;
        EXPECT_EQ(IMUIUtility::loadingView(), nullptr) << c.name;
        bar->removeFromSuperview();
    }

    // An empty job list: the publishing row alone; confirm sends nothing, the row opens publishing.
    auto bar = makeBar();
    invite(*bar, R"({"code":5,"jobs":[]})");
    ASSERT_TRUE(bar->jobContentView);
    EXPECT_EQ(bar->jobContentView->jobListData.size(), 1u);
    // The publishing row is never preselected, so the index stays -1 and confirm leaves the panel
    // open.
    EXPECT_EQ(bar->selectedIndex(), -1);
    ASSERT_TRUE(ui::drive::tap(*bar->jobContentView->submitButton));
    settle();
    EXPECT_FALSE(bar->jobContentView->isHidden());
    ASSERT_TRUE(ui::drive::selectRow(*bar->jobContentView->jobListView, {0, 0}));
    EXPECT_TRUE(bar->jobContentView->isHidden());
    // Opening from the row records no fromType, unlike the two prompts below, which record theirs
    // before loading.
    EXPECT_EQ(JobPublishEntry::calls(), (std::vector<std::string>{"loadPublishLimitedData"}));
    EXPECT_EQ(JobPublishEntry::lastScreen().lock(), screen);

    // Code 2: the publish prompt; yes opens publishing from type 12602.
    JobPublishEntry::resetForTesting();
    invite(*bar, R"({"code":2,"title":"发布职位","content":"您还没有可邀请的职位"})");
    EXPECT_EQ(alertText(), "发布职位|您还没有可邀请的职位");
    ASSERT_TRUE(ui::drive::tapAlertButton(picText("job_resume_detail_pushresume_publish")));
    settle();
    EXPECT_EQ(JobPublishEntry::calls(), (std::vector<std::string>{"fromType:12602", "loadPublishLimitedData"}));

    // Code 6 asks: "重新发布" publishes from 12601; "否，直接邀请" is remembered and pushes
    // without a job; once remembered, code 6 pushes at once.
    const char* six = R"({"code":6,"title":"职位已过期","content":"建议重新发布职位"})";
    // Clears the calls of the code 2 prompt, so the comparison below sees only what this prompt
    // causes.
    JobPublishEntry::resetForTesting();
    invite(*bar, six);
    EXPECT_EQ(alertText(), "职位已过期|建议重新发布职位");
    ASSERT_TRUE(ui::drive::tapAlertButton("重新发布"));
    settle();
    EXPECT_EQ(JobPublishEntry::calls(), (std::vector<std::string>{"fromType:12601", "loadPublishLimitedData"}));
    // Choosing to publish again must not be remembered; otherwise the next code 6 would push
    // without asking.
    EXPECT_FALSE(storedUserValue("Job_Detail_FreeInvite_NOFlag"));
    invite(*bar, six);
    // Queued after invite, since this push leaves only once the alert button is tapped.
    http.enqueue("POST", kPicPush, picResult(R"({"code":0,"leftnum":2,"otherdatas":[{"resumeid":7,"name":"丙"}]})"));
    ASSERT_TRUE(ui::drive::tapAlertButton("否，直接邀请"));
    settle();
    waitFor(kPicPush);
    EXPECT_EQ(storedUserValue("Job_Detail_FreeInvite_NOFlag"), "1");
    // No job was chosen, so the parameter is left out altogether rather than sent empty or as 0.
    EXPECT_EQ(form(sent(kPicPush).back(), "infoid"), "<absent>");
    auto* list = dynamic_cast<JobInviteSucceedListViewController*>(top());
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->remainCount, 2);
    ASSERT_EQ(list->resumes.size(), 1u);
    EXPECT_EQ(list->resumes[0]->name, "丙");
    nav->popToRootViewController(false);
    settle();

    // A pushed resume would give a bar with its invite button hidden, so a fresh one is needed to
    // tap again.
    resume = resumeFromJson(R"({"resumeid":5106,"ruserid":20000106})");
    auto next = makeBar();
    // With the answer remembered, the push follows directly from the list reply, so its own reply
    // must be waiting before invite runs.
    http.enqueue("POST", kPicPush, picResult(R"({"code":0,"leftnum":1})"));
    invite(*next, six);
    EXPECT_EQ(alert(), nullptr);
    waitFor(kPicPush, 2);
    EXPECT_EQ(form(sent(kPicPush).back(), "infoid"), "<absent>");
    EXPECT_EQ(form(sent(kPicPush).back(), "rid"), "5106");
    // One invitation is left but no otherdatas came, so the single screen is shown: the list needs
    // both.
    EXPECT_NE(dynamic_cast<JobInviteSucceedViewController*>(top()), nullptr);
    EXPECT_EQ(storedUserValue("Job_FreeInvite_number"), "1");
    nav->popToRootViewController(false);
    settle();

    // Code 0: the server pushed already; the success steps run without a push request.
    resume = resumeFromJson(R"({"resumeid":5101,"ruserid":20000101})");
    auto done = makeBar();
    invite(*done, R"({"code":0,"leftnum":4,"otherdatas":[{"resumeid":8,"name":"丁"}]})");
    // Still the two pushes of code 6. The count also confirms that the earlier confirm on the
    // empty list sent nothing.
    EXPECT_EQ(sent(kPicPush).size(), 2u);
    EXPECT_EQ(resume->isTessPushed, 1);
    EXPECT_FALSE(done->onlineChatView->isHidden());
    EXPECT_NE(dynamic_cast<JobInviteSucceedListViewController*>(top()), nullptr);
    EXPECT_EQ(storedUserValue("Job_FreeInvite_number"), "4");
    EXPECT_EQ(refreshes, 2);  // only the two push answers
}

// A refused push: code 2 the publish prompt, another code its content without title, a failed
// request the "system error" text; each refreshes the search list and leaves the invite button.
TEST_F(PictureChatBarTest, RefusedPushesAnswerAndRefresh) {
    struct Case {
        const char* name;
        std::optional<std::string> result;
        std::string shown;
    };
    const Case cases[] = {
        {"publish first", std::string(R"({"code":2,"title":"发布职位","content":"请先发布职位"})"), "发布职位|请先发布职位"},
        {"refused", std::string(R"({"code":1,"title":"邀请失败","content":"今日邀请次数已用完"})"), "今日邀请次数已用完|"},
        {"a failed request", std::nullopt, picText("system error") + "|"},
    };
    // One bar serves all cases: a refused push leaves the resume unpushed and the invite button
    // usable, so the next round can start from it.
    auto bar = makeBar();
    int answers = 0;
    for (const Case& c : cases) {
        invite(*bar, std::string(R"({"code":5,"jobs":)") + kPicThreeJobs + "}");
        http.enqueue("POST", kPicPush, c.result ? picResult(*c.result) : detailDropped());
        // No row is selected first; the first job is already chosen when the list arrives.
        ASSERT_TRUE(ui::drive::tap(*bar->jobContentView->submitButton)) << c.name;
        waitFor(kPicPush, static_cast<size_t>(++answers));
        // A push answered with a refusal posts one refresh, a dropped connection none. The counts
        // run 1, 2 and then stay at 2 while answers reaches 3.
        EXPECT_EQ(refreshes, c.result ? answers : answers - 1) << c.name;
        EXPECT_EQ(alertText(), c.shown) << c.name;
        ASSERT_NE(alert(), nullptr) << c.name;
        // Taps the last button whatever its title, so the next case starts without an alert.
        ui::drive::tapAlertButton(alert()->buttonTitleAtIndex(alert()->numberOfButtons() - 1));
        settle();
        EXPECT_EQ(IMUIUtility::loadingView(), nullptr) << c.name;
        EXPECT_FALSE(bar->invitationButton->isHidden()) << c.name;
        EXPECT_NE(resume->isTessPushed, 1) << c.name;
        // The detail screen is still on top, so no success screen was pushed.
        EXPECT_EQ(top(), screen.get()) << c.name;
    }
}

// The local peer's job seekers of the picture chat: a job list, a chosen job pushed.
TEST_F(PictureChatBarTest, AgainstTheLocalPeer) {
    peer::ResumeDetailService service;
    service.install(http);
    auto bar = makeBar();
    ASSERT_TRUE(ui::drive::tap(*bar->invitationButton));
    waitFor(kPicJobList);
    ASSERT_TRUE(bar->jobContentView);
    const size_t rows = bar->jobContentView->jobListData.size();
    ASSERT_GE(rows, 2u);
    // The last row is the publishing one, so rows - 2 is the last real job; the check for at least
    // two rows keeps the index from going below 0.
    ASSERT_TRUE(ui::drive::selectRow(*bar->jobContentView->jobListView, {0, static_cast<int>(rows) - 2}));
    ASSERT_TRUE(ui::drive::tap(*bar->jobContentView->submitButton));
    waitFor(kPicPush);
    const auto& chosen = bar->jobContentView->jobListData[rows - 2];
    EXPECT_EQ(form(sent(kPicPush).back(), "infoid"), std::to_string(chosen->jobid.value_or(0)));
    EXPECT_TRUE(service.pushed(700, "5104"));
    EXPECT_EQ(resume->isTessPushed, 1);
    EXPECT_EQ(storedUserValue("Job_FreeInvite_number"), std::to_string(service.leftInvites(700)));
}
