/*
 * These tests cover a small layout kit in which layout properties are attached to ordinary views
 * and read by container views. A changed property asks the superview for a layout; the container
 * then places the children marked as included. Group places each child by edges, centre offset or
 * percentage, while HBox and VBox stack them with gaps and paddings and can size themselves to
 * fit. Many checks depend on clearing a pending layout first, so that needsLayout() answers for
 * the latest change alone.
 */
#include "WidgetTest.h"

#include "widgets/layout/Group.h"
#include "widgets/layout/HBox.h"
#include "widgets/layout/LayoutElement.h"
#include "widgets/layout/VBox.h"

using L = LayoutElement;

namespace {

// The mark is set before the view has a superview. With include false the property is never
// written, so such a child also covers the unset case.
std::shared_ptr<ui::View> child(ui::View& parent, ui::Rect frame, bool include = true) {
    auto v = ui::make<ui::View>(frame);
    if (include) L::setIncludeInLayout(*v, true);
    parent.addSubview(v);
    return v;
}

// Counts size reports, so that a layout ending in the same size can be shown to tell nobody.
struct LayoutRecorder : BoxDelegate {
    int calls = 0;
    void reSizeWithBox(Box&) override { ++calls; }
};

}  // namespace

class LayoutKitTest : public WidgetTest {};

TEST_F(LayoutKitTest, PropertiesAskForALayoutOnlyWhenTheyChange) {
    auto parent = ui::make<ui::View>(ui::Rect(0, 0, 100, 100));
    auto v = ui::make<ui::View>();
    parent->addSubview(v);
    // Clears the request caused by adding the view; otherwise the check after the next setter
    // would see that one.
    parent->layoutIfNeeded();
    EXPECT_FALSE(L::includeInLayout(*v));
    L::setIncludeInLayout(*v, false);  // absent counts as false
    EXPECT_FALSE(parent->needsLayout());
    EXPECT_EQ(v->associatedObject(nullptr), nullptr);

    EXPECT_EQ(L::left(*v), std::nullopt);
    L::setLeft(*v, 0);
    // An explicit 0 differs from an unset value, so it counts as a change.
    EXPECT_TRUE(parent->needsLayout());
    parent->layoutIfNeeded();
    L::setLeft(*v, 0.0);
    EXPECT_FALSE(parent->needsLayout());
    L::setLeft(*v, 5);
    parent->layoutIfNeeded();
    L::setLeft(*v, 5.00000001);  // equal as a float
    // Floats near 5 are about 0.0000005 apart, so a difference of 0.00000001 disappears in the
    // comparison and no layout is asked for.
    EXPECT_FALSE(parent->needsLayout());
    EXPECT_EQ(L::left(*v), 5);
    L::setLeft(*v, std::nullopt);
    // Going back to unset is a change as well.
    EXPECT_TRUE(parent->needsLayout());
    EXPECT_EQ(L::left(*v), std::nullopt);
    parent->layoutIfNeeded();
    L::setIncludeInLayout(*v, true);
    EXPECT_TRUE(parent->needsLayout());
    parent->layoutIfNeeded();
    L::setIncludeInLayout(*v, true);
    EXPECT_FALSE(parent->needsLayout());

    // Each property has its own slot; a view without a superview asks nobody.
    auto lone = ui::make<ui::View>();
    L::setPercentHeight(*lone, 40);
    L::setVerticalCenter(*lone, -3);
    EXPECT_EQ(L::percentHeight(*lone), 40);
    EXPECT_EQ(L::verticalCenter(*lone), -3);
    EXPECT_EQ(L::top(*lone), std::nullopt);
    L::setWidth(*lone, 12);
    L::setX(*lone, 5);
    // Width and x go straight into the frame, without a layout pass; y and height stay 0.
    EXPECT_EQ(lone->frame(), ui::Rect(5, 0, 12, 0));
}

TEST_F(LayoutKitTest, GroupPlacesByEdgesCentresAndPercentages) {
    // An empty optional leaves that property unset. Only the horizontal properties vary, so y 8
    // and height 40 must survive every case.
    struct Case {
        const char* name;
        std::optional<double> left, right, hc, pw;
        double groupWidth;
        double x, w;
    };
    // The child starts at x 7, width 30.
    const Case cases[] = {
        {"nothing given keeps the frame", {}, {}, {}, {}, 200, 7, 30},
        {"right only keeps the width", {}, 10, {}, {}, 200, 160, 30},
        {"left and right stretch", 10, 20, {}, {}, 200, 10, 170},
        {"centre offset wins over the edges", 10, 20, 5, {}, 200, 20, 170},
        {"percentage over 100 fills what the edges leave", 10, 20, {}, 150, 200, 10, 170},
        {"50% of 101 rounds half away from zero", {}, {}, {}, 50, 101, 7, 51},
        {"negative values are used as they are", -5, {}, {}, {}, 200, -5, 30},
    };
    // The sums behind the table: right only gives 200 - 10 - 30 = 160; both edges give 200 - 10 -
    // 20 = 170. With a centre offset the width still comes from the edges, and x is (200 - 170) /
    // 2 + 5 = 20. 150% is held to 100% of the 170 left over, and 50% of 101 is 50.5, which becomes
    // 51 where rounding to even would give 50.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto group = ui::make<Group>(ui::Rect(0, 0, c.groupWidth, 100));
        auto v = child(*group, ui::Rect(7, 8, 30, 40));
        L::setLeft(*v, c.left);
        L::setRight(*v, c.right);
        L::setHorizontalCenter(*v, c.hc);
        L::setPercentWidth(*v, c.pw);
        group->layoutIfNeeded();
        EXPECT_EQ(v->frame().x(), c.x);
        EXPECT_EQ(v->frame().width(), c.w);
        EXPECT_EQ(v->frame().y(), 8);
        EXPECT_EQ(v->frame().height(), 40);
    }
    // Vertically the same rules; an unmarked child keeps its frame.
    auto group = ui::make<Group>(ui::Rect(0, 0, 100, 100));
    auto v = child(*group, ui::Rect(0, 0, 10, 10));
    L::setBottom(*v, 5);
    L::setPercentHeight(*v, 25);
    auto loose = child(*group, ui::Rect(1, 2, 3, 4), false);
    // An edge value alone does not bring a child into the layout; without the mark it is ignored.
    L::setLeft(*loose, 50);
    group->layoutIfNeeded();
    // The percentage applies to what the bottom edge leaves, 95, and 23.75 rounds to 24. The child
    // is then placed from the bottom: 100 - 5 - 24 = 71.
    EXPECT_EQ(v->frame(), ui::Rect(0, 71, 10, 24));  // round(95 * 0.25) = 24
    EXPECT_EQ(loose->frame(), ui::Rect(1, 2, 3, 4));
}

TEST_F(LayoutKitTest, HBoxStacksAlignsAndMeasures) {
    auto box = ui::make<HBox>(ui::Rect(0, 0, 300, 60));
    EXPECT_EQ(box->backgroundColor(), ui::Color::clear());
    EXPECT_EQ(box->horizontalAlign(), Box::AlignLeft);
    box->setPaddingLeft(4);
    box->setPaddingTop(3);
    box->setPaddingBottom(2);
    box->setPaddingRight(6);
    box->setGap(5);
    auto a = child(*box, ui::Rect(0, 0, 20, 10));
    auto tall = child(*box, ui::Rect(50, 50, 30, 70), false);
    auto b = child(*box, ui::Rect(0, 0, 40, 20));
    box->layoutIfNeeded();
    EXPECT_EQ(a->frame(), ui::Rect(4, 3, 20, 10));
    // 4 + 20 + 5 = 29: the unmarked view between the two takes up neither width nor a gap.
    EXPECT_EQ(b->frame(), ui::Rect(29, 3, 40, 20));
    EXPECT_EQ(tall->frame(), ui::Rect(50, 50, 30, 70));
    // The unmarked child adds no width but its height counts.
    EXPECT_EQ(box->measureSize(), ui::Size(4 + 20 + 5 + 40 + 6, 3 + 70 + 2));
    EXPECT_EQ(box->measureBoxSize(), box->measureSize());

    const std::pair<long, double> aligns[] = {{Box::AlignBottom, 60 - 2 - 10}, {Box::AlignCenter, 25},
                                              {Box::AlignLeft, 0}, {Box::AlignRight, 0}, {Box::AlignTop, 3}};
    // Bottom respects its padding, 60 - 2 - 10 = 48, but centre ignores both paddings: (60 - 10) /
    // 2 = 25. The horizontal constants mean nothing on this axis and put the child at 0.
    for (auto [align, y] : aligns) {
        box->setVerticalAlign(align);
        EXPECT_TRUE(box->needsLayout());
        box->layoutIfNeeded();
        EXPECT_EQ(a->frame().y(), y) << align;
    }
    // The loop ended on AlignTop, so this repeats the current value.
    box->setVerticalAlign(Box::AlignTop);  // unchanged: no layout asked
    EXPECT_FALSE(box->needsLayout());

    // The last subview unmarked: the gap after the last counted child stays.
    auto last = ui::make<HBox>();
    last->setGap(5);
    child(*last, ui::Rect(0, 0, 10, 10));
    child(*last, ui::Rect(0, 0, 10, 10), false);
    // 10 + 5 = 15. The trailing gap is left out only when the marked child is itself the last
    // subview, as b is in the box above.
    EXPECT_EQ(last->measureSize().width, 15);
}

TEST_F(LayoutKitTest, SelfSizingBoxesTellTheirDelegateAndSuperviewOnlyOnChange) {
    auto host = ui::make<ui::View>(ui::Rect(0, 0, 320, 400));
    auto box = ui::make<VBox>(ui::Rect(10, 20, 1, 1));
    host->addSubview(box);
    auto rec = std::make_shared<LayoutRecorder>();
    box->setBoxDelegate(rec);
    box->setMeasureSizes(true);
    box->setGap(5);
    box->setPaddingTop(10);
    box->setPaddingBottom(10);
    auto a = child(*box, ui::Rect(0, 0, 50, 20));
    child(*box, ui::Rect(0, 0, 60, 30));
    child(*box, ui::Rect(0, 0, 70, 40));
    host->layoutIfNeeded();
    // The starting size of 1 by 1 is replaced by the measured one, with the widest child giving
    // 70; the origin stays.
    EXPECT_EQ(box->frame(), ui::Rect(10, 20, 70, 120));  // 10 + 20 + 5 + 30 + 5 + 40 + 10
    EXPECT_EQ(rec->calls, 1);
    // The box resized itself during its superview's layout, which asks the superview for another
    // one. The next pass settles that before the unchanged case is tried.
    EXPECT_TRUE(host->needsLayout());
    host->layoutIfNeeded();
    box->setNeedsLayout();
    host->layoutIfNeeded();  // same size again: nobody is told
    EXPECT_EQ(rec->calls, 1);
    EXPECT_FALSE(host->needsLayout());

    // A wide unmarked child sets the width but is not moved; right alignment.
    auto wide = child(*box, ui::Rect(3, 300, 200, 5), false);
    box->setHorizontalAlign(Box::AlignRight);
    box->setPaddingRight(15);
    host->layoutIfNeeded();
    // 200 from the unmarked child plus the right padding of 15. Alignment then uses the new width,
    // so a lands at 215 - 15 - 50 = 150.
    EXPECT_EQ(box->frame().width(), 215);
    EXPECT_EQ(wide->frame(), ui::Rect(3, 300, 200, 5));
    EXPECT_EQ(a->frame().x(), 215 - 15 - 50);
    // The gap after the last marked child stays when the last subview is unmarked.
    EXPECT_EQ(box->frame().height(), 125);
    // Width and height changed in the same pass and make one report, not two.
    EXPECT_EQ(rec->calls, 2);

    // An empty self-sizing HBox takes just its paddings.
    auto empty = ui::make<HBox>(ui::Rect(0, 0, 50, 50));
    empty->setMeasureSizes(true);
    empty->setPaddingLeft(1);
    empty->setPaddingRight(2);
    empty->setPaddingTop(3);
    empty->setPaddingBottom(4);
    empty->layoutIfNeeded();
    EXPECT_EQ(empty->frame().size, ui::Size(3, 7));
}

TEST_F(LayoutKitTest, VBoxAlignmentsAndThePlainBox) {
    const std::pair<long, double> aligns[] = {
        {Box::AlignLeft, 8}, {Box::AlignRight, 200 - 15 - 50}, {Box::AlignCenter, 75}, {Box::AlignTop, 0}};
    // Centre again ignores the paddings, (200 - 50) / 2 = 75, and a vertical constant gives 0. A
    // new box for each case keeps earlier positions from carrying over.
    for (auto [align, x] : aligns) {
        auto box = ui::make<VBox>(ui::Rect(0, 0, 200, 300));
        box->setPaddingLeft(8);
        box->setPaddingRight(15);
        box->setHorizontalAlign(align);
        auto c = child(*box, ui::Rect(0, 0, 50, 10));
        auto unmarked = child(*box, ui::Rect(1, 1, 5, 5), false);
        box->layoutIfNeeded();
        EXPECT_EQ(c->frame().x(), x) << align;
        EXPECT_EQ(unmarked->frame(), ui::Rect(1, 1, 5, 5));
    }
    auto plain = ui::make<Box>(ui::Rect(0, 0, 100, 100));
    auto c = child(*plain, ui::Rect(7, 7, 7, 7));
    plain->setMeasureSizes(true);
    plain->layoutIfNeeded();
    // The base box measures nothing and arranges nothing. Even with self-sizing on, it keeps its
    // frame instead of shrinking to 0 by 0.
    EXPECT_EQ(plain->measureBoxSize(), ui::Size(0, 0));
    EXPECT_EQ(c->frame(), ui::Rect(7, 7, 7, 7));
    EXPECT_EQ(plain->frame(), ui::Rect(0, 0, 100, 100));
}
