/*
 * Runs the list for inviting several job seekers at once against a local resume service, from
 * ticking rows to the push request and the screen after it. open() shows a list with a given count
 * left, tick() works the check boxes, and settle() waits for answers and transitions. The count
 * left exists twice, in the list and in the peer, and a test that sends depends on both. The last
 * test needs no server and checks the texts of a row.
 */
#include "foundation/Clock.h"
#include "net/HttpTransport.h"
#include "net/ServiceHosts.h"
#include "foundation/RunLoop.h"
#include "foundation/Value.h"
#include "peers/http/server/HttpPeer.h"
#include "peers/http/resumes/ResumeDetailService.h"
#include "invitations/result/JobInviteSucceedListCell.h"
#include "invitations/result/JobInviteSucceedListViewController.h"
#include "invitations/result/JobInviteSucceedViewController.h"
#include "hub/support/UserValues.h"
#include "render/Renderer.h"
#include "storage/memory/IMMemMgr.h"
#include "ui/Button.h"
#include "ui/Driver.h"
#include "ui/Window.h"
#include "widgets/IMUIUtility.h"
#include "widgets/navigation/IMNavigationController.h"

#include "tests/support/DemoEmployer.h"
#include "tests/support/FreshHome.h"
#include "tests/support/SettlingFixture.h"
#include "tests/support/UsageReports.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

// The demo employer logged in with a ticket, the local web API's resume detail service.
class InviteSuccessListTest : public ::testing::Test, protected SettlingFixture {
protected:
    static constexpr int64_t kUid = 10000001;

    void SetUp() override {
        static int counter = 0;
        runningBefore() = HttpTransport::shared().runningCount();
        // The static counter gives each test a home directory of its own, so stored values such as
        // the invitation count do not carry over.
        home_ = freshTestHome("invitations", std::to_string(counter++));
        window = ui::drive::resetForTesting();
        IMUIUtility::resetForTesting();
        logInDemoEmployer(kUid);
        // The peer starts with three free invitations; the push test relies on it, sending two and
        // expecting one left.
        resumes = std::make_unique<peer::ResumeDetailService>(peer::ResumeDetailService::Options{3});
        resumes->install(http);
        ASSERT_GT(http.start(), 0);
        // The base URL is known only once the server has started, so the hosts are redirected
        // last.
        ServiceHosts::shared().pointAllAt(http.baseUrl());
    }
    void TearDown() override {
        // Open requests are settled while the server still runs; the home directory goes last,
        // after everything that might write to it has been reset.
        settle();
        settleTestUsageReports();
        IMUIUtility::resetForTesting();
        IMMemMgr::sharedInstance().resetForTesting();
        http.stop();
        fd::setClock(nullptr);
        std::filesystem::remove_all(home_);
    }

    void settle() {
        EXPECT_TRUE(requestsAnswered());
        ui::drive::advance(0.5);
    }

    // The list with `left` free invitations over a root screen, shown.
    std::shared_ptr<JobInviteSucceedListViewController> open(const char* seekers, int left) {
        nav = std::make_shared<IMNavigationController>(std::make_shared<IMBaseViewController>());
        window->setRootViewController(nav);
        ui::drive::advance(0.5);
        auto list = std::make_shared<JobInviteSucceedListViewController>();
        // The rows and the count are set before the push, so they are in place when the list
        // loads. The text must be valid JSON, as the parse result is not checked.
        list->setDataArray(*fd::parseJson(seekers));
        list->setRemainCount(left);
        nav->pushViewController(list, false);
        ui::drive::advance(0.5);
        return list;
    }

    // Taps the row's check box as a person would.
    void tick(JobInviteSucceedListViewController& list, int row) {
        // The box is looked up by its tag, which needs a laid-out row, hence the reload and the
        // settling first. A failed assertion leaves only this helper, and the test goes on.
        list.tableView->reloadData();
        ui::drive::settle();
        auto* box = dynamic_cast<ui::Button*>(list.tableView->viewWithTag(JobInviteSucceedListViewController::kCheckTagBase + row));
        ASSERT_TRUE(box) << row;
        list.cellSelectedBoxClickHandler(*box);
    }

    // Reads the details label alone; an empty text means that no hint is up or that it has no
    // details.
    static std::string hint() { return IMUIUtility::hintView() ? IMUIUtility::hintView()->detailsLabelText() : ""; }
    static std::vector<bool> ticks(const JobInviteSucceedListViewController& list) {
        std::vector<bool> out;
        for (const auto& m : list.resumes) out.push_back(m->isSelected);
        return out;
    }

    std::filesystem::path home_;
    std::shared_ptr<ui::Window> window;
    std::shared_ptr<IMNavigationController> nav;
    peer::HttpPeer http;
    std::unique_ptr<peer::ResumeDetailService> resumes;
};

namespace {
constexpr const char* kThreeSeekers =
    R"([{"uid":"501","rid":9001,"name":"甲","url":"http://r/1"},{"rid":9002,"name":"乙"},{"uid":"503","rid":9003,"name":"丙"}])";
}

// With two left, the third tick is refused at once: a hint appears and the row stays unticked.
// Unticking is still allowed and lowers the number on the button.
TEST_F(InviteSuccessListTest, TicksStopAtTheCountLeft) {
    auto list = open(kThreeSeekers, 2);
    EXPECT_EQ(list->title(), "免费邀请");
    EXPECT_EQ(list->bottomLab->text(), "可邀请：2人");
    tick(*list, 0);
    tick(*list, 1);
    EXPECT_EQ(list->inviteBtn->currentTitle(), "邀请（2）");
    tick(*list, 2);
    EXPECT_EQ(hint(), "您今日还可免费邀请2次，请最多选择2位求职者发送邀请！");
    EXPECT_EQ(ticks(*list), (std::vector<bool>{true, true, false}));
    // Lets the hint run out, so it does not cover the list in the screenshot.
    ui::drive::advance(3);
    ui::Renderer::saveScreenshotIfRequested(*window, "invite-success-list");
    tick(*list, 0);
    EXPECT_EQ(list->selectedCount, 1);
    EXPECT_EQ(list->inviteBtn->currentTitle(), "邀请（1）");
}

TEST_F(InviteSuccessListTest, SelectAllCountsTheTickedRows) {
    auto list = open(R"([{"rid":1},{"rid":2},{"rid":3,"ispush":1},{"rid":4},{"rid":5}])", 3);
    // Select-all skips the row with ispush 1 and does not stop at the count left: four rows are
    // ticked with three invitations. The limit is applied on sending, where 4 > 3 brings the hint
    // and no request.
    list->selAllBtnClicked();
    EXPECT_EQ(ticks(*list), (std::vector<bool>{true, true, false, true, true}));
    // Pushed rows keep their own tick, and the count is what is ticked.
    EXPECT_EQ(list->selectedCount, 4);
    EXPECT_EQ(list->inviteBtn->currentTitle(), "邀请（4）");
    list->inviteBtnClicked();
    EXPECT_EQ(hint(), "您今日还可免费邀请3次，请最多选择3位求职者发送邀请！");
    settle();
    EXPECT_TRUE(http.requestsTo("/doduzor/forwarding/batchpushresume").empty());

    tick(*list, 0);
    EXPECT_FALSE(list->selAllBtn->isSelected());
    tick(*list, 0);
    EXPECT_FALSE(list->selAllBtn->isSelected()) << "the pushed row is still unticked";
    // The button is off at this point, so the press ticks the rows again; the following press
    // clears them.
    list->selAllBtnClicked();
    EXPECT_EQ(list->selectedCount, 4);
    list->selAllBtnClicked();
    EXPECT_EQ(list->selectedCount, 0);
    EXPECT_EQ(list->inviteBtn->currentTitle(), "邀请");
}

TEST_F(InviteSuccessListTest, FreePushStoresWhatIsLeftAndShowsTheSentScreen) {
    auto list = open(kThreeSeekers, 3);
    // Nothing is ticked yet, so a hint is all that happens. That exactly one request is found
    // further down shows that this press sent none.
    list->inviteBtnClicked();
    EXPECT_EQ(hint(), "请至少选择一位求职者");
    tick(*list, 1);
    tick(*list, 2);
    list->inviteBtnClicked();
    settle();
    auto sent = http.requestsTo("/doduzor/forwarding/batchpushresume");
    ASSERT_EQ(sent.size(), 1u);
    auto form = sent[0].formPairs();
    auto value = [&](const std::string& key) {
        auto it = std::find_if(form.begin(), form.end(), [&](const auto& p) { return p.first == key; });
        return it == form.end() ? std::string("<none>") : it->second;
    };
    // A chosen row without a user id sends "0" in its place.
    EXPECT_EQ(value("ruid"), "0,503");
    // Keeps the order of the ruid list, so the two can be paired by position; that is why a
    // missing user id needs its placeholder.
    EXPECT_EQ(value("rid"), "9002,9003");
    // Three minus the two invited. The same number is stored for the user and handed to the sent
    // screen.
    EXPECT_EQ(storedUserValue("Job_FreeInvite_number"), "1");
    auto* top = dynamic_cast<JobInviteSucceedViewController*>(nav->topViewController());
    ASSERT_TRUE(top);
    EXPECT_EQ(top->remainCount, 1);
    EXPECT_EQ(nav->viewControllers().size(), 3u);

    // The peer has one invitation left now: two more are refused, and the list stays as it was.
    nav->popViewController(false);
    ui::drive::advance(0.5);
    tick(*list, 0);
    list->inviteBtnClicked();
    settle();
    EXPECT_EQ(nav->topViewController(), list.get());
    // Rows 1 and 2 kept their ticks from the first push, so row 0 makes three. A refused push
    // clears neither the ticks nor the stored number.
    EXPECT_EQ(list->selectedCount, 3);
    EXPECT_EQ(storedUserValue("Job_FreeInvite_number"), "1");
}

TEST_F(InviteSuccessListTest, RowsOpenOnlyWithResumeAndAddress) {
    // Each row lacks one half: the first has an address but resume id 0, the second a resume id
    // but no address. Neither may open.
    auto list = open(R"([{"rid":0,"url":"http://r/0","name":"甲"},{"rid":7,"name":"乙"}])", 2);
    list->didSelectRowAtIndexPath(*list->tableView, ui::IndexPath{0, 0});
    list->didSelectRowAtIndexPath(*list->tableView, ui::IndexPath{0, 1});
    ui::drive::advance(0.5);
    EXPECT_EQ(nav->topViewController(), list.get());
    list->findMoreBtnClicked();
    ui::drive::advance(0.5);
    // Finding more goes back to the root, from two screens to one.
    EXPECT_EQ(nav->viewControllers().size(), 1u);
}

TEST(InviteSuccessListRow, DetailsAndLatestPosition) {
    // Row 1 joins sex, age, education and experience with slashes. In row 2 there are no details,
    // so the latest position moves up to the first line, and "--" counts as not filled in. In row
    // 3 the sex 5 gives an empty part but keeps its slash, hence "/30".
    struct Case {
        const char* seeker;
        std::optional<std::string> first, second;
        std::string subtitle;
    } cases[] = {
        {R"({"name":"甲","sex":0,"age":28,"educational":"本科","experience":"3年","currentposition":"厨师","position":"面点师","date":"今天"})",
         "女/28/本科/3年", "最近职位：厨师", ""},
        {R"({"name":"乙","currentposition":"--"})", "最近职位：未填写", std::nullopt, ""},
        {R"({"name":"丙","sex":5,"age":30,"position":"司机"})", "/30", "最近职位：未填写", "司机"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.seeker);
        auto model = JobResumeModel::initWithDictionary(*fd::parseJson(c.seeker));
        auto record = JobInviteSucceedListCell::cellModelFor(*model);
        EXPECT_EQ(record->firstText, c.first);
        EXPECT_EQ(record->secondText, c.second);
        EXPECT_EQ(record->titleText, model->name);
        // An empty subtitle in the table means "not checked", not "must be empty".
        if (!c.subtitle.empty()) EXPECT_EQ(JobInviteSucceedListCell::subtitleFor(*model), c.subtitle);
    }
}
