/*
 * Runs a paged list screen inside a navigation controller and checks how its pull-down header and
 * load-more footer follow requests and answers. A drag past an edge makes the base class raise its
 * loading flag and call the screen, which counts the request; the test then delivers a page with
 * pageArrived, which reloads the table, finishes both loads and adds or drops the footer.
 * Finishing is delayed, so the tests step the clock and look at the state on both sides of the
 * delay.
 */
#include "TempHome.h"
#include "WidgetTest.h"

#include "foundation/Clock.h"
#include "ui/NavigationController.h"
#include "ui/TableViewCell.h"
#include "widgets/refresh/IMBasePullToRefreshViewController.h"

namespace {

// A list screen as the app's list screens are built on the base.
class ListScreen : public IMBasePullToRefreshViewController, public ui::TableViewDataSource {
public:
    std::shared_ptr<ui::TableView> table;
    int rows = 20;
    double rowHeight = 44;
    int firstPageRequests = 0, nextPageRequests = 0;

    void viewDidLoad() override {
        IMBasePullToRefreshViewController::viewDidLoad();
        table = ui::make<ui::TableView>(view()->bounds(), ui::TableViewStyle::Plain);
        auto self = std::dynamic_pointer_cast<ListScreen>(shared_from_this());
        // These pointers share the screen's ownership count but point at its data source or
        // delegate part; shared_from_this needs the screen to be held by a shared_ptr already.
        table->dataSource = std::shared_ptr<ui::TableViewDataSource>(self, static_cast<ui::TableViewDataSource*>(this));
        table->setDelegate(std::shared_ptr<ui::TableViewDelegate>(self, static_cast<ui::TableViewDelegate*>(this)));
        view()->addSubview(table);
        table->reloadData();
        createRefreshTableHeader(*table);
    }
    int numberOfRowsInSection(ui::TableView&, int) override { return rows; }
    std::optional<double> heightForRowAtIndexPath(ui::TableView&, ui::IndexPath) override { return rowHeight; }
    std::shared_ptr<ui::TableViewCell> cellForRowAtIndexPath(ui::TableView& t, ui::IndexPath p) override {
        auto cell = t.dequeueReusableCellWithIdentifier("c");
        if (!cell) cell = ui::make<ui::TableViewCell>(ui::TableViewCellStyle::Default, "c");
        cell->textLabel().setText("候选人 " + std::to_string(p.row + 1));
        return cell;
    }
    void hyloRefreshTableHeaderDidTriggerRefresh(HyloRefreshTableHeaderView& v) override {
        // The base is called first, because its own handling of the trigger must still happen; the
        // override only adds the count.
        IMBasePullToRefreshViewController::hyloRefreshTableHeaderDidTriggerRefresh(v);
        ++firstPageRequests;
    }
    void hyloRefreshTableFooterDidTriggerRefresh(HyloRefreshTableFooterView& v) override {
        IMBasePullToRefreshViewController::hyloRefreshTableFooterDidTriggerRefresh(v);
        ++nextPageRequests;
    }
    // A page arrived: more pages exist when it was full.
    void pageArrived(int total, bool full) {
        // The count has to change before the reload, and the reload has to come before the footer
        // call, which places the footer by the content height: 40 rows of 44 put it at 1760.
        rows = total;
        table->reloadData();
        doneReloadingTableViewData(*table);
        doneMoreLoadingTableViewData(*table);
        if (full) setMoreLoadTableFooter(*table);
        else removeMoreLoadFooterView(*table);
    }
};

}  // namespace

class PullToRefreshListTest : public WidgetTest {
protected:
    void SetUp() override {
        WidgetTest::SetUp();
        // A root below the tested screen gives backAction something to return to.
        root = std::make_shared<IMBaseViewController>();
        nav = std::make_shared<ui::NavigationController>(root);
        window->setRootViewController(nav);
        screen = std::make_shared<ListScreen>();
        nav->pushViewController(screen, false);
        ui::drive::settle();
    }
    TempHome home;
    std::shared_ptr<IMBaseViewController> root;
    std::shared_ptr<ui::NavigationController> nav;
    std::shared_ptr<ListScreen> screen;
};

TEST_F(PullToRefreshListTest, PullRefreshesAndTheFinishComesATenthLater) {
    auto& header = *screen->refreshHeaderView;
    EXPECT_EQ(header.frame(), ui::Rect(0, -70, screen->view()->frame().width(), 70));
    EXPECT_EQ(header.superview(), screen->table.get());
    EXPECT_EQ(header.backgroundColor(), ui::Color::clear());
    EXPECT_NE(header.lastUpdatedLabel->text(), "");  // the base answers with the current time

    // The list follows the finger at half speed past its edge, so 140 points of drag move it 70,
    // beyond the 65 that trigger.
    ASSERT_TRUE(ui::drive::drag(*screen->table, {0, 140}));
    EXPECT_EQ(screen->firstPageRequests, 1);
    EXPECT_TRUE(screen->reloading);
    ui::drive::advance(0.5);
    screen->pageArrived(20, true);
    ASSERT_NE(screen->moreLoadFooterView, nullptr);
    EXPECT_TRUE(screen->reloading);
    ui::drive::advance(0.1);
    EXPECT_FALSE(screen->reloading);
    EXPECT_EQ(header.statusLabel->text(), "刷新完成");
    EXPECT_EQ(screen->table->contentOffset().y, -60);  // held open under the header until then
    // Covers the second for which the finished text stays and the 0.3 seconds of the return to
    // normal.
    ui::drive::advance(1.3);
    EXPECT_EQ(header.state(), HyloRefreshView::Normal);
    // The list is back in place: the header out of sight above it.
    EXPECT_EQ(screen->table->contentOffset().y, 0);
    EXPECT_EQ(screen->table->layer().presentationBounds().y(), 0);

    // Load more: the footer sits after the 20 rows.
    EXPECT_EQ(screen->moreLoadFooterView->frame().y(), 20 * 44);
    screen->table->setContentOffset({0, screen->table->maximumOffset().y});
    ASSERT_TRUE(ui::drive::drag(*screen->table, {0, -140}));
    EXPECT_EQ(screen->nextPageRequests, 1);
    EXPECT_TRUE(screen->moreLoading);
    EXPECT_EQ(screen->table->contentInset().bottom, 65);
    // Held weakly: the screen owns its footer and frees it once removed.
    std::weak_ptr<HyloRefreshTableFooterView> weakFooter = screen->moreLoadFooterView;
    auto* footer = screen->moreLoadFooterView.get();
    screen->pageArrived(40, true);  // the same footer moves below the grown content
    EXPECT_EQ(screen->moreLoadFooterView.get(), footer);
    EXPECT_EQ(footer->frame().y(), 40 * 44);
    EXPECT_EQ(ui::drive::findAll<HyloRefreshTableFooterView>(*screen->table).size(), 1u);
    ui::drive::advance(0.1);
    EXPECT_FALSE(screen->moreLoading);
    EXPECT_EQ(footer->state(), HyloRefreshView::Normal);
    EXPECT_EQ(screen->table->contentInset(), ui::EdgeInsets{});

    // A short last page removes the footer.
    screen->table->setContentInset(ui::EdgeInsets{0, 0, 65, 0});
    // The bottom inset of 65 is what a loading footer leaves; removal has to take it back along
    // with the view.
    screen->pageArrived(45, false);
    EXPECT_EQ(screen->moreLoadFooterView, nullptr);
    EXPECT_TRUE(ui::drive::findAll<HyloRefreshTableFooterView>(*screen->table).empty());
    EXPECT_TRUE(weakFooter.expired());
    EXPECT_EQ(screen->table->contentInset(), ui::EdgeInsets{});
}

TEST_F(PullToRefreshListTest, FinishingWithoutARunningRequestChangesNothing) {
    // No refresh is running, so the finish must not start; two seconds are more than the 0.1 + 1 +
    // 0.3 it would take.
    screen->doneReloadingTableViewData(*screen->table);
    ui::drive::advance(2);
    EXPECT_EQ(screen->refreshHeaderView->statusLabel->text(), "下拉刷新...");
    // Removing a footer that does not exist leaves the inset alone.
    screen->table->setContentInset(ui::EdgeInsets{5, 0, 5, 0});
    screen->removeMoreLoadFooterView(*screen->table);
    EXPECT_EQ(screen->table->contentInset(), (ui::EdgeInsets{5, 0, 5, 0}));
}

TEST_F(PullToRefreshListTest, FooterOfAShortListSitsAtTheFrameHeight) {
    screen->rows = 2;
    screen->table->reloadData();
    screen->setMoreLoadTableFooter(*screen->table);
    // Two rows fill 88 points, less than the frame, so the footer goes below the frame's height
    // and not right after the rows.
    EXPECT_EQ(screen->moreLoadFooterView->frame(),
              ui::Rect(0, screen->table->frame().height(), screen->table->frame().width(), 65));
    // Calling rfind with position 0 tests for a prefix; the time behind it depends on the clock
    // and is left out.
    EXPECT_EQ(screen->moreLoadFooterView->lastUpdatedLabel->text().rfind("最后加载: ", 0), 0u);
}

TEST_F(PullToRefreshListTest, TheFooterFollowsTheContentAsRowsAreMeasuredAgain) {
    // After a reload only rows near the view are measured again; the others keep their last
    // height until they come near, so the content height changes while the list scrolls.
    for (double height : {80.0, 30.0}) {
        // A height of 80 makes the content grow on measuring and 30 makes it shrink, so the footer
        // is checked in both directions.
        SCOPED_TRACE(height);
        screen->rowHeight = 44;
        screen->table->setContentOffset({0, 0});
        screen->pageArrived(0, true);  // no kept heights
        screen->pageArrived(200, true);
        auto& table = *screen->table;
        ASSERT_EQ(table.contentSize().height, 200 * 44);
        screen->rowHeight = height;
        screen->pageArrived(200, true);
        // A jump to the end brings new rows near the view, whose measuring moves the end again.
        // The loop repeats until the offset meets the maximum, with ten rounds as a bound against
        // running on.
        for (int i = 0; i < 10 && table.contentOffset().y != table.maximumOffset().y; ++i)
            table.setContentOffset({0, table.maximumOffset().y});
        // Without this check the footer test could pass on content that had not changed.
        EXPECT_NE(table.contentSize().height, 200 * 44) << "rows near the end were measured again";
        EXPECT_EQ(screen->moreLoadFooterView->frame().minY(), table.contentSize().height);
        EXPECT_EQ(screen->moreLoadFooterView->frame().height(), 65);
    }
}

TEST_F(PullToRefreshListTest, LeavingTheScreenFreesTheHeader) {
    ASSERT_TRUE(ui::drive::drag(*screen->table, {0, 140}));
    screen->pageArrived(20, true);
    // After 0.1 seconds the header is in its finishing second, so the screen is left with the
    // delayed step still waiting.
    ui::drive::advance(0.1);
    screen->backAction();
    EXPECT_TRUE(screen->refreshHeaderView->bFreed);
    ui::drive::advance(2);
    EXPECT_EQ(screen->table->contentInset().top, 60);  // the delayed finish was skipped
    EXPECT_EQ(nav->topViewController(), root.get());
}
