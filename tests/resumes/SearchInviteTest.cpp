/*
 * Checks the invitation button of the resume search results from the tap to the final screen. A
 * tap passes the login gate, then opens a chat for an invited row, a limit alert when no free
 * invitations are stored, or asks for matching jobs; the code in that answer leads to an alert,
 * the job panel or a direct push. The push answer updates the stored free count and the banner and
 * starts the search again at page 1. Replies are queued before the tap that needs them, and the
 * checks follow once answers and animations have settled.
 */
#include "SearchFixture.h"

#include "foundation/Bundle.h"
#include "foundation/Value.h"
#include "resumes/JobResumeDetailViewController.h"
#include "resumes/search/JobSearchTableViewCell.h"
#include "resumes/search/JobSearchViewController.h"
#include "resumes/search/jobs/JobSearchJobListView.h"
#include "resumes/search/jobs/JobSearchJobModel.h"
#include "invitations/result/JobInviteSucceedListViewController.h"
#include "invitations/result/JobInviteSucceedViewController.h"
#include "storage/models/JobPublishEntry.h"
#include "hub/support/JobLoginGate.h"
#include "hub/support/UserValues.h"
#include "net/report/IMReport.h"
#include "render/Renderer.h"
#include "tests/net/UsageEventReading.h"
#include "ui/Button.h"
#include "ui/Label.h"
#include "ui/NavigationController.h"
#include "widgets/IMBaseViewController.h"

#include <algorithm>

namespace {
constexpr const char* kInviteListSearch = "/doduzor/forwarding/searchlist";
constexpr const char* kInviteListJobs = "/doduzor/forwarding/getmatchjoblist";
constexpr const char* kInviteListPush = "/doduzor/forwarding/pushresume";
constexpr const char* kInviteListLimit = "您使用邀请次数已达到15次上限，去详情页下载简历吧~";

// Returns the value of the first pair with this key. The marker for a missing key keeps it apart
// from a key sent with an empty value, which the push without a job relies on.
std::string inviteListPair(const std::vector<std::pair<std::string, std::string>>& pairs, const std::string& key) {
    for (const auto& [k, v] : pairs)
        if (k == key) return v;
    return "<absent>";
}
}  // namespace

// Puts the search screen on a navigation stack above a plain root page, and offers helpers that
// queue an answer, tap and wait. Stored user values, the publish entry and the login hook outlive
// a screen, so setup and teardown take care of them.
class SearchInviteTest : public SearchTest {
protected:
    void SetUp() override {
        SearchTest::SetUp();
        // The app's start-up installs the invitation result screens.
        JobInviteSucceedListViewController::installOpener();
        // Events an earlier test left waiting may be uploaded to this test's peer: not ours.
        IMReport::shareIntance().waitForQueue();
        // The snapshot is taken after the queue has drained and before this test opens a screen.
        // The lines are converted back to values so that events() can compare them with what the
        // peer received.
        for (const auto& line : IMReport::shareIntance().pendingLines())
            earlierEvents_.push_back(IMReport::p_revertFormatReportItem(line));
        JobPublishEntry::resetForTesting();
        root = std::make_shared<IMBaseViewController>();
        nav = std::make_shared<ui::NavigationController>(root);
        window->setRootViewController(nav);
        ui::drive::advance(0.5);
    }
    void TearDown() override {
        // The guest test installs a hook that captures a local variable by reference, so it must
        // be gone before a later test can call it.
        JobLoginGate::hook() = nullptr;
        JobPublishEntry::resetForTesting();
        SearchTest::TearDown();
    }

    // Pushes a search screen and waits for its first page; row 0 is not yet invited.
    std::shared_ptr<JobSearchViewController> open() {
        auto screen = JobSearchViewController::init();
        screen->keyWord = "销售";
        nav->pushViewController(screen, true);
        ui::drive::advance(0.5);
        // EXPECT is used because the function returns a value, which rules out gtest's ASSERT
        // macros.
        EXPECT_TRUE(searchRunUntil([&] { return !screen->resumeModelArray.empty(); }));
        settle();
        // Row 0 must offer an invitation whatever the reply contained. The model is changed once
        // loading has settled, and the reload then brings the change to the cell.
        screen->resumeModelArray[0]->isTessPushed = 0;
        screen->mainTabView->reloadData();
        ui::drive::settle();
        return screen;
    }
    // Replies in flight arrive, alerts and pushes finish animating.
    void settle() {
        // Answers come first, because handling one may start an alert or a push that the following
        // half second has to finish.
        requestsAnswered();
        ui::drive::advance(0.5);
    }
    // The count is the total for this path since the peer started, not the number of new requests;
    // callers pass a running total or their earlier count plus one. A timeout is not reported here
    // but shows in the checks that follow.
    void waitFor(const std::string& path, size_t count) {
        searchRunUntil([&] { return searchSent(path).size() >= count; });
        settle();
    }
    // Looks the button up through the table's current cell, so call it after a reload has settled.
    ui::Button& rowButton(JobSearchViewController& screen, int row) {
        auto* cell = dynamic_cast<JobSearchTableViewCell*>(screen.mainTabView->cellForRowAtIndexPath({0, row}));
        EXPECT_NE(cell, nullptr);
        return *cell->downloadButton;
    }
    // Taps row 0's button with this job-list "result" queued, and waits for the answer.
    void invite(JobSearchViewController& screen, const std::string& result) {
        const size_t before = searchSent(kInviteListJobs).size();
        http.enqueue("GET", kInviteListJobs, reply(result));
        ASSERT_TRUE(ui::drive::tap(rowButton(screen, 0)));
        waitFor(kInviteListJobs, before + 1);
    }
    // Wraps twice: the given JSON text is placed unquoted as "result", and the whole object then
    // becomes the string in respData. The argument must therefore be valid JSON by itself, such as
    // {"code":6}.
    static peer::HttpReply reply(const std::string& result) {
        return searchTextReply(R"({"resultcode":0,"resultmsg":"ok","result":)" + result + "}");
    }
    // An alert that was dismissed but is still remembered counts as none.
    static IMAlertView* alert() {
        auto* shown = IMUIUtility::currentAlert();
        return shown && shown->isVisible() ? shown : nullptr;
    }
    size_t events(const std::string& name) {
        settleUsageReports();
        size_t n = 0;
        // Works on a copy, so each call starts from the full snapshot. An earlier event cancels
        // one equal uploaded event and is then used up: with one earlier X and two received, one X
        // is counted.
        auto earlier = earlierEvents_;
        for (const auto& e : usage_events::since(http, 0)) {
            if (auto seen = std::find(earlier.begin(), earlier.end(), e); seen != earlier.end()) {
                earlier.erase(seen);
                continue;
            }
            n += e.value("k", "") == name;
        }
        return n;
    }
    std::vector<fd::Value> earlierEvents_;
    // A new search adds one request with p equal to "1", so the difference between two calls tells
    // how many searches were started.
    size_t searchesOfPage(const std::string& page) {
        size_t n = 0;
        for (const auto& e : searchSent(kInviteListSearch)) n += inviteListPair(e.queryPairs(), "p") == page;
        return n;
    }

    std::shared_ptr<IMBaseViewController> root;
    std::shared_ptr<ui::NavigationController> nav;
};

TEST_F(SearchInviteTest, APushedRowChatsWithoutAskingTheServer) {
    auto screen = open();
    auto resume = screen->resumeModelArray[1];
    // This flag is what turns the button from inviting into chatting, as the title check below
    // confirms.
    resume->isTessPushed = 1;
    resume->uid = std::string("20000042");
    resume->name = std::string("王芳");
    screen->mainTabView->reloadData();
    ui::drive::settle();
    ASSERT_EQ(rowButton(*screen, 1).currentTitle(), "交谈");
    ASSERT_TRUE(ui::drive::tap(rowButton(*screen, 1)));
    settle();
    EXPECT_EQ(nav->topViewController()->typeName(), "IMChatViewController");
    ASSERT_TRUE(screen->jobChat);
    EXPECT_EQ(screen->doneloadItemData, resume);
    EXPECT_EQ(screen->downloadIndexPath, (ui::IndexPath{0, 1}));
    // The chat opens from the row's own data: no job list is requested, and the tap is reported as
    // a chat and not as an invitation.
    EXPECT_TRUE(searchSent(kInviteListJobs).empty());
    EXPECT_EQ(events("tjob_fjqzz_sjllb_chat_click"), 1u);
    EXPECT_EQ(events("tjob_fjqzz_sjllb_yqbutton_click"), 0u);
}

TEST_F(SearchInviteTest, TheStoredFreeCountDecidesBetweenTheLimitAlertAndTheJobList) {
    struct Case {
        std::optional<std::string> stored;
        bool asks;
    };
    // The order matters: the stored value lasts from round to round, so the case with nothing
    // stored has to come first. A missing count acts like "0".
    const Case cases[] = {{std::nullopt, false}, {std::string("0"), false}, {std::string("3"), true}};
    // Running total of job list requests. It grows just in the round that asks, so the other two
    // rounds show that nothing was sent.
    size_t asked = 0;
    for (const Case& c : cases) {
        if (c.stored) storeUserValue("Job_FreeInvite_number", *c.stored);
        auto screen = open();
        http.enqueue("GET", kInviteListJobs, reply(R"({"code":3,"title":"提示","content":"暂不可邀请"})"));
        ASSERT_TRUE(ui::drive::tap(rowButton(*screen, 0)));
        if (c.asks) waitFor(kInviteListJobs, ++asked);
        settle();
        EXPECT_EQ(searchSent(kInviteListJobs).size(), asked) << c.stored.value_or("none");
        // Each round ends with an alert, so its title has to tell the cases apart: the limit text,
        // or the title from the server's answer.
        ASSERT_NE(alert(), nullptr) << c.stored.value_or("none");
        if (c.asks) {
            EXPECT_EQ(inviteListPair(searchSent(kInviteListJobs).back().queryPairs(), "resumeid"),
                      std::to_string(screen->resumeModelArray[0]->resumeid.value_or(0)));
            EXPECT_EQ(alert()->title(), "提示");
            EXPECT_EQ(alert()->message(), "暂不可邀请");
            ui::drive::tapAlertButton(alert()->buttonTitleAtIndex(0));
        } else {
            EXPECT_EQ(alert()->title(), kInviteListLimit);
            ASSERT_TRUE(ui::drive::tapAlertButton("取消"));
        }
        settle();
        nav->popToRootViewController(false);
        settle();
    }
    EXPECT_EQ(events("tjob_fjqzz_sjllb_yqsxbox"), 2u);
    EXPECT_EQ(events("tjob_fjqzz_sjllb_yqsxbox_qx_click"), 2u);

    // "去看看" opens the detail as a row tap does and marks the row read.
    storeUserValue("Job_FreeInvite_number", "0");
    auto screen = open();
    auto resume = screen->resumeModelArray[0];
    ASSERT_TRUE(ui::drive::tap(rowButton(*screen, 0)));
    settle();
    ASSERT_TRUE(ui::drive::tapAlertButton("去看看"));
    settle();
    auto* detail = dynamic_cast<JobResumeDetailViewController*>(nav->topViewController());
    ASSERT_NE(detail, nullptr);
    EXPECT_EQ(detail->resume, resume);
    EXPECT_EQ(detail->type, 1);
    EXPECT_EQ(detail->reportFromType, 110);
    EXPECT_TRUE(detail->hidesBottomBarWhenPushed);
    EXPECT_EQ(resume->isread, 1);
    EXPECT_EQ(events("tjob_fjqzz_sjllb_yqsxbox_qkk_click"), 1u);
}

TEST_F(SearchInviteTest, ChoosingAJobPushesItAndTheLastFreeInvitationOpensTheSingleSuccessScreen) {
    storeUserValue("Job_FreeInvite_number", "3");
    auto screen = open();
    ASSERT_TRUE(screen->alertView);
    EXPECT_FALSE(screen->alertView->isHidden());
    auto resume = screen->resumeModelArray[0];
    // Code 5 comes with a list of jobs and opens the panel to choose from.
    invite(*screen, R"({"code":5,"jobs":[{"jobname":"销售代表","jobid":30001,"jobtype":1},
                       {"jobname":"店长","jobid":30002,"jobtype":1},{"jobname":"导购","jobid":30003,"jobtype":2}]})");
    auto panel = screen->jobContentView;
    ASSERT_TRUE(panel);
    EXPECT_FALSE(panel->isHidden());
    // Three jobs were sent and the list holds four entries. Row 2 below yields the third job,
    // 30003, so the extra entry comes after the jobs.
    EXPECT_EQ(panel->jobListData.size(), 4u);
    EXPECT_EQ(panel->cardView->frame().height(), 260);
    EXPECT_EQ(panel->superview(), screen->view().get());
    EXPECT_EQ(screen->selectedIndex(), 0);
    EXPECT_EQ(IMUIUtility::loadingView(), nullptr);
    ui::Renderer::saveScreenshotIfRequested(*window, "search-invite-panel");

    ASSERT_TRUE(ui::drive::selectRow(*panel->jobListView, {0, 2}));
    // Counted right before submitting, so that the one search the push answer causes can be told
    // apart from those made while opening.
    const size_t firstPages = searchesOfPage("1");
    http.enqueue("POST", kInviteListPush,
                 reply(R"({"code":0,"leftnum":0,"usednum":15,"otherdatas":[{"resumeid":1,"name":"甲"}]})"));
    ASSERT_TRUE(ui::drive::tap(*panel->submitButton));
    // The panel closes on the tap, without waiting for the answer to the push.
    EXPECT_TRUE(panel->isHidden());
    waitFor(kInviteListPush, 1);
    searchRunUntil([&] { return searchesOfPage("1") > firstPages; });
    settle();
    auto push = searchSent(kInviteListPush).back();
    EXPECT_EQ(inviteListPair(push.formPairs(), "rid"), std::to_string(resume->resumeid.value_or(0)));
    EXPECT_EQ(inviteListPair(push.formPairs(), "ruid"), std::to_string(resume->ruserid.value_or(0)));
    EXPECT_EQ(inviteListPair(push.formPairs(), "infoid"), "30003");

    // Checked on the object fetched before the push, since the new search refills the screen's
    // array.
    EXPECT_EQ(resume->isTessPushed, 1);
    EXPECT_EQ(searchesOfPage("1"), firstPages + 1);
    // leftnum from the answer replaces the stored "3". It is also the remainCount of the success
    // screen, and at 0 it hides the banner.
    EXPECT_EQ(storedUserValue("Job_FreeInvite_number"), "0");
    auto* single = dynamic_cast<JobInviteSucceedViewController*>(nav->topViewController());
    ASSERT_NE(single, nullptr);
    EXPECT_EQ(single->remainCount, 0);
    EXPECT_TRUE(screen->alertView->isHidden());
}

TEST_F(SearchInviteTest, CodeSixWithTheFlagPushesWithoutAJobAndEveryPushAnswerSearchesPageOneAgain) {
    storeUserValue("Job_FreeInvite_number", "3");
    storeUserValue("Job_Detail_FreeInvite_NOFlag", "1");
    auto screen = open();
    const size_t firstPages = searchesOfPage("1");
    // Queued before the invitation because, with the flag set, the push follows directly from the
    // code 6 answer without another tap.
    http.enqueue("POST", kInviteListPush, reply(R"({"code":1,"title":"邀请失败","content":"该求职者已关闭简历"})"));
    invite(*screen, R"({"code":6,"title":"职位已过期","content":"建议重新发布职位"})");
    waitFor(kInviteListPush, 1);
    searchRunUntil([&] { return searchesOfPage("1") > firstPages; });
    settle();
    EXPECT_EQ(inviteListPair(searchSent(kInviteListPush).back().formPairs(), "infoid"), "<absent>");
    // The server refused this push, and the list is still searched again exactly once.
    EXPECT_EQ(searchesOfPage("1"), firstPages + 1);
    ASSERT_NE(alert(), nullptr);
    EXPECT_EQ(alert()->title(), "该求职者已关闭简历");  // no title: the message takes its place
    EXPECT_EQ(nav->topViewController(), screen.get());
    ui::drive::tapAlertButton(alert()->buttonTitleAtIndex(0));
    settle();

    // Code 2 from the push: the publish suggestion, from type 12602 on yes.
    http.enqueue("POST", kInviteListPush, reply(R"({"code":2,"title":"发布职位","content":"请先发布职位"})"));
    invite(*screen, R"({"code":6})");
    waitFor(kInviteListPush, 2);
    // The first push already added one search, so the second is complete when the count passes
    // firstPages + 1.
    searchRunUntil([&] { return searchesOfPage("1") > firstPages + 1; });
    settle();
    ASSERT_NE(alert(), nullptr);
    EXPECT_EQ(alert()->message(), "请先发布职位");
    ASSERT_TRUE(ui::drive::tapAlertButton(fd::Bundle::main().localizedString("job_resume_detail_pushresume_publish")));
    settle();
    EXPECT_EQ(JobPublishEntry::calls(),
              (std::vector<std::string>{"fromType:12602", "loadPublishLimitedData"}));
    EXPECT_EQ(JobPublishEntry::lastScreen().lock(), screen);
}

TEST_F(SearchInviteTest, TheBannerShowsTheFreeCountAndAClosedBannerStaysHidden) {
    storeUserValue("Job_Detail_FreeInvite_NOFlag", "1");
    storeUserValue("Job_FreeInvite_number", "0");
    // With a count of 0 the banner is not created at all, which differs from being hidden.
    EXPECT_FALSE(open()->alertView);
    nav->popToRootViewController(false);
    settle();

    storeUserValue("Job_FreeInvite_number", "3");
    auto screen = open();
    ASSERT_TRUE(screen->alertView);
    EXPECT_EQ(screen->alertView->frame(), ui::Rect(0, 454, 320, 50));
    EXPECT_TRUE(ui::drive::isVisible(*screen->alertView));
    ASSERT_TRUE(screen->alertLabel->attributedText());
    EXPECT_EQ(screen->alertLabel->attributedText()->string(), "您今天还可免费邀请 3 位求职者");
    ui::Renderer::saveScreenshotIfRequested(*window, "search-invite-banner");
    EXPECT_GE(events("tjob_fjqzz_sjllb_bottom_show"), 1u);

    // Taps 25 from the right edge and at half the banner's height: x = 295, y = 64 + 454 + 25 =
    // 543. The 64 converts from the screen's view to the window.
    ASSERT_TRUE(ui::drive::tapAt(ui::Point(320 - 25, 64 + 454 + 25)));
    EXPECT_TRUE(screen->isCloseAlert);
    EXPECT_TRUE(screen->alertView->isHidden());
    EXPECT_EQ(events("tjob_fjqzz_sjllb_bottom_close_click"), 1u);

    http.enqueue("POST", kInviteListPush, reply(R"({"code":0,"leftnum":2})"));
    invite(*screen, R"({"code":6})");
    waitFor(kInviteListPush, 1);
    EXPECT_EQ(storedUserValue("Job_FreeInvite_number"), "2");
    EXPECT_NE(dynamic_cast<JobInviteSucceedViewController*>(nav->topViewController()), nullptr);
    nav->popViewController(false);
    settle();
    // The count is 2, which would justify a banner, but the user's closing it outlasts the push
    // and the return to the screen.
    EXPECT_TRUE(screen->alertView->isHidden());
}

TEST_F(SearchInviteTest, AGuestIsAskedToLogInBeforeAnything) {
    storeUserValue("Job_FreeInvite_number", "3");
    auto screen = open();
    int asked = 0;
    // Returning true makes the tap end at the gate. The hook counts just the calls that want the
    // user to be asked.
    JobLoginGate::hook() = [&asked](bool ask) {
        asked += ask ? 1 : 0;
        return true;
    };
    ASSERT_TRUE(ui::drive::tap(rowButton(*screen, 0)));
    settle();
    EXPECT_EQ(asked, 1);
    // The gate comes before the row is remembered, before a request and before the tap is
    // reported, so none of these may have happened.
    EXPECT_FALSE(screen->doneloadItemData);
    EXPECT_TRUE(searchSent(kInviteListJobs).empty());
    EXPECT_EQ(alert(), nullptr);
    EXPECT_EQ(events("tjob_fjqzz_sjllb_yqbutton_click"), 0u);
}
