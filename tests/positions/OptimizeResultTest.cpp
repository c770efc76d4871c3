/*
 * Shows the optimisation result screen in a test window and checks its banner, its foldable
 * sections and its way back. open() builds a stack of root, course screen and result, advancing
 * the driver after each step so that transitions finish. rows() then reads the list through the
 * screen's own table methods, while taps and rendered pixels check what a user would meet. The way
 * back depends on the root identifying itself as the manager, so open() can also build a stack
 * without it.
 */
#include "foundation/Clock.h"
#include "positions/optimize/complete/ExpandTableViewHead.h"
#include "positions/optimize/complete/JobControllerIdentity.h"
#include "positions/optimize/complete/JobOptimizeCompleteView.h"
#include "positions/optimize/complete/JobOptimizeCompleteViewCell.h"
#include "positions/optimize/complete/JobOptimizeCompleteViewController.h"
#include "positions/optimize/views/JobOptimizeButton.h"
#include "positions/optimize/views/JobOptimizeTitleItemView.h"
#include "render/Renderer.h"
#include "ui/Driver.h"
#include "ui/Label.h"
#include "ui/Window.h"
#include "widgets/layout/HBox.h"
#include "widgets/layout/VBox.h"
#include "widgets/navigation/IMNavigationController.h"

#include <gtest/gtest.h>

namespace {

// The manager tab as the result screen finds it.
class ResultManagerScreen : public IMBaseViewController, public JobControllerIdentity {
public:
    // Going back looks for this id in the stack. A plain IMBaseViewController as root does not
    // carry it, which is how the case without a manager is set up.
    std::string controllerId() const override { return "JobMainMgrViewController"; }
};

// A head of n positions as the course builds it.
std::shared_ptr<JobOptimizeCompleteViewCellData> resultHead(int n) {
    // The title and count carry the full n, but at most ten rows are added: for 12 the title says
    // 12 and there are 10 rows. The limit is applied here in the data, so the test shows that the
    // screen lists the rows it is given.
    auto head = std::make_shared<JobOptimizeCompleteViewCellData>();
    head->expand = true;
    head->title = "刷新" + std::to_string(n) + "个职位";
    head->positionCount = std::to_string(n);
    for (int i = 0; i < std::min(n, 10); ++i) {
        auto row = std::make_shared<JobOptimizeCompleteViewCellData>();
        row->title = "职位" + std::to_string(i + 1);
        row->complete = true;
        head->optimizeItems.push_back(row);
    }
    return head;
}

}  // namespace

class OptimizeResultTest : public ::testing::Test {
protected:
    void SetUp() override { window = ui::drive::resetForTesting(); }
    // Drops any clock set during a test, so that it does not stay in force for the next one.
    void TearDown() override { fd::setClock(nullptr); }

    // The manager at the root, a course screen over it, then the result pushed over both.
    std::shared_ptr<JobOptimizeCompleteViewController> open(bool succeeded, JobOptimizeCompleteViewController::Heads heads,
                                                             bool withManager = true) {
        // Each call builds a new stack and replaces both `nav` and the window's root, so a test
        // may call open() more than once; `nav` then refers to the latest stack.
        std::shared_ptr<IMBaseViewController> root = withManager ? std::make_shared<ResultManagerScreen>()
                                                                 : std::make_shared<IMBaseViewController>();
        nav = std::make_shared<IMNavigationController>(root);
        window->setRootViewController(nav);
        ui::drive::advance(0.5);
        nav->pushViewController(std::make_shared<IMBaseViewController>(), false);
        ui::drive::advance(0.5);
        auto result = std::make_shared<JobOptimizeCompleteViewController>();
        // State and heads are set before the push, so they are in place when the screen appears.
        // With no heads, setDataSource() is not called at all, so the screen has to cope with
        // never having been given data.
        result->setState(succeeded);
        if (!heads.empty()) result->setDataSource(std::move(heads));
        nav->pushViewController(result, false);
        ui::drive::advance(0.5);
        return result;
    }
    static std::vector<std::string> rows(JobOptimizeCompleteViewController& screen) {
        std::vector<std::string> out;
        // Asks the screen for the cell of every index path instead of searching the visible views,
        // so rows outside the visible area are listed too. A folded section adds nothing.
        auto table = screen.completeView();
        for (int s = 0; s < table->numberOfSections(); ++s)
            for (int r = 0; r < table->numberOfRowsInSection(s); ++r) {
                auto cell = std::dynamic_pointer_cast<JobOptimizeCompleteViewCell>(
                    screen.cellForRowAtIndexPath(*table, ui::IndexPath{s, r}));
                out.push_back(cell->titleText() + (cell->complete() ? " ✓" : ""));
            }
        return out;
    }

    std::shared_ptr<ui::Window> window;
    std::shared_ptr<IMNavigationController> nav;
};

// The head speaks of 12 positions while ten rows are listed, so the title's number comes from the
// data and not from the row count.
TEST_F(OptimizeResultTest, ASuccessShowsTheBannerTheRemarkAndTheFirstTenPositions) {
    auto screen = open(true, {resultHead(12)});
    auto table = screen->completeView();
    auto& banner = *table->optimizeView();
    EXPECT_EQ(screen->title(), "一键优化");
    EXPECT_EQ(banner.titleText(), "优化完成！");
    EXPECT_EQ(banner.messageItemView()->titleText() + banner.messageItemView()->countText(), "持续优化，招聘效果最多提升120％");
    EXPECT_TRUE(banner.showMessage());
    EXPECT_FALSE(banner.showCustomOptimizeButton());
    EXPECT_EQ(banner.optimizeButton()->buttonState(), 4u);
    EXPECT_TRUE(table->showRemarkLabelBox());
    EXPECT_EQ(table->remarkLabel->text(), "已经成功帮您优化以下项目：");
    EXPECT_EQ(table->footRemarkLabel->text(), "升级为VIP用户获得更多优化特权！");
    EXPECT_DOUBLE_EQ(table->tableHeaderView()->frame().height(), 130 + 36);

    const auto shown = rows(*screen);
    ASSERT_EQ(shown.size(), 10u);
    EXPECT_EQ(shown.front(), "职位1 ✓");
    EXPECT_EQ(shown.back(), "职位10 ✓");

    // Only the count of the head's title is orange.
    auto head = std::dynamic_pointer_cast<ExpandTableViewHead>(screen->viewForHeaderInSection(*table, 0));
    ASSERT_TRUE(head);
    const auto text = head->titleLabel->attributedText();
    ASSERT_TRUE(text);
    EXPECT_EQ(text->string(), "刷新12个职位");
    // Collects the characters whose colour has almost no blue; those without a colour of their own
    // are skipped. In "刷新12个职位" the digits stand at 2 and 3. The index counts characters, as the
    // two before them would take six bytes in UTF-8.
    std::vector<size_t> orange;
    for (size_t i = 0; i < text->length(); ++i) {
        const auto colour = text->attributesAt(i).foreground;
        if (colour && colour->b < 0.1) orange.push_back(i);
    }
    EXPECT_EQ(orange, (std::vector<size_t>{2, 3}));
    ui::Renderer::saveScreenshotIfRequested(*window, "optimize-result");
}

// A tap flips `expand` in the shared data, and the section then reports no rows while its head
// stays. A second tap brings the three rows back.
TEST_F(OptimizeResultTest, TappingTheHeadFoldsAndUnfoldsItsSection) {
    auto screen = open(true, {resultHead(3)});
    auto table = screen->completeView();
    ui::drive::settle();
    auto heads = ui::drive::findAll<ExpandTableViewHead>(*table);
    ASSERT_EQ(heads.size(), 1u);
    EXPECT_TRUE(ui::drive::tap(*heads[0]));
    EXPECT_FALSE(screen->dataSource()[0]->expand);
    EXPECT_EQ(table->numberOfRowsInSection(0), 0);
    ui::drive::settle();
    // Searched again after settling, because the table may have replaced the head view when it
    // updated.
    heads = ui::drive::findAll<ExpandTableViewHead>(*table);
    ASSERT_EQ(heads.size(), 1u);
    // Folded: a line along the bottom edge.
    auto shot = ui::Renderer::render(*heads[0], 2);
    // At scale 2 this pixel lies 20 points across and 39.5 points down. Folded, the line makes it
    // darker than near-white; unfolded, the same pixel is above 0.95 again.
    auto bottom = shot->pixel(40, 79);
    ASSERT_TRUE(bottom);
    EXPECT_LT(bottom->r, 0.95);
    EXPECT_TRUE(ui::drive::tap(*heads[0]));
    EXPECT_EQ(table->numberOfRowsInSection(0), 3);
    ui::drive::settle();
    heads = ui::drive::findAll<ExpandTableViewHead>(*table);
    ASSERT_EQ(heads.size(), 1u);
    shot = ui::Renderer::render(*heads[0], 2);
    EXPECT_GT(shot->pixel(40, 79)->r, 0.95);
}

TEST_F(OptimizeResultTest, TheFailedFormAndTheEmptySuccessKeepTheRemarksRoom) {
    auto failed = open(false, {});
    auto table = failed->completeView();
    EXPECT_EQ(table->optimizeView()->titleText(), "亲，再次检测一下吧！");
    EXPECT_FALSE(table->showRemarkLabelBox());
    EXPECT_FALSE(table->optimizeView()->showMessage());
    EXPECT_EQ(table->optimizeView()->optimizeButton()->buttonState(), 4u);
    // The same 130 + 36 as after a success: hiding the remark does not make the header shorter.
    EXPECT_DOUBLE_EQ(table->tableHeaderView()->frame().height(), 166);
    EXPECT_EQ(table->numberOfSections(), 0);
    ui::Renderer::saveScreenshotIfRequested(*window, "optimize-result-failed");

    // Success without heads differs from the failed form: the remark shows and the banner reports
    // completion, though there are no sections.
    auto empty = open(true, {});
    EXPECT_TRUE(empty->completeView()->showRemarkLabelBox());
    EXPECT_EQ(empty->completeView()->numberOfSections(), 0);
    EXPECT_EQ(empty->completeView()->optimizeView()->titleText(), "优化完成！");
}

TEST_F(OptimizeResultTest, BackAndTheBannerButtonReturnToTheManagerPastTheCourse) {
    // The stack is built anew on each pass, because going back has emptied it down to the root.
    for (bool viaBanner : {false, true}) {
        auto screen = open(true, {resultHead(2)});
        if (viaBanner) EXPECT_TRUE(ui::drive::tap(*screen->completeView()->optimizeView()->optimizeButton()));
        else screen->backAction();
        ui::drive::advance(0.5);
        // From three screens to one: the course screen is removed along with the result, not just
        // the top screen.
        ASSERT_EQ(nav->viewControllers().size(), 1u) << viaBanner;
        EXPECT_TRUE(dynamic_cast<ResultManagerScreen*>(nav->topViewController())) << viaBanner;
    }
    // Without the manager in the stack nothing happens.
    auto lost = open(true, {}, false);
    lost->backAction();
    ui::drive::advance(0.5);
    // Root, course and result are all still there, so going back does not fall back to popping a
    // single screen.
    EXPECT_EQ(nav->viewControllers().size(), 3u);
}
