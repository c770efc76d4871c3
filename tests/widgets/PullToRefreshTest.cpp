/*
 * Checks the header and footer refresh views on a bare table, without the list screen base class.
 * The owner passes scroll and end-of-drag calls on to the views, which turn them into a state, a
 * highlight, a content inset and a trigger call back to the owner. While dragging, the state flips
 * between normal and pulling; release decides whether loading starts, and a separate finish call
 * ends it. Drags come from touch events, while exact offsets are set directly with a finger held
 * down, and the clock is stepped by hand.
 */
#include "TempHome.h"
#include "WidgetTest.h"

#include "foundation/DateFormatter.h"
#include "foundation/TimeZone.h"
#include "ui/TableView.h"
#include "ui/TableViewCell.h"
#include "widgets/refresh/HyloRefreshTableFooterView.h"
#include "widgets/refresh/HyloRefreshTableHeaderView.h"

namespace {

// A list owner as the list screens are: forwards the drag calls, answers the questions.
struct Owner : ui::TableViewDataSource,
               ui::TableViewDelegate,
               HyloRefreshTableHeaderDelegate,
               HyloRefreshTableFooterDelegate {
    int rows = 30;
    int headerTriggers = 0, footerTriggers = 0;
    bool loading = false;
    std::optional<double> lastUpdated;
    // Plain pointers to views the fixture owns, null until one is attached; the scroll calls check
    // them because the table exists, and can scroll, before the header and often without a footer.
    HyloRefreshTableHeaderView* header = nullptr;
    HyloRefreshTableFooterView* footer = nullptr;

    int numberOfRowsInSection(ui::TableView&, int) override { return rows; }
    std::shared_ptr<ui::TableViewCell> cellForRowAtIndexPath(ui::TableView& t, ui::IndexPath p) override {
        auto cell = t.dequeueReusableCellWithIdentifier("c");
        if (!cell) cell = ui::make<ui::TableViewCell>(ui::TableViewCellStyle::Default, "c");
        cell->textLabel().setText("第 " + std::to_string(p.row + 1) + " 行");
        return cell;
    }
    void scrollViewDidScroll(ui::ScrollView& s) override {
        if (header) header->hyloRefreshScrollViewDidScroll(s);
        if (footer) footer->hyloRefreshScrollViewDidScroll(s);
    }
    void scrollViewDidEndDraggingWillDecelerate(ui::ScrollView& s, bool) override {
        // The end of the drag is where a trigger is decided, so leaving this call out would stop
        // at the pulling state.
        if (header) header->hyloRefreshScrollViewDidEndDragging(s);
        if (footer) footer->hyloRefreshScrollViewDidEndDragging(s);
    }
    // Only counts. The loading answer stays false until a test sets it, so after a trigger the
    // view's own state is what marks loading.
    void hyloRefreshTableHeaderDidTriggerRefresh(HyloRefreshTableHeaderView&) override { ++headerTriggers; }
    bool hyloRefreshTableHeaderDataSourceIsLoading(HyloRefreshTableHeaderView&) override { return loading; }
    std::optional<double> hyloRefreshTableHeaderDataSourceLastUpdated(HyloRefreshTableHeaderView&) override {
        return lastUpdated;
    }
    void hyloRefreshTableFooterDidTriggerRefresh(HyloRefreshTableFooterView&) override { ++footerTriggers; }
    bool hyloRefreshTableFooterDataSourceIsLoading(HyloRefreshTableFooterView&) override { return loading; }
    std::optional<double> hyloRefreshTableFooterDataSourceLastUpdated(HyloRefreshTableFooterView&) override {
        return lastUpdated;
    }
};

}  // namespace

class PullToRefreshTest : public WidgetTest {
protected:
    void SetUp() override {
        WidgetTest::SetUp();
        // The zone is a process-wide setting. Fixing it makes formatted times independent of the
        // machine, and TearDown has to undo it for the tests that follow.
        fd::TimeZone::setDevice(fd::TimeZone::china());
        table = ui::make<ui::TableView>(ui::Rect(0, 64, 320, 400), ui::TableViewStyle::Plain);
        owner = std::make_shared<Owner>();
        table->dataSource = owner;
        table->setDelegate(owner);
        window->addSubview(table);
        table->reloadData();
        header = ui::make<HyloRefreshTableHeaderView>(ui::Rect(0, -70, 320, 70));
        header->setBackgroundColor(ui::Color::clear());
        header->delegate = owner;
        table->addSubview(header);
        owner->header = header.get();
        ui::drive::settle();
    }
    void TearDown() override {
        fd::TimeZone::setDevice(std::nullopt);
        WidgetTest::TearDown();
    }
    void addFooter() {
        // Below the rows or below the visible frame, whichever is lower: 30 rows give 1320, 3 rows
        // give 132 and so 400. The value is computed once, so rows must be set and reloaded before
        // this call.
        double y = std::max(table->contentSize().height, table->frame().height());
        footer = ui::make<HyloRefreshTableFooterView>(ui::Rect(0, y, 320, 65));
        footer->setBackgroundColor(ui::Color::clear());
        footer->delegate = owner;
        table->addSubview(footer);
        owner->footer = footer.get();
    }
    // Drags the list by the finger distance; past an edge the list follows at half speed.
    void pull(double fingerDistance) { ASSERT_TRUE(ui::drive::drag(*table, {0, fingerDistance})); }

    TempHome home;
    std::shared_ptr<ui::TableView> table;
    std::shared_ptr<Owner> owner;
    std::shared_ptr<HyloRefreshTableHeaderView> header;
    std::shared_ptr<HyloRefreshTableFooterView> footer;
};

TEST_F(PullToRefreshTest, HeaderGeometryAndStartingState) {
    EXPECT_EQ(header->statusLabel->frame(), ui::Rect(0, 22, 320, 20));
    EXPECT_EQ(header->lastUpdatedLabel->frame(), ui::Rect(0, 40, 320, 20));
    EXPECT_EQ(header->iconImageView->frame(), ui::Rect(50, 30, 30, 24));
    // The highlight starts with height 0 at y 24, the icon's height, and fills upwards from there.
    EXPECT_EQ(header->subImageView->frame(), ui::Rect(0, 24, 30, 0));
    EXPECT_EQ(header->activityView->frame(), ui::Rect(50, 32, 20, 20));
    EXPECT_EQ(header->statusLabel->text(), "下拉刷新...");
    EXPECT_EQ(header->state(), HyloRefreshView::Normal);
    EXPECT_EQ(header->statusLabel->font(), ui::Font::boldSystemFont(13));
    EXPECT_EQ(header->lastUpdatedLabel->font(), ui::Font::systemFont(12));
    // A flexible width: the labels follow the view.
    header->setFrame(ui::Rect(0, -70, 240, 70));
    header->layoutIfNeeded();
    EXPECT_EQ(header->statusLabel->frame(), ui::Rect(0, 22, 240, 20));
    EXPECT_EQ(header->lastUpdatedLabel->frame().width(), 240);
}

TEST_F(PullToRefreshTest, HeaderTriggersAtSixtyFivePointsNotBelow) {
    pull(129.8);  // the list moves 64.9
    EXPECT_EQ(owner->headerTriggers, 0);
    EXPECT_EQ(header->state(), HyloRefreshView::Normal);
    EXPECT_EQ(table->contentInset().top, 0);
    ui::drive::advance(0.5);

    // Released at exactly 65 the header triggers, although a drag held at 65 still reads as normal
    // in the next test.
    pull(130);  // exactly 65
    EXPECT_EQ(owner->headerTriggers, 1);
    EXPECT_EQ(header->state(), HyloRefreshView::Loading);
    EXPECT_EQ(header->statusLabel->text(), "数据加载中...");
    EXPECT_TRUE(header->iconImageView->isHidden());
    EXPECT_TRUE(header->activityView->isAnimating());
    EXPECT_EQ(table->contentInset().top, 60);
    ui::drive::advance(0.5);
    EXPECT_EQ(table->contentOffset().y, -60);  // the list rests with the header held open

    // Finishing: the finished text for 1 s, then 0.3 s back to normal.
    header->hyloRefreshScrollViewDataSourceDidFinishedLoading(*table);
    EXPECT_EQ(header->statusLabel->text(), "刷新完成");
    EXPECT_FALSE(header->activityView->isAnimating());
    // The inset drops when the second is over, at the start of the 0.3 seconds, but the state
    // turns normal only at their end.
    ui::drive::advance(0.99);
    EXPECT_EQ(header->state(), HyloRefreshView::Loading);
    ui::drive::advance(0.01);
    EXPECT_EQ(table->contentInset().top, 0);
    ui::drive::advance(0.3);
    EXPECT_EQ(header->state(), HyloRefreshView::Normal);
    EXPECT_EQ(header->statusLabel->text(), "下拉刷新...");
}

TEST_F(PullToRefreshTest, HeaderStatesWhileDraggingAndTheHighlight) {
    struct Case {
        double y;
        // Pulling needs more than 65 points, so -65 is still normal and -66 is not; going back to
        // -64 returns it to normal while the finger is down.
        int state;
        // The fill grows by 1.2 per point past 45 and stays within 0 and 24: 55 gives 10 * 1.2 =
        // 12, 64 gives 19 * 1.2 = 22.8, and 70 is held at 24.
        double highlight;
    };
    // Offsets set while a finger holds the list.
    const Case cases[] = {{-30, HyloRefreshView::Normal, 0},   {-45, HyloRefreshView::Normal, 0},
                          {-55, HyloRefreshView::Normal, 12},  {-65, HyloRefreshView::Normal, 24},
                          {-66, HyloRefreshView::Pulling, 24}, {-64, HyloRefreshView::Normal, 22.8},
                          {-70, HyloRefreshView::Pulling, 24}};
    // Hold the finger down so the scroll view counts as dragged.
    ui::Window* w = ui::drive::keyWindow();
    ui::Point p{160, 300};
    w->touchDown(p);
    // The 20-point move turns the touch into a drag, which the assertion confirms before the
    // offsets are set.
    w->touchMove({160, 320});
    ASSERT_TRUE(table->isDragging());
    for (const auto& c : cases) {
        table->setContentOffset({0, c.y});
        EXPECT_EQ(header->state(), c.state) << c.y;
        EXPECT_NEAR(header->subImageView->frame().height(), c.highlight, 1e-9) << c.y;
        EXPECT_NEAR(header->subImageView->frame().y(), 24 - c.highlight, 1e-9) << c.y;
    }
    EXPECT_EQ(header->statusLabel->text(), "松开刷新数据...");
    // A delegate that is loading keeps the state as it is.
    owner->loading = true;
    // At -20 the state would be normal, were the owner not answering that it is loading.
    table->setContentOffset({0, -20});
    EXPECT_EQ(header->state(), HyloRefreshView::Pulling);
    w->touchUp({160, 320});
    ui::drive::settle();
    EXPECT_EQ(owner->headerTriggers, 0);
}

TEST_F(PullToRefreshTest, LoadingHeaderFollowsTheDragWithinSixtyPoints) {
    pull(140);
    ASSERT_EQ(header->state(), HyloRefreshView::Loading);
    ui::drive::advance(0.5);
    // Pairs of offset and expected top inset. The inset is the pulled distance kept between 0 and
    // 60, so -30 gives 30, -80 gives 60, and 10, scrolled the other way, gives 0.
    const std::pair<double, double> cases[] = {{-80, 60}, {-60, 60}, {-30, 30}, {10, 0}};
    for (auto [y, inset] : cases) {
        table->setContentOffset({0, y});
        EXPECT_EQ(table->contentInset().top, inset) << y;
    }
    // Loading: a new pull does not trigger again.
    owner->loading = true;
    pull(160);
    EXPECT_EQ(owner->headerTriggers, 1);
}

TEST_F(PullToRefreshTest, FreedHeaderSkipsItsDelayedFinishAndExtFinishesAtOnce) {
    pull(140);
    header->hyloRefreshScrollViewDataSourceDidFinishedLoading(*table);
    // Set within the second of waiting, the flag makes the delayed step return without touching
    // the table, so inset and state stay as loading left them.
    header->bFreed = true;
    ui::drive::advance(2);
    EXPECT_EQ(table->contentInset().top, 60);
    EXPECT_EQ(header->state(), HyloRefreshView::Loading);

    header->bFreed = false;
    bool finished = false;
    // This variant skips the waiting second: the inset drops in the call itself and the callback
    // runs after the 0.3 second return.
    header->hyloRefreshScrollViewDataSourceDidFinishedLoadingExt(*table, [&] { finished = true; });
    EXPECT_EQ(table->contentInset().top, 0);
    ui::drive::advance(0.3);
    EXPECT_TRUE(finished);
    EXPECT_EQ(header->state(), HyloRefreshView::Normal);
}

TEST_F(PullToRefreshTest, FooterTriggersOnlyBeyondSixtyFive) {
    addFooter();
    double end = table->contentSize().height - table->frame().height();
    EXPECT_EQ(footer->frame(), ui::Rect(0, table->contentSize().height, 320, 65));
    EXPECT_EQ(footer->statusLabel->frame(), ui::Rect(0, 10, 320, 20));
    EXPECT_EQ(footer->lastUpdatedLabel->frame(), ui::Rect(0, 30, 320, 20));
    EXPECT_EQ(footer->iconImageView->frame(), ui::Rect(50, 18, 30, 24));
    EXPECT_EQ(footer->activityView, nullptr);
    EXPECT_EQ(footer->statusLabel->text(), "上拉加载更多...");

    table->setContentOffset({0, end});
    // Unlike the header, the footer needs more than 65, so this pull fills the highlight without
    // triggering.
    pull(-130);  // exactly 65 beyond the end
    EXPECT_EQ(owner->footerTriggers, 0);
    EXPECT_EQ(footer->state(), HyloRefreshView::Normal);
    EXPECT_NEAR(footer->subImageView->frame().height(), 24, 1e-9);
    ui::drive::advance(0.5);

    table->setContentOffset({0, end});
    pull(-130.2);
    EXPECT_EQ(owner->footerTriggers, 1);
    EXPECT_EQ(footer->state(), HyloRefreshView::Loading);
    EXPECT_EQ(footer->statusLabel->text(), "加载中...");
    EXPECT_EQ(table->contentInset().bottom, 65);
    ui::drive::advance(0.5);
    footer->hyloRefreshScrollViewDataSourceDidFinishedLoading(*table);
    // The footer returns to normal in the finish call, without the header's waiting second.
    EXPECT_EQ(footer->state(), HyloRefreshView::Normal);
    EXPECT_EQ(table->contentInset(), ui::EdgeInsets{});
}

TEST_F(PullToRefreshTest, FooterOnAShortListMeasuresFromTheContentEnd) {
    owner->rows = 3;  // 132 points of content in a 400-point list
    table->reloadData();
    // Content shorter than the frame would otherwise not follow a vertical drag.
    table->alwaysBounceVertical = true;
    addFooter();
    EXPECT_EQ(footer->frame().y(), 400);
    // D = offset + 400 - 132: an upward pull of 0 already counts 268 beyond the end.
    ui::Window* w = ui::drive::keyWindow();
    w->touchDown({160, 300});
    w->touchMove({160, 280});
    ASSERT_TRUE(table->isDragging());
    table->setContentOffset({0, -200});  // D = 68
    EXPECT_EQ(footer->state(), HyloRefreshView::Pulling);
    w->touchUp({160, 280});
    ui::drive::settle();
    EXPECT_EQ(owner->footerTriggers, 1);
}

TEST_F(PullToRefreshTest, LastUpdateTextUsesTheTwentyFourHourClock) {
    fd::DateFormatter parse("yyyy-MM-dd HH:mm");
    // 14:05 here and 02:05 further down would show the same digits on a twelve-hour clock, so the
    // pair tells the two clocks apart.
    owner->lastUpdated = parse.parse("2026-03-03 14:05");
    header->refreshLastUpdatedDate();
    EXPECT_EQ(header->lastUpdatedLabel->text(), "最后更新: 03-03  14:05");
    // The header stores the whole text, prefix included, and not the date.
    EXPECT_EQ(fd::UserDefaults::standard().stringForKey(HyloRefreshView::kLastRefreshKey),
              "最后更新: 03-03  14:05");
    addFooter();
    footer->refreshLastUpdatedDate();
    EXPECT_EQ(footer->lastUpdatedLabel->text(), "最后加载: 03-03  14:05");
    owner->lastUpdated = parse.parse("2026-03-03 02:05");
    header->refreshLastUpdatedDate();
    EXPECT_EQ(header->lastUpdatedLabel->text(), "最后更新: 03-03  02:05");
}

TEST_F(PullToRefreshTest, WithoutADateAnswerTheLabelIsEmptyAndNothingIsStored) {
    header->refreshLastUpdatedDate();
    EXPECT_EQ(header->lastUpdatedLabel->text(), "");
    EXPECT_EQ(fd::UserDefaults::standard().stringForKey(HyloRefreshView::kLastRefreshKey), "");
    // A header without a delegate has nobody to ask for a date and ends up with the same empty
    // label.
    header->delegate.reset();
    header->refreshLastUpdatedDate();
    EXPECT_EQ(header->lastUpdatedLabel->text(), "");
}
