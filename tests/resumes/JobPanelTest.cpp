/*
 * Exercises the job choice panel by itself: a dimmed layer with a card that lists the jobs and, as
 * the last row, one for publishing a new job. fillWithJobs() makes the rows and the selection,
 * showInView() puts the panel over a host view, and taps then end in onSubmit, in onPublish or in
 * closing. The helpers record both callbacks in an outcome object, so the tests read results there
 * and the selection from the panel. needLogin, when set, is asked before a row is taken.
 */
#include "tests/recruiting/RecruitingFixture.h"

#include "base/screen/ColorAdditions.h"
#include "foundation/Bundle.h"
#include "resumes/search/jobs/JobSearchJobListView.h"
#include "resumes/search/jobs/JobSearchJobModel.h"
#include "resumes/search/jobs/JobSearchJobTableViewCell.h"
#include "render/Renderer.h"
#include "ui/Button.h"
#include "ui/ImageView.h"
#include "ui/Label.h"

namespace {
// The ids come both as numbers and as text, and the third job has no jobtype; the rows must cope
// with each form.
const char* const kInviteThreeJobs =
    R"([{"jobname": "服务员", "jobid": 11, "jobtype": 1}, {"jobname": "收银员", "jobid": "12", "jobtype": 2},
        {"jobname": "厨师", "jobid": 13}])";

// The panel's callbacks write here by reference, so it must outlive the panel. An empty entry in
// submitted is a confirm that carried no job.
struct InvitePanelOutcome {
    std::vector<std::optional<int64_t>> submitted;
    int publishes = 0;
};

// The panel over a content area of 320 x 504 under the navigation bar, as on the screens.
std::shared_ptr<ui::View> invitePanelHost(ui::Window& window) {
    auto host = ui::make<ui::View>(ui::Rect(0, 64, 320, 504));
    window.addSubview(host);
    return host;
}

std::shared_ptr<JobSearchJobListView> invitePanel(InvitePanelOutcome& outcome, int64_t selectedIndex = 0) {
    auto panel = JobSearchJobListView::create({selectedIndex, true});
    panel->onSubmit = [&outcome](std::optional<int64_t> jobid) { outcome.submitted.push_back(jobid); };
    panel->onPublish = [&outcome] { ++outcome.publishes; };
    return panel;
}

JobSearchJobTableViewCell* invitePanelRow(JobSearchJobListView& panel, int row) {
    return dynamic_cast<JobSearchJobTableViewCell*>(panel.jobListView->cellForRowAtIndexPath({0, row}));
}
}  // namespace

using JobChoiceTest = RecruitingTest;

TEST_F(JobChoiceTest, RowsFromJobDictionaries) {
    auto row = JobSearchJobModel::initWithDictionary(fd::Value::parse(R"({"jobname": "厨师", "jobid": "13"})"));
    EXPECT_EQ(row->jobname, "厨师");
    EXPECT_EQ(row->jobid, 13);
    EXPECT_FALSE(row->jobtype.has_value());
    // A row made without a dictionary is neither selected nor selectable, as the publishing row
    // needs.
    auto publish = std::make_shared<JobSearchJobModel>();
    EXPECT_FALSE(publish->isSelected);
    EXPECT_FALSE(publish->isCanSelected);
}

TEST_F(JobChoiceTest, ThreeJobsMakeFourRowsOnA260PointCardWithTheFirstChosen) {
    InvitePanelOutcome outcome;
    auto host = invitePanelHost(*window);
    auto panel = invitePanel(outcome);
    panel->fillWithJobs(fd::Value::parse(kInviteThreeJobs));
    panel->showInView(*host);
    panel->jobListView->reloadData();
    ui::drive::settle();

    ASSERT_EQ(panel->jobListData.size(), 4u);
    EXPECT_EQ(panel->selectedIndex, 0);
    EXPECT_EQ(panel->frame(), ui::Rect(0, 0, 320, 504));
    // Four rows of 40 are 160, and 50 each for title and button make 260. The card, 256 wide, is
    // centred at (320 - 256) / 2 = 32 and starts at (440 - 260) / 2 = 90.
    EXPECT_EQ(panel->cardView->frame(), ui::Rect(32, 90, 256, 260));
    EXPECT_EQ(panel->jobListView->frame(), ui::Rect(0, 50, 256, 160));
    EXPECT_EQ(panel->submitButton->frame(), ui::Rect(0, 210, 256, 50));
    EXPECT_EQ(panel->titleLine->frame(), ui::Rect(0, 49.5, 256, 0.5));
    EXPECT_TRUE(ui::drive::isVisible(*ui::drive::findByText(*panel, JobSearchJobListView::kTitle)));
    EXPECT_EQ(panel->submitButton->currentTitle(), fd::Bundle::main().localizedString("Confirm"));

    struct Expected {
        const char* name;
        bool markShown, marked;
    };
    // Kept in a named string because the table below holds only its c_str() pointer.
    const std::string publishName = fd::Bundle::main().localizedString("job_resume_detail_pushresume_publishnew");
    const Expected rows[] = {{"服务员", true, true}, {"收银员", true, false}, {"厨师", true, false},
                             {publishName.c_str(), false, false}};
    for (int i = 0; i < 4; ++i) {
        auto* cell = invitePanelRow(*panel, i);
        ASSERT_NE(cell, nullptr) << i;
        EXPECT_EQ(cell->nameLabel->text(), rows[i].name) << i;
        EXPECT_EQ(!cell->radioView->isHidden(), rows[i].markShown) << i;
        EXPECT_EQ(cell->radioView->image(), ui::Image::named(rows[i].marked ? "job_icon_checked" : "job_icon_check"))
            << i;
        EXPECT_EQ(cell->radioView->frame(), ui::Rect(32, 0, 40, 40)) << i;
        EXPECT_EQ(cell->lineView->frame().y(), 39.5) << i;
    }
    EXPECT_EQ(invitePanelRow(*panel, 0)->nameLabel->textColor(), ColorAdditions::imDarkGrayColor());
    EXPECT_EQ(invitePanelRow(*panel, 3)->nameLabel->textColor(), ColorAdditions::imQvOrangeColor());
    ui::Renderer::saveScreenshotIfRequested(*window, "job-choice-panel");

    // Another job moves the mark; confirm sends it and closes.
    ASSERT_TRUE(ui::drive::selectRow(*panel->jobListView, {0, 1}));
    EXPECT_EQ(panel->selectedIndex, 1);
    EXPECT_FALSE(panel->jobListData[0]->isSelected);
    EXPECT_TRUE(panel->jobListData[1]->isSelected);
    EXPECT_EQ(invitePanelRow(*panel, 1)->radioView->image(), ui::Image::named("job_icon_checked"));
    ASSERT_TRUE(ui::drive::tap(*panel->submitButton));
    // The second job's id came as the text "12" and is sent as the number 12.
    EXPECT_EQ(outcome.submitted, (std::vector<std::optional<int64_t>>{12}));
    EXPECT_TRUE(panel->isHidden());
}

TEST_F(JobChoiceTest, ThePublishingRowAndRefilling) {
    InvitePanelOutcome outcome;
    auto host = invitePanelHost(*window);
    auto panel = invitePanel(outcome);
    panel->fillWithJobs(fd::Value::parse(kInviteThreeJobs));
    panel->showInView(*host);
    panel->jobListView->reloadData();
    ui::drive::settle();

    ASSERT_TRUE(ui::drive::selectRow(*panel->jobListView, {0, 3}));
    EXPECT_EQ(outcome.publishes, 1);
    EXPECT_TRUE(panel->isHidden());
    // The index goes to 3 while the first job keeps its mark; the next filling chooses row 0
    // again.
    EXPECT_EQ(panel->selectedIndex, 3);
    EXPECT_TRUE(panel->jobListData[0]->isSelected);

    // Card heights follow the rows; a filling with a job chooses the first again.
    for (auto [jobs, height] : {std::pair{R"([{"jobname": "a", "jobid": 1}])", 180.0},
                                std::pair{R"([{"jobid": 1}, {"jobid": 2}, {"jobid": 3}, {"jobid": 4}, {"jobid": 5}])",
                                          340.0}}) {
        panel->fillWithJobs(fd::Value::parse(jobs));
        panel->showInView(*host);
        EXPECT_FALSE(panel->isHidden());
        EXPECT_EQ(panel->selectedIndex, 0);
        // One job makes 2 rows, 2 x 40 + 100 = 180 and y 130; five jobs make 6 rows, 6 x 40 + 100
        // = 340 and y 50.
        EXPECT_EQ(panel->cardView->frame().height(), height);
        EXPECT_EQ(panel->cardView->frame().y(), (440 - height) / 2);
    }
    EXPECT_EQ(host->subviews().size(), 1u);  // one panel, kept
}

TEST_F(JobChoiceTest, WithNoJobsConfirmFollowsTheRowChosenBefore) {
    // The search screen starts on row 0: the publishing row alone is sent without a job.
    // The job list bar starts on none: confirm does nothing.
    for (auto [start, sent] : {std::pair{int64_t(0), 1u}, std::pair{int64_t(-1), 0u}}) {
        // A start of 0 already points at the lone publishing row, which has no job id, so confirm
        // submits an empty optional; -1 points at no row.
        InvitePanelOutcome outcome;
        auto host = invitePanelHost(*window);
        auto panel = invitePanel(outcome, start);
        panel->fillWithJobs(fd::Value::parse("[]"));
        panel->showInView(*host);
        panel->jobListView->reloadData();
        ui::drive::settle();
        EXPECT_EQ(panel->jobListData.size(), 1u);
        EXPECT_EQ(panel->cardView->frame().height(), 140);
        ASSERT_TRUE(ui::drive::tap(*panel->submitButton));
        ASSERT_EQ(outcome.submitted.size(), sent) << start;
        if (sent) {
            EXPECT_FALSE(outcome.submitted[0].has_value());
        }
        EXPECT_EQ(panel->isHidden(), sent == 1) << start;
        // Otherwise this host would stay in the window with its panel during the next pass.
        host->removeFromSuperview();
    }
}

TEST_F(JobChoiceTest, TheDimmedLayerClosesTheCardDoesNotAndAGuestIsAskedFirst) {
    InvitePanelOutcome outcome;
    auto host = invitePanelHost(*window);
    auto panel = invitePanel(outcome);
    int asked = 0;
    bool guest = true;
    // Both variables are captured by reference, so setting guest to false later changes the answer
    // for the same panel.
    panel->needLogin = [&] {
        ++asked;
        return guest;
    };
    panel->fillWithJobs(fd::Value::parse(kInviteThreeJobs));
    panel->showInView(*host);
    panel->jobListView->reloadData();
    ui::drive::settle();

    ASSERT_TRUE(ui::drive::selectRow(*panel->jobListView, {0, 2}));
    // A true answer stops the choice: row 0 stays chosen.
    EXPECT_EQ(asked, 1);
    EXPECT_EQ(panel->selectedIndex, 0);
    guest = false;
    ASSERT_TRUE(ui::drive::selectRow(*panel->jobListView, {0, 2}));
    EXPECT_EQ(panel->selectedIndex, 2);

    // The card spans y 64 + 90 = 154 to 414 in the window, so 179 lies inside it and 84, tapped
    // next, on the dimmed layer above.
    ASSERT_TRUE(ui::drive::tapAt(ui::Point(160, 64 + 90 + 25)));  // the card's title
    EXPECT_FALSE(panel->isHidden());
    ASSERT_TRUE(ui::drive::tapAt(ui::Point(160, 64 + 20)));  // above the card
    EXPECT_TRUE(panel->isHidden());
    EXPECT_TRUE(outcome.submitted.empty());
    EXPECT_EQ(outcome.publishes, 0);
}
