/*
 * Drives a paging card deck with simulated drags and taps and reads back its scroll offset, card
 * frames and delegate calls. One Cards object serves as both data source and delegate: the deck
 * asks it for the page count, page size and cells, and it records what the deck reports. The
 * fixture's helper puts a styled deck in the test window and lays it out, and animated moves are
 * read after the clock has been advanced.
 */
#include "WidgetTest.h"

#include "render/Renderer.h"

#include "ui/ActivityIndicatorView.h"
#include "ui/ImageView.h"
#include "ui/Label.h"
#include "ui/Switch.h"
#include "widgets/deck/PanelDeckView.h"

namespace {

struct Cards : PanelDeckViewDataSource, PanelDeckViewDelegate {
    int count = 5;
    ui::Size size{200, 300};
    std::vector<int> missing;
    std::vector<int> asked, scrolledTo, selected;
    int made = 0;
    int numberOfPagesInFlowView(PanelDeckView&) override { return count; }
    std::shared_ptr<ui::View> flowViewCellForPageAtIndex(PanelDeckView& deck, int index) override {
        asked.push_back(index);
        if (std::find(missing.begin(), missing.end(), index) != missing.end()) return nullptr;
        // A card from the pool still shows its earlier page, so text and colour are set below for
        // new and reused cards alike. Counting only the new ones lets a test tell reuse from
        // creation.
        auto card = deck.dequeueReusableCell();
        if (!card) {
            card = ui::make<ui::Label>(ui::Rect{});
            ++made;
        }
        static_cast<ui::Label&>(*card).setText("card " + std::to_string(index));
        card->setBackgroundColor(ui::Color::lightGray());
        return card;
    }
    ui::Size sizeForPageInFlowView(PanelDeckView&) override { return size; }
    void didScrollToPageInFlowView(int page, PanelDeckView&) override { scrolledTo.push_back(page); }
    void didSelectedWithRow(int page) override { selected.push_back(page); }
};

class PanelDeckTest : public WidgetTest {
protected:
    std::shared_ptr<PanelDeckView> make(double alpha = 0.3, double scale = 0.9) {
        auto deck = ui::make<PanelDeckView>(ui::Rect{0, 0, 320, 460});
        deck->dataSource = cards;
        deck->delegate = cards;
        deck->minimumPageAlpha = alpha;
        deck->minimumPageScale = scale;
        deck->pageControl = ui::make<ui::PageControl>(ui::Rect{0, 0, 100, 20});
        window->addSubview(deck);
        deck->layoutIfNeeded();
        ui::drive::advance(0.2);
        return deck;
    }
    // Drags the deck's scroll view and lets it settle.
    void swipe(PanelDeckView& deck, double dx, double dy = 0) {
        // ASSERT_TRUE returns from this helper only: a failed drag skips the wait and is recorded,
        // but the calling test goes on.
        ASSERT_TRUE(ui::drive::drag(deck.scrollView(), {dx, dy}));
        ui::drive::advance(0.5);
    }
    std::shared_ptr<Cards> cards = std::make_shared<Cards>();
};

TEST_F(PanelDeckTest, CardsAreLoadedAroundTheCentreAndSideCardsShrink) {
    auto deck = make();
    auto& scroll = deck->scrollView();
    EXPECT_EQ(scroll.frame().size, (ui::Size{200, 300}));
    EXPECT_EQ(scroll.contentSize(), (ui::Size{1000, 300}));
    EXPECT_EQ(scroll.center().x, 160);
    // The vertical centre comes from the 568-point screen height, not from the deck's own 460: 455
    // * 0.5 + 10 = 237.5.
    EXPECT_EQ(scroll.center().y, (568 - 64 - 49) * 0.5 + 10);
    EXPECT_EQ(deck->pageControl->numberOfPages(), 5);
    // The view shows 320 points from x -60: pages 0 and 1, plus one extra on the far side.
    EXPECT_EQ(deck->visibleRange(), std::make_pair(0, 3));
    ASSERT_TRUE(deck->cellAt(0) && deck->cellAt(1) && deck->cellAt(2));
    EXPECT_EQ(deck->cellAt(3), nullptr);
    EXPECT_EQ(deck->cellAt(0)->frame(), (ui::Rect{0, 0, 200, 300}));
    EXPECT_DOUBLE_EQ(deck->cellAt(0)->alpha(), 1);
    // At scale 0.9 a 200-point width loses 20 points, 10 on each side. The same 10 is taken off
    // the top and bottom, so the height is 280 and not 300 * 0.9 = 270.
    EXPECT_EQ(deck->cellAt(1)->frame(), (ui::Rect{210, 10, 180, 280}));
    EXPECT_DOUBLE_EQ(deck->cellAt(1)->alpha(), 0.3);
    swipe(*deck, -150);
    ui::Renderer::saveScreenshotIfRequested(*window, "panel_deck");
}

TEST_F(PanelDeckTest, PlainCardsAreNeverRestyled) {
    auto deck = make(1, 1);
    EXPECT_EQ(deck->cellAt(1)->frame(), (ui::Rect{200, 0, 200, 300}));
    EXPECT_DOUBLE_EQ(deck->cellAt(1)->alpha(), 1);
}

TEST_F(PanelDeckTest, SwipesPageAndCardsAreReused) {
    cards->count = 8;
    auto deck = make();
    swipe(*deck, -150);
    EXPECT_EQ(deck->currentPageIndex, 1);
    EXPECT_EQ(deck->pageControl->currentPage(), 1);
    EXPECT_EQ(cards->scrolledTo, std::vector<int>{1});
    for (int i = 0; i < 4; ++i) swipe(*deck, -150);
    EXPECT_EQ(deck->currentPageIndex, 5);
    EXPECT_EQ(deck->cellAt(0), nullptr);  // freed into the pool and given to a later page
    EXPECT_LT(cards->made, 8);
    // The card lies inside scrolled content, so its frame is converted to window coordinates
    // before the tap.
    ui::Rect card = ui::drive::frameInWindow(*deck->cellAt(5));
    ASSERT_TRUE(ui::drive::tapAt({card.midX(), card.midY()}));
    EXPECT_EQ(cards->selected, std::vector<int>{5});
}

TEST_F(PanelDeckTest, ScrollToPageChecksItsRange) {
    auto deck = make();
    // Five pages have indexes 0 to 4, so 5 is the first one past the end: nothing moves and no
    // page is reported.
    deck->scrollToPage(5);
    ui::drive::advance(0.5);
    EXPECT_EQ(deck->scrollView().contentOffset().x, 0);
    deck->scrollToPage(2);
    ui::drive::advance(0.5);
    EXPECT_EQ(deck->scrollView().contentOffset().x, 400);
    EXPECT_EQ(deck->currentPageIndex, 2);
    EXPECT_EQ(cards->scrolledTo, std::vector<int>{2});
}

TEST_F(PanelDeckTest, VisiblePagesRunOneBeyondBothEdges) {
    // 320 wide with 200-point pages: the scroll view sits at x 60. The far edge is looked for in
    // the pages after the first; when none holds it (a pull), the range runs to the last page.
    struct Case { double offset; int from, to; } cases[] = {
        {0, 0, 2}, {200, 0, 3}, {400, 0, 4}, {800, 2, 4}, {-70, 0, 4},
    };
    // At offset 400 the deck shows 340 to 660. Page 1 holds the near edge and page 3 the far one,
    // which gives 0 to 4. At -70 it shows -130 to 190, whose far edge lies in page 0 itself, so
    // the range runs to page 4.
    auto deck = make(1, 1);
    for (auto& c : cases) {
        deck->scrollView().setContentOffset({c.offset, 0});
        for (int i = 0; i < cards->count; ++i)
            EXPECT_EQ(deck->cellAt(i) != nullptr, c.from <= i && i <= c.to) << c.offset << " page " << i;
    }
}

TEST_F(PanelDeckTest, PullOnTheFirstPageRefreshes) {
    int refreshes = 0;
    auto deck = make();
    deck->refreshBlock = [&] { ++refreshes; };
    // Past the edge the content follows at half speed: 120 points of finger pull it 60.
    ASSERT_TRUE(ui::drive::drag(deck->scrollView(), {120, 0}));
    // A pull of 60 does not refresh. The next one, 170 / 2 = 85, does, and the content then rests
    // at -70 instead of going back to 0.
    EXPECT_EQ(refreshes, 0);
    ui::drive::advance(0.5);
    ASSERT_TRUE(ui::drive::drag(deck->scrollView(), {170, 0}));
    EXPECT_EQ(refreshes, 1);
    EXPECT_EQ(deck->scrollView().contentOffset().x, -70);
    EXPECT_FALSE(deck->scrollView().isScrollEnabled());
    EXPECT_TRUE(deck->iconImageView().isHidden());
    EXPECT_TRUE(deck->activityView().isAnimating());
    deck->endRefresh();
    // These two steps bracket the closing delay: the deck is still held open 1.9 seconds after
    // endRefresh and is back at 0 by 2.3.
    ui::drive::advance(1.9);
    EXPECT_EQ(deck->scrollView().contentOffset().x, -70);
    ui::drive::advance(0.4);
    EXPECT_EQ(deck->scrollView().contentOffset().x, 0);
    EXPECT_TRUE(deck->scrollView().isScrollEnabled());
    EXPECT_FALSE(deck->iconImageView().isHidden());
    EXPECT_FALSE(deck->activityView().isAnimating());

    // Without a block, or away from the first page, a pull only bounces back.
    deck->refreshBlock = nullptr;
    swipe(*deck, 170);
    deck->refreshBlock = [&] { ++refreshes; };
    // Only the index is changed, not the offset, so this shows that the index decides whether a
    // pull may refresh.
    deck->currentPageIndex = 1;
    swipe(*deck, 170);
    EXPECT_EQ(refreshes, 1);
}

TEST_F(PanelDeckTest, PullIconFillsBetween45And70) {
    auto deck = make();
    struct Case { double x; ui::Rect frame; } cases[] = {
        {-30, {0, 24, 30, 0}}, {-45, {0, 24, 30, 0}}, {-57.5, {0, 12, 30, 12}}, {-70, {0, 0, 30, 24}},
        {-90, {0, 0, 30, 24}},
    };
    // At -57.5 the pull has covered 12.5 of the 25 points between 45 and 70, so half of the
    // 24-point icon shows: height 12 from y 12. The bottom edge stays at 24 while the top rises,
    // and a longer pull is held at full size.
    for (auto& c : cases) {
        deck->showSubImageByScrollOffset(c.x);
        EXPECT_EQ(deck->subImageView().frame(), c.frame) << c.x;
    }
    deck->showSubImageByScrollOffset(10);
    EXPECT_EQ(deck->subImageView().frame(), (ui::Rect{0, 0, 30, 24}));
}

TEST_F(PanelDeckTest, OnePageCanBeDraggedAndNilCardsLeaveAGap) {
    cards->count = 1;
    auto one = make();
    // Ten points more than the 200-point page, which gives a single page something to scroll.
    EXPECT_EQ(one->scrollView().contentSize().width, 210);
    one->removeFromSuperview();

    cards->count = 4;
    cards->missing = {1};
    auto deck = make();
    EXPECT_EQ(deck->cellAt(1), nullptr);
    // The page without a card keeps its slot, so the swipe stops on it and page 2 is loaded beyond
    // it.
    swipe(*deck, -150);
    EXPECT_EQ(deck->currentPageIndex, 1);
    EXPECT_TRUE(deck->cellAt(2));
}

TEST_F(PanelDeckTest, ReloadTakesTheIndicatorOutUntilTheNextScroll) {
    auto deck = make();
    deck->reloadData();
    EXPECT_EQ(deck->refreshView().superview(), nullptr);
    // A layout pass alone must not bring the indicator back; the change of offset below does.
    deck->layoutIfNeeded();
    EXPECT_EQ(deck->refreshView().superview(), nullptr);
    deck->scrollView().setContentOffset({-5, 0});
    EXPECT_EQ(deck->refreshView().superview(), &deck->scrollView());
}

TEST_F(PanelDeckTest, VerticalDeckTracksPagesByY) {
    // Built without the helper so that the orientation is set before the first layout. No scale or
    // alpha is given either, and page 1 keeps its full size.
    auto deck = ui::make<PanelDeckView>(ui::Rect{0, 0, 320, 460});
    deck->orientation = 1;
    deck->dataSource = cards;
    deck->delegate = cards;
    window->addSubview(deck);
    deck->layoutIfNeeded();
    EXPECT_EQ(deck->scrollView().contentSize(), (ui::Size{200, 1500}));
    EXPECT_EQ(deck->cellAt(1)->frame(), (ui::Rect{0, 300, 200, 300}));
    swipe(*deck, 0, -200);
    EXPECT_EQ(deck->currentPageIndex, 1);
    EXPECT_EQ(cards->scrolledTo, std::vector<int>{1});
    deck->scrollToPage(3);
    ui::drive::advance(0.5);
    EXPECT_EQ(deck->currentPageIndex, 3);
}
}  // namespace
