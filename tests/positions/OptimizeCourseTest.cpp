/*
 * Drives the course screen through a fake peer and a hand-advanced clock, from the first batch
 * request to the result screen. The course gets its rows and the shared model before it is pushed;
 * from then on each successful reply ticks a row and sends the next, while a separate count-up
 * decides when the result may replace the course. The tests therefore answer the requests first
 * and move the clock afterwards, in small steps on both sides of a deadline. Smaller tests check
 * how the next row is found, how sections are built, and the layout of the cell and list.
 */
#include "tests/positions/PositionsFixture.h"

#include "peers/http/publishing/OptimizeService.h"
#include "positions/optimize/complete/JobControllerIdentity.h"
#include "positions/optimize/complete/JobOptimizeCompleteView.h"
#include "positions/optimize/complete/JobOptimizeCompleteViewController.h"
#include "positions/optimize/course/JobOptimizeCourseView.h"
#include "positions/optimize/course/JobOptimizeCourseViewCell.h"
#include "positions/optimize/course/JobOptimizeCourseViewController.h"
#include "positions/optimize/views/JobOptimizeView.h"
#include "positions/optimize/views/OptimizationAnimationView.h"
#include "positions/optimize/views/TextAnimationView.h"
#include "render/Renderer.h"
#include "ui/Button.h"
#include "ui/ImageView.h"
#include "ui/Label.h"

namespace {

// The manager tab as the course and the result screen find it.
class CourseManagerScreen : public IMBaseViewController, public JobControllerIdentity {
public:
    std::string controllerId() const override { return "JobMainMgrViewController"; }
};

// The course, noting at each reply how many batch requests the peer had seen and whether the
// next one went out while it was handled.
class RecordingCourse : public JobOptimizeCourseViewController {
public:
    // Must be set before the first reply arrives, because calling an empty std::function throws;
    // open() sets it before the push.
    std::function<size_t()> sentSoFar;
    std::vector<std::string> replies;
    void requestOnSuccess(const std::shared_ptr<JobOptimizeCourseViewCellData>& row) override {
        // Read before the base handler runs, since that handler sends the next row's request. Read
        // afterwards, the first reply would be noted as "1 after 2 sent".
        const size_t before = sentSoFar();
        JobOptimizeCourseViewController::requestOnSuccess(row);
        replies.push_back(row->type + " after " + std::to_string(before) + " sent");
    }
    void requestOnFailure(const std::string& message) override {
        replies.push_back("failure after " + std::to_string(sentSoFar()) + " sent");
        JobOptimizeCourseViewController::requestOnFailure(message);
    }
};

std::shared_ptr<JobOptimizeCourseViewCellData> courseRow(const std::string& type, const std::string& title) {
    auto row = std::make_shared<JobOptimizeCourseViewCellData>();
    row->type = type;
    row->titleText = title;
    // The positions come from the same peer that answers the batch, so the ids expected in the
    // requests, such as 30101, are its own defaults for the kind.
    for (const auto& item : peer::OptimizeService::defaultItems(type))
        row->optimizeItems.push_back(
            std::make_shared<JobOptimizePositionDataModel>(JobOptimizePositionDataModel{item.id, item.title}));
    return row;
}

// A VIP's three kinds as the manager tab hands them over: 12 refresh, 2 premium, 1 extension.
JobOptimizeCourseViewController::Rows vipRows() {
    return {courseRow("1", "职位刷新..."), courseRow("2", "精品设置..."), courseRow("3", "精品延期...")};
}

}  // namespace

// Holds the pieces that outlive a single screen: the peer, the shared model and the navigation
// stack. Each test works on the stack that open() leaves behind.
class OptimizeCourseTest : public PositionsTest {
protected:
    void SetUp() override {
        PositionsTest::SetUp();
        service.install(http);
        // The starting state differs from kOptimized, so a successful course shows up as a change,
        // and an unsuccessful or abandoned one as this same value.
        model->setCurrentState(JobOptimizeGlobalDataModel::kChecked);
    }

    // The manager tab at the root of the manager's transparent stack, the course pushed over it
    // as the manager pushes it; the requests are not yet answered.
    std::shared_ptr<RecordingCourse> open(JobOptimizeCourseViewController::Rows rows) {
        manager = std::make_shared<CourseManagerScreen>();
        nav = std::make_shared<IMTransparentNavigationController>(manager);
        window->setRootViewController(nav);
        ui::drive::advance(0.1);
        auto course = std::make_shared<RecordingCourse>();
        course->sentSoFar = [this] { return http.requestsTo(peer::OptimizeService::kBatchPath).size(); };
        // Rows and model go in before the push, because the course sends its first request as soon
        // as it is opened.
        course->setDataSource(std::move(rows));
        course->setOptimizeGlobalDataModel(model);
        // The flag is raised just for the push and lowered again, so the manager tab itself does
        // not keep hiding its bottom bar.
        manager->hidesBottomBarWhenPushed = true;
        nav->pushTransparentViewController(course, true);
        manager->hidesBottomBarWhenPushed = false;
        return course;
    }

    // Reduces each batch request to its method and the two form fields of interest, in the order
    // formPairs() yields them, for example "POST ids=30201,30202 type=2". Other fields are left
    // out, so they cannot upset the comparison.
    std::vector<std::string> batches() const {
        std::vector<std::string> out;
        for (const auto& r : http.requestsTo(peer::OptimizeService::kBatchPath)) {
            std::string line = r.method;
            for (const auto& [k, v] : r.formPairs())
                if (k == "type" || k == "ids") line += " " + k + "=" + v;
            out.push_back(line);
        }
        return out;
    }
    // Asks the controller for each cell instead of looking up what the table has on screen, so a
    // row's tick can be read without scrolling to it.
    static std::vector<std::string> shownRows(JobOptimizeCourseViewController& course) {
        std::vector<std::string> out;
        auto& table = *course.tableView();
        for (int r = 0; r < table.numberOfRowsInSection(0); ++r) {
            auto cell = std::dynamic_pointer_cast<JobOptimizeCourseViewCell>(
                course.cellForRowAtIndexPath(table, ui::IndexPath{0, r}));
            out.push_back(cell->titleText() + (cell->complete() ? " ✓" : ""));
        }
        return out;
    }
    static std::string shown(JobOptimizeCourseViewController& course) {
        return course.animationView()->textAnimationView->shownText();
    }
    // Null while the course is still on top or the stack is empty, so callers assert it before
    // use.
    std::shared_ptr<JobOptimizeCompleteViewController> result() const {
        return std::dynamic_pointer_cast<JobOptimizeCompleteViewController>(
            nav->viewControllers().empty() ? nullptr : nav->viewControllers().back());
    }

    peer::OptimizeService service;
    std::shared_ptr<JobOptimizeGlobalDataModel> model = std::make_shared<JobOptimizeGlobalDataModel>();
    std::shared_ptr<CourseManagerScreen> manager;
    std::shared_ptr<IMTransparentNavigationController> nav;
};

TEST_F(OptimizeCourseTest, RowsAreSentOneAfterTheOtherThenTheResultShowsTheRefreshedPositions) {
    std::vector<std::string> states;
    // Registered before the course opens, so no change can slip by; the second argument is the new
    // state. SetUp's own change came earlier and is not recorded.
    model->observeCurrentState([&](uint64_t, uint64_t state) { states.push_back(std::to_string(state)); });
    auto course = open(vipRows());
    EXPECT_TRUE(nav->isNavigationBarHidden());
    // The first row is out at once, alone.
    EXPECT_EQ(HttpTransport::shared().runningCount() - runningBefore(), 1u);
    requestsAnswered();

    // Each row went out only once the one before it had come back.
    EXPECT_EQ(course->replies, (std::vector<std::string>{"1 after 1 sent", "2 after 2 sent", "3 after 3 sent"}));
    EXPECT_EQ(batches(), (std::vector<std::string>{
                             "POST ids=30101,30102,30103,30104,30105,30106,30107,30108,30109,30110,30111,30112 type=1",
                             "POST ids=30201,30202 type=2", "POST ids=30301 type=3"}));
    EXPECT_EQ(shownRows(*course), (std::vector<std::string>{"职位刷新... ✓", "精品设置... ✓", "精品延期... ✓"}));
    EXPECT_EQ(states, std::vector<std::string>{"4"});
    EXPECT_EQ(model->currentState(), JobOptimizeGlobalDataModel::kOptimized);

    // The requests are done well within the count-up, which still reaches 90 % first.
    ui::drive::advance(0.1);  // the count starts
    ui::drive::advance(1.5);
    // The count covers 90 % in 3 s, so 1.5 s gives 1.5 / 3 × 90 = 45. The sign is the full-width
    // ％; an ASCII % would not match.
    EXPECT_EQ(shown(*course), "45％");
    ui::Renderer::saveScreenshotIfRequested(*window, "optimize-course-midway");
    ui::drive::advance(1.55);  // 3.05 s into the count: 90 % reached, the last ten run
    EXPECT_NE(shown(*course), "100％");
    // The count is now at 3.05 + 0.3 = 3.35 s, enough for the last ten per cent to finish.
    ui::drive::advance(0.3);
    EXPECT_EQ(shown(*course), "100％");
    ui::Renderer::saveScreenshotIfRequested(*window, "optimize-course-outcome");
    // 3.35 + 0.65 = 4.00 s, just short of the 4.05 s at which the result is due; the next step
    // reaches 4.10 s.
    ui::drive::advance(0.65);  // 1.0 s after the count's 3 s: not yet
    EXPECT_EQ(nav->topViewController(), course.get());
    ui::drive::advance(0.1);  // past 1.05 s after it
    auto screen = result();
    ASSERT_TRUE(screen);
    EXPECT_TRUE(screen->state());
    EXPECT_TRUE(course->hidesBottomBarWhenPushed);
    // Three rows were sent but just the refresh kind makes a section, so one is left.
    ASSERT_EQ(screen->dataSource().size(), 1u);
    EXPECT_EQ(screen->dataSource()[0]->title, "刷新12个职位");
    EXPECT_EQ(screen->dataSource()[0]->positionCount, "12");
    EXPECT_TRUE(screen->dataSource()[0]->expand);
    ui::drive::advance(0.5);
    EXPECT_FALSE(nav->isNavigationBarHidden());
    auto& table = *screen->completeView();
    // The title and positionCount keep the full 12, while the listed positions stop at ten.
    ASSERT_EQ(table.numberOfRowsInSection(0), 10);
    EXPECT_EQ(screen->dataSource()[0]->optimizeItems.front()->title, "服务员");
    EXPECT_EQ(screen->dataSource()[0]->optimizeItems.back()->title, "保安");
    EXPECT_TRUE(screen->dataSource()[0]->optimizeItems.back()->complete);

    // Back to the tab, past the course; the state stays optimised.
    screen->backAction();
    ui::drive::advance(0.5);
    ASSERT_EQ(nav->viewControllers().size(), 1u);
    EXPECT_EQ(nav->topViewController(), manager.get());
    EXPECT_EQ(model->currentState(), JobOptimizeGlobalDataModel::kOptimized);
}

TEST_F(OptimizeCourseTest, AFailureOnTheSecondRowEndsTheCourseInTheFailedResult) {
    // Makes the peer refuse kind 2, so the first row succeeds and the course breaks off in the
    // middle.
    service.setBatchFailure("2", true);
    std::vector<std::string> states;
    model->observeCurrentState([&](uint64_t, uint64_t state) { states.push_back(std::to_string(state)); });
    auto course = open(vipRows());
    requestsAnswered();
    EXPECT_EQ(course->replies, (std::vector<std::string>{"1 after 1 sent", "failure after 2 sent"}));
    EXPECT_EQ(batches().size(), 2u);  // the third row is never sent
    // The first row keeps its tick: a later failure does not undo what has already been done.
    EXPECT_EQ(shownRows(*course), (std::vector<std::string>{"职位刷新... ✓", "精品设置...", "精品延期..."}));
    EXPECT_TRUE(states.empty());
    EXPECT_EQ(model->currentState(), JobOptimizeGlobalDataModel::kChecked);

    // The failed result is due at 3.0 + 0.75 = 3.75 s of the count. Leaving out the 0.1 s before
    // it starts, the checks fall at 3.05, 3.70 and 3.80 s.
    ui::drive::advance(0.1 + 3.0 + 0.05);
    EXPECT_EQ(shown(*course), "优化失败");
    ui::drive::advance(0.65);
    EXPECT_EQ(nav->topViewController(), course.get());
    ui::drive::advance(0.1);  // told at once, the result 0.75 s later
    auto screen = result();
    ASSERT_TRUE(screen);
    EXPECT_FALSE(screen->state());
    // Twelve positions were refreshed before the failure, yet the failed result lists no section
    // for them.
    EXPECT_TRUE(screen->dataSource().empty());
    ui::drive::advance(0.5);
    EXPECT_EQ(screen->completeView()->optimizeView()->titleText(), "亲，再次检测一下吧！");
    // Gives a possible retry the chance to go out; the number of requests must still be two.
    requestsAnswered();
    EXPECT_EQ(batches().size(), 2u);
}

TEST_F(OptimizeCourseTest, OnlyRefreshRowsGiveSectionsAndEachUpToTenPositions) {
    // Premium rows alone: the success banner without sections.
    auto course = open({courseRow("2", "精品设置..."), courseRow("3", "精品延期...")});
    requestsAnswered();
    // Start delay, count to 90 %, last ten per cent, then the wait: 4.1 s into the count, past the
    // 4.05 s at which the result is due.
    ui::drive::advance(0.1 + 3.0 + 0.3 + 0.8);
    auto screen = result();
    ASSERT_TRUE(screen);
    EXPECT_TRUE(screen->state());
    EXPECT_TRUE(screen->dataSource().empty());

    // The sections of stored rows, refresh kinds only.
    auto three = courseRow("0", "职位刷新...");
    auto twelve = courseRow("1", "职位刷新...");
    const auto sections = JobOptimizeCourseViewController::resultSections(
        {{"2", courseRow("2", "精品设置...")}, {"0", three}, {"1", twelve}, {"3", courseRow("3", "精品延期...")}});
    ASSERT_EQ(sections.size(), 2u);
    EXPECT_EQ(sections[0]->title, "刷新3个职位");
    EXPECT_EQ(sections[0]->optimizeItems.size(), 3u);
    EXPECT_EQ(sections[1]->title, "刷新12个职位");
    // Twelve positions are cut to ten here, while the title above still says 12; the section of
    // three is below the limit and stays whole.
    EXPECT_EQ(sections[1]->optimizeItems.size(), 10u);
}

// Null has two meanings: passed in, it asks for the first row; returned, it says there is nothing
// more to send. Rows are matched by pointer, so an equal copy is not found and also gives null.
TEST_F(OptimizeCourseTest, TheNextRowIsTheOneAfterTheSameObject) {
    JobOptimizeCourseViewController course;
    EXPECT_EQ(course.nextRow(nullptr), nullptr);
    auto rows = vipRows();
    course.setDataSource(rows);
    const auto stranger = courseRow("1", "职位刷新...");  // equal in value, not in the list
    const std::vector<std::pair<std::shared_ptr<JobOptimizeCourseViewCellData>, std::shared_ptr<JobOptimizeCourseViewCellData>>>
        cases = {{nullptr, rows[0]}, {rows[0], rows[1]}, {rows[1], rows[2]}, {rows[2], nullptr}, {stranger, nullptr}};
    for (size_t i = 0; i < cases.size(); ++i) EXPECT_EQ(course.nextRow(cases[i].first), cases[i].second) << i;
}

TEST_F(OptimizeCourseTest, BackLeavesAtOnceAndLateRepliesReachNoOne) {
    // The first row's reply is held until the screen has gone.
    auto held = peer::HttpReply::json(R"({"respCode":0,"respData":"{\"resultcode\":0,\"result\":[\"30101\"]}"})");
    held.hold = true;
    http.enqueue("POST", peer::OptimizeService::kBatchPath, held);
    std::weak_ptr<RecordingCourse> gone;
    {
        auto course = open(vipRows());
        gone = course;
        ui::drive::advance(0.5);
        // The clear bar: the title centred, the back button at the left.
        EXPECT_EQ(course->titleLabel()->text(), "一键优化");
        EXPECT_DOUBLE_EQ(course->titleLabel()->frame().midX(), 160);
        EXPECT_EQ(course->backButton()->frame(), ui::Rect(10, 0, 75, 44));
        EXPECT_EQ(course->backButton()->currentTitle(), "返回");
        EXPECT_EQ(course->headerBar()->frame(), ui::Rect(0, 20, 320, 44));
        // The table starts at the same y as the bar, not below it at 64.
        EXPECT_EQ(course->tableView()->frame().y(), 20);
        EXPECT_FALSE(course->tableView()->isScrollEnabled());
        EXPECT_DOUBLE_EQ(course->tableView()->tableHeaderView()->frame().height(), 180);
        EXPECT_TRUE(ui::drive::tap(*course->backButton()));
    }
    ui::drive::advance(0.5);
    EXPECT_EQ(nav->topViewController(), manager.get());
    EXPECT_FALSE(nav->isNavigationBarHidden());
    // Released after the pop, so the reply arrives when the screen has already gone.
    http.releaseHeld();
    requestsAnswered();
    // Five seconds outlast the whole count and the wait for the result, so a timer still running
    // would have pushed the result by now.
    ui::drive::advance(5);
    EXPECT_TRUE(gone.expired());
    EXPECT_EQ(batches().size(), 1u);
    EXPECT_EQ(model->currentState(), JobOptimizeGlobalDataModel::kChecked);
    EXPECT_EQ(nav->viewControllers().size(), 1u);
}

TEST_F(OptimizeCourseTest, ACellMakesItsTickOnceAndDropsIt) {
    auto cell = std::make_shared<JobOptimizeCourseViewCell>("c");
    cell->setFrame(ui::Rect(0, 0, 320, 44));
    cell->setTitleText("职位刷新...");
    EXPECT_FALSE(cell->completeImageView);
    cell->setComplete(true);
    // Keeps the image view itself, so the later checks compare identity: unticking takes it out of
    // its superview and ticking again puts the same object back.
    auto tick = cell->completeImageView;
    ASSERT_TRUE(tick);
    cell->setComplete(true);
    EXPECT_EQ(cell->completeImageView, tick);
    // The cell sits in no table here, so layout is called by hand. The tick lands 15 from the
    // right edge, x = 287, and centred, y = (44 - 18) / 2 = 13.
    cell->layoutSubviews();
    EXPECT_EQ(tick->frame(), ui::Rect(320 - 18 - 15, 13, 18, 18));
    EXPECT_EQ(cell->titleLabel->frame().x(), 15);
    cell->setComplete(false);
    EXPECT_FALSE(tick->superview());
    cell->setComplete(true);
    EXPECT_EQ(cell->completeImageView, tick);
    EXPECT_TRUE(tick->superview());
}

TEST_F(OptimizeCourseTest, TheCourseListPutsItsRemarkUnderTheBanner) {
    auto list = JobOptimizeCourseView::initWithFrame(ui::Rect(0, 0, 320, 480));
    window->addSubview(list);
    // Layout has to run before the label's height is read, as the header's expected height is
    // built from it: banner, gap of 10, label, gap of 10.
    ui::drive::settle();
    const double label = list->remarkLabel->frame().height();
    EXPECT_EQ(list->remarkLabel->text(), "优化项目：");
    EXPECT_EQ(list->remarkLabel->frame().origin, ui::Point(15, 130 + 10));
    EXPECT_DOUBLE_EQ(list->tableHeaderView()->frame().height(), 130 + 10 + label + 10);
    ASSERT_TRUE(list->tableFooterView());
    EXPECT_DOUBLE_EQ(list->tableFooterView()->frame().height(), 0);
}
