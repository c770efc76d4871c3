/*
 * Tests JobSegmentCustomView, a segment bar built from titles, and IMSegmentController, a
 * segmented control that passes user changes to a delegate. The custom view reports a selection
 * whether it comes from code or from touch, and also reports the current one when a delegate is
 * set. The control reports only what the user changes. A single listener serves both and keeps the
 * calls in order.
 */
#include "WidgetTest.h"

#include "base/screen/ColorAdditions.h"
#include "widgets/segment/JobSegmentCustomView.h"

namespace {
// The two interfaces write to separate lists, so a call through the wrong one would show.
struct Listener : JobSegmentDelegate, segmentCtrSelect {
    std::vector<std::pair<int, std::string>> picks;
    std::vector<int> segments;
    void jobSegmentSelectIndexTitle(int index, const std::string& title) override { picks.emplace_back(index, title); }
    void segmentCtrSelectIndex(int index) override { segments.push_back(index); }
};

class SegmentTest : public WidgetTest {
protected:
    std::shared_ptr<Listener> listener = std::make_shared<Listener>();
};

TEST_F(SegmentTest, ZeroFrameTakesTheDefaultSizeAndPlacesItsParts) {
    auto view = JobSegmentCustomView::initWithSegmentArrayFrame({"全部", "已读", "未读"}, {});
    EXPECT_EQ(view->frame().size, (ui::Size{170, 44}));
    // Three titles share the default width of 170 equally, about 56.67 points each.
    double s = 170.0 / 3;
    EXPECT_NEAR(view->buttonAt(1)->frame().x(), s, 1e-9);
    EXPECT_NEAR(view->buttonAt(1)->frame().width(), s, 1e-9);
    EXPECT_TRUE(view->indicator()->isHidden());
    EXPECT_FALSE(view->bottomLine()->isHidden());
    // The line is visible at first although isShowLine reads false; the flag takes hold of the
    // line only once the setter has been called.
    EXPECT_FALSE(view->isShowLine());
    EXPECT_EQ(view->bottomLine()->frame(), (ui::Rect{75, 43.5, 170, 0.5}));
    view->setIsShowLine(true);
    EXPECT_FALSE(view->bottomLine()->isHidden());
    view->setIsShowLine(false);
    EXPECT_TRUE(view->bottomLine()->isHidden());
    // Without titles no parts are built at all, so there is no empty indicator or line.
    EXPECT_TRUE(JobSegmentCustomView::initWithSegmentArrayFrame({}, {})->subviews().empty());
}

TEST_F(SegmentTest, SelectionRecoloursMovesTheBarAndTellsTheDelegate) {
    auto view = JobSegmentCustomView::initWithSegmentArrayFrame({"全部", "已读", "未读"}, {0, 0, 300, 44});
    window->addSubview(view);
    view->setDelegate(listener);
    // Setting the delegate reports the selection that already exists, here index 0.
    EXPECT_EQ(listener->picks, (std::vector<std::pair<int, std::string>>{{0, "全部"}}));
    // Without the bar, a selection recolours only.
    ui::Rect bar = view->indicator()->frame();
    view->setSelectIndex(2);
    EXPECT_EQ(view->indicator()->frame(), bar);
    EXPECT_EQ(view->buttonAt(2)->titleColor(ui::StateNormal), ColorAdditions::imQvOrangeColor());
    EXPECT_EQ(view->buttonAt(0)->titleColor(ui::StateNormal), ColorAdditions::imNmlFontColor());
    // With three segments index 3 is out of range and is ignored: the list keeps its two entries,
    // for 0 and 2.
    view->setSelectIndex(3);
    EXPECT_EQ(listener->picks.size(), 2u);

    // From here on the bar follows the selection, with the height given by segmentBottomViewSpace.
    view->setIsShowSpace(true);
    view->segmentBottomViewSpace = 3;
    // Touch-down is enough: the buttons act on nothing else.
    EXPECT_EQ(view->buttonAt(1)->actionCount(ui::TouchUpInside), 0u);
    EXPECT_EQ(view->buttonAt(1)->actionCount(ui::TouchDown), 1u);
    ASSERT_TRUE(ui::drive::longPress(*view->buttonAt(1), 0.05));
    EXPECT_EQ(listener->picks.back(), std::make_pair(1, std::string("已读")));
    ui::drive::advance(0.3);
    // Segments are 100 wide (300 / 3), so index 1 puts the bar 100 to the right of its first
    // place. It sits 8 points above the lower edge: 44 - 3 - 8 = 33.
    EXPECT_EQ(view->indicator()->frame().x(), bar.x() + 100);
    EXPECT_EQ(view->indicator()->frame().height(), 3);
    EXPECT_EQ(view->indicator()->frame().y(), 44 - 3 - 8);
}

TEST_F(SegmentTest, SystemSegmentsReportOnlyUserChanges) {
    auto control = IMSegmentController::initWithFrameSegmentTitle({0, 0, 200, 30}, {"客户", "跟进"});
    control->delegate = listener;
    window->addSubview(control);
    EXPECT_EQ(control->selectedSegmentIndex(), 0);
    EXPECT_EQ(control->numberOfSegments(), 2);
    EXPECT_EQ(control->tintColor(), ColorAdditions::imQvOrangeColor());
    EXPECT_TRUE(listener->segments.empty());
    // In a control 200 wide with two segments, x = 150 falls in the second one.
    ASSERT_TRUE(ui::drive::tapAt({150, 15}));
    EXPECT_EQ(listener->segments, std::vector<int>{1});
}
}  // namespace
