/*
 * Tests IMSegmentView, which shows a strip of title buttons above a paging area for the children's
 * views. The area is at most three pages wide however many children there are; it holds the chosen
 * page and its neighbours and is arranged anew when the choice changes. Taps and swipes tell the
 * delegate, while setSelectedIndex does not. The fixture builds the view with a given number of
 * children and keeps both them and the recorder, so tests can compare what was reported with the
 * children by address.
 */
#include "WidgetTest.h"

#include "base/screen/ColorAdditions.h"
#include "ui/Button.h"
#include "widgets/segment/IMSegmentView.h"

#include <algorithm>

namespace {

struct SwitchRecorder : IMSegmentViewDelegate {
    // Plain addresses, used for comparison and not followed, because children may be replaced and
    // freed while they are still listed here.
    std::vector<ui::ViewController*> shown;
    void segmentViewDidSelectViewController(IMSegmentView&, ui::ViewController& vc) override { shown.push_back(&vc); }
};

std::vector<std::shared_ptr<ui::ViewController>> children(int n) {
    std::vector<std::shared_ptr<ui::ViewController>> out;
    for (int i = 0; i < n; ++i) {
        auto vc = std::make_shared<ui::ViewController>();
        auto item = std::make_shared<IMSegmentItem>();
        item->title = "页" + std::to_string(i);
        // The title travels with the controller as an attached item, from which the strip takes
        // the text of its button.
        IMSegmentView::setSegmentItem(*vc, item);
        out.push_back(vc);
    }
    return out;
}

}  // namespace

class SegmentViewTest : public WidgetTest {
protected:
    std::shared_ptr<IMSegmentView> make(int n) {
        // Every call replaces kids, so the member describes the view made last.
        kids = children(n);
        auto v = ui::make<IMSegmentView>(ui::Rect(0, 64, 320, 400));
        v->setViewControllers(kids);
        v->delegate = rec;
        window->addSubview(v);
        ui::drive::settle();
        return v;
    }
    std::vector<std::shared_ptr<ui::ViewController>> kids;
    std::shared_ptr<SwitchRecorder> rec = std::make_shared<SwitchRecorder>();
};

TEST_F(SegmentViewTest, StripButtonsAndPages) {
    auto v = make(5);
    EXPECT_EQ(IMSegmentView::imSegmentView(*kids[2]), v.get());
    EXPECT_EQ(v->titleView()->frame(), ui::Rect(0, 0, 320, 44));
    // Button tags start at 1001 for child 0, so 1002 is the second button. With five children each
    // is 320 / 5 = 64 wide.
    auto* b1 = dynamic_cast<ui::Button*>(v->titleView()->viewWithTag(1002));
    ASSERT_NE(b1, nullptr);
    EXPECT_EQ(b1->frame(), ui::Rect(64, 0, 64, 44));
    EXPECT_EQ(b1->title(ui::StateNormal), "页1");
    EXPECT_EQ(v->bottomSelectedView()->frame(), ui::Rect(0, 42, 64, 2));
    // The strip takes 44 of the 400 points, which leaves 356 for the pages.
    EXPECT_EQ(v->contentScrollView()->frame(), ui::Rect(0, 44, 320, 356));
    // Five children, but only three pages of 320.
    EXPECT_EQ(v->contentScrollView()->contentSize().width, 960);

    v->setSelectedIndex(4);  // no delegate call
    EXPECT_TRUE(rec->shown.empty());
    // The last child has no right neighbour, so it takes the third slot at 640 with child 3 beside
    // it at 320; only these two views are in the area.
    EXPECT_EQ(v->contentScrollView()->contentOffset().x, 640);
    EXPECT_EQ(kids[4]->view()->frame().x(), 640);
    EXPECT_EQ(kids[3]->view()->frame().x(), 320);
    EXPECT_EQ(v->contentScrollView()->subviews().size(), 2u);
    ui::drive::advance(0.2);
    // Read after the bar's move has had time to finish: index 4 times 64 is 256.
    EXPECT_EQ(v->bottomSelectedView()->frame().x(), 256);

    // Tag 1003 is child 2, which has neighbours on both sides. It therefore goes to the middle
    // slot at 320, with child 1 at 0 and child 3 at 640.
    ASSERT_TRUE(ui::drive::tap(*v->titleView()->viewWithTag(1003)));
    EXPECT_EQ(v->selectedIndex(), 2u);
    ASSERT_EQ(rec->shown.size(), 1u);
    EXPECT_EQ(rec->shown[0], kids[2].get());
    EXPECT_EQ(kids[1]->view()->frame().x(), 0);
    EXPECT_EQ(kids[3]->view()->frame().x(), 640);
    EXPECT_EQ(v->contentScrollView()->contentOffset().x, 320);
    // The chosen title again: nothing.
    ASSERT_TRUE(ui::drive::tap(*v->titleView()->viewWithTag(1003)));
    EXPECT_EQ(rec->shown.size(), 1u);
}

TEST_F(SegmentViewTest, SwipingAPageSwitchesAndTells) {
    auto v = make(3);
    ui::drive::advance(0.3);
    // Half a page moves the bar by half a button, 106.67 * 0.5 = 53.33, without changing the
    // choice; the full page at 320 makes the switch.
    v->contentScrollView()->setContentOffset({160, 0});  // half way: the bar follows
    EXPECT_NEAR(v->bottomSelectedView()->frame().x(), 320 / 3.0 * 0.5, 1e-9);
    v->contentScrollView()->setContentOffset({320, 0});
    EXPECT_EQ(v->selectedIndex(), 1u);
    ASSERT_EQ(rec->shown.size(), 1u);
    EXPECT_EQ(rec->shown[0], kids[1].get());
    EXPECT_EQ(v->contentScrollView()->contentOffset().x, 320);
    v->contentScrollView()->setContentOffset({0, 0});
    EXPECT_EQ(v->selectedIndex(), 0u);
}

TEST_F(SegmentViewTest, OneAndTwoChildren) {
    auto one = make(1);
    // One child needs one page, so there is nothing to scroll to.
    EXPECT_EQ(one->contentScrollView()->contentSize().width, 320);
    // No separator in the strip: one button, the bottom line and the bar.
    EXPECT_EQ(one->titleView()->subviews().size(), 3u);
    auto two = make(2);
    two->setSelectedIndex(1);
    ui::drive::advance(0.2);
    // With two children the second page sits at 320, and the bar moves by half the strip, 160.
    EXPECT_EQ(two->contentScrollView()->contentOffset().x, 320);
    EXPECT_EQ(two->bottomSelectedView()->frame().x(), 160);
}

TEST_F(SegmentViewTest, PagesAreShortenedToTheArea) {
    auto kidsHere = children(2);
    auto tall = ui::make<ui::View>(ui::Rect(0, 0, 320, 376));  // 20 below a 356-point page
    // Added before the view gets its children, so that it is already in the page when the pages
    // are laid out and the subview is cut to 356.
    kidsHere[0]->view()->addSubview(tall);
    auto v = ui::make<IMSegmentView>(ui::Rect(0, 64, 320, 400));
    v->setViewControllers(kidsHere);
    window->addSubview(v);
    ui::drive::settle();
    EXPECT_EQ(tall->frame().height(), 356);
}

// Swipes by the finger: the paging area settles on the next page, and the switch follows.
TEST_F(SegmentViewTest, SwipesByTheFingerTurnOnePageEach) {
    auto v = make(3);
    ui::drive::advance(0.3);
    // A drag of 200 passes the middle of a 320-point page, so paging goes on to the next one; the
    // later drag of 30 does not.
    ASSERT_TRUE(ui::drive::drag(*v->contentScrollView(), {-200, 0}));
    ui::drive::advance(0.5);
    EXPECT_EQ(v->selectedIndex(), 1u);
    EXPECT_EQ(rec->shown.size(), 1u);
    EXPECT_EQ(v->contentScrollView()->contentOffset().x, 320);
    EXPECT_NEAR(v->bottomSelectedView()->frame().x(), 320 / 3.0, 1e-9);
    ASSERT_TRUE(ui::drive::drag(*v->contentScrollView(), {-200, 0}));
    ui::drive::advance(0.5);
    EXPECT_EQ(v->selectedIndex(), 2u);
    // Child 2 is the last of three and so rests in the third slot at 640. Going back to child 1
    // brings the offset to 320 again.
    EXPECT_EQ(v->contentScrollView()->contentOffset().x, 640);
    ASSERT_TRUE(ui::drive::drag(*v->contentScrollView(), {200, 0}));
    ui::drive::advance(0.5);
    EXPECT_EQ(v->selectedIndex(), 1u);
    EXPECT_EQ(rec->shown.size(), 3u);
    EXPECT_EQ(v->contentScrollView()->contentOffset().x, 320);
    // A short drag springs back and switches nothing.
    ASSERT_TRUE(ui::drive::drag(*v->contentScrollView(), {-30, 0}));
    ui::drive::advance(0.5);
    EXPECT_EQ(v->selectedIndex(), 1u);
    EXPECT_EQ(rec->shown.size(), 3u);
    EXPECT_EQ(v->contentScrollView()->contentOffset().x, 320);
}

// An index past the children is refused, and children replaced by fewer bring a later choice
// back to the last of them; swiping either way afterwards tells only children that exist.
TEST_F(SegmentViewTest, ChoiceStaysAmongTheChildren) {
    // How many children there are at first, which index is asked for, how many there are
    // afterwards, and which index must then be chosen.
    struct Case {
        int before, chosen, after;
        size_t expected;
    };
    auto check = [&](const Case& c) {
        SCOPED_TRACE(std::to_string(c.before) + " children, " + std::to_string(c.chosen) + " chosen, " +
                     std::to_string(c.after) + " after");
        window = ui::drive::resetForTesting();
        rec->shown.clear();
        auto v = make(c.before);
        v->setSelectedIndex(size_t(c.chosen));
        ui::drive::advance(0.3);
        // With equal counts the children are left as they are, so such a case tests only the
        // refusal of an index that is too large.
        if (c.after != c.before) {
            kids = children(c.after);
            v->setViewControllers(kids);
            ui::drive::settle();
        }
        EXPECT_EQ(v->selectedIndex(), c.expected);
        double barWidth = 320.0 / c.after;
        // The bar is measured against the new number of children: for 5 children cut to 3, index 2
        // stands at 106.67 * 2 = 213.33.
        EXPECT_DOUBLE_EQ(v->bottomSelectedView()->frame().x(), barWidth * double(c.expected));
        auto* chosen = dynamic_cast<ui::Button*>(v->titleView()->viewWithTag(1001 + int(c.expected)));
        ASSERT_TRUE(chosen);
        EXPECT_TRUE(chosen->isSelected());
        EXPECT_EQ(kids[c.expected]->view()->superview(), v->contentScrollView().get());
        // Measured in the window, so it holds whichever of the slots the page is in.
        EXPECT_DOUBLE_EQ(ui::drive::frameInWindow(*kids[c.expected]->view()).x(), 0);  // the page shown

        // One drag back, two forward and one back push against both ends for the short lists. With
        // a single child none of them may change anything.
        for (double dx : {200.0, -200.0, -200.0, 200.0}) {
            ASSERT_TRUE(ui::drive::drag(*v->contentScrollView(), {dx, 0}));
            ui::drive::advance(0.5);
            ASSERT_LT(v->selectedIndex(), kids.size());
        }
        for (auto* shown : rec->shown)
            EXPECT_TRUE(std::any_of(kids.begin(), kids.end(), [&](auto& k) { return k.get() == shown; }));
    };
    // Index 7 of 3 is refused and leaves 0; index 4 of 5 becomes 1 when 2 children remain and 2
    // when 3 remain; index 2 of 4 becomes 0 with one child.
    for (const Case& c : {Case{3, 7, 3, 0}, Case{5, 4, 2, 1}, Case{5, 4, 3, 2}, Case{4, 2, 1, 0}}) check(c);
}

// Every change of children asks for a layout: a strip of another length is rebuilt on it, one
// of the same length keeps its buttons, and a tap on an old button past the children before
// that layout does nothing.
TEST_F(SegmentViewTest, NewChildrenRebuildAStripOfAnotherLengthAndOldButtonsPastThemDoNothing) {
    struct Case {
        int before, after;
    };
    // One strip gets shorter, one keeps its length and one gets longer.
    for (const Case& c : {Case{4, 2}, Case{4, 4}, Case{2, 3}}) {
        SCOPED_TRACE(std::to_string(c.before) + " children, then " + std::to_string(c.after));
        window = ui::drive::resetForTesting();
        rec->shown.clear();
        auto v = make(c.before);
        // Holding the old strip keeps its buttons alive for the click below, and lets the test
        // tell later whether the same strip is still in use.
        auto oldStrip = v->titleView();
        auto* last = dynamic_cast<ui::Button*>(oldStrip->viewWithTag(1000 + c.before));
        ASSERT_TRUE(last);
        kids = children(c.after);
        v->setViewControllers(kids);
        EXPECT_TRUE(v->needsLayout());
        // Called directly, with no settling in between, so that the old button is met while the
        // new layout is still pending.
        v->segBtnClicked(*last);
        // Only a shorter list leaves the old last button without a child. For 4 then 4, and 2 then
        // 3, it still stands for an existing child, so nothing is demanded of the choice here.
        if (c.after < c.before) {
            EXPECT_EQ(v->selectedIndex(), 0u);
            EXPECT_TRUE(rec->shown.empty());
        }
        ui::drive::settle();
        // The strip must be the same object exactly when the number of children is unchanged.
        EXPECT_EQ(v->titleView() == oldStrip, c.after == c.before);
        for (int i = 0; i < c.after; ++i)
            EXPECT_TRUE(v->titleView()->viewWithTag(1001 + i)) << i;
        if (c.after != c.before) EXPECT_FALSE(v->titleView()->viewWithTag(1001 + c.after));
        // The click above may have chosen the last child already, and tapping a chosen title does
        // nothing. Going back to the first makes the next tap a real change.
        v->setSelectedIndex(0);
        ui::drive::advance(0.3);
        auto* newLast = dynamic_cast<ui::Button*>(v->titleView()->viewWithTag(1000 + c.after));
        ASSERT_TRUE(newLast);
        // Cleared so that the final comparison sees this tap alone and can require exactly one
        // report.
        rec->shown.clear();
        ASSERT_TRUE(ui::drive::tap(*newLast));
        EXPECT_EQ(v->selectedIndex(), size_t(c.after - 1));
        EXPECT_EQ(rec->shown, std::vector<ui::ViewController*>{kids[c.after - 1].get()});
    }
}
