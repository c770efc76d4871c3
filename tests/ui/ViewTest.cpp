/*
 * Checks the view tree: geometry, coordinate conversion, hit testing, subview order, deferred
 * layout, and the drive helpers that judge visibility, find views and dump them. Tests of geometry
 * or order alone work on loose views, while those about touches, layout passes or visibility add
 * them to the fixture's window. Many steps change one property and test again, so each expectation
 * builds on the state left by the lines before it.
 */
#include "UiTest.h"

#include "ui/Button.h"
#include "ui/ImageView.h"
#include "ui/Label.h"
#include "ui/View.h"

using namespace ui;

using ViewTest = UiTest;

TEST_F(ViewTest, FrameBoundsAndCentreStayConsistent) {
    auto v = make<View>(Rect(10, 20, 100, 50));
    EXPECT_EQ(v->bounds(), Rect(0, 0, 100, 50));
    // The centre is the origin plus half the size: 10 + 50 and 20 + 25.
    EXPECT_EQ(v->center(), (Point{60, 45}));
    v->setCenter({100, 100});
    EXPECT_EQ(v->frame(), Rect(50, 75, 100, 50));
    v->setBounds(Rect(0, 0, 40, 10));
    // With the centre held at (100, 100), the origin becomes 100 - 20 and 100 - 5.
    EXPECT_EQ(v->frame(), Rect(80, 95, 40, 10));  // bounds change around the centre
    v->setTransform(AffineTransform::scale(2, 2));
    // The scale also works around the centre: 40x10 grows to 80x20, so the origin moves to 100 -
    // 40 and 100 - 10. The frame is the transformed box, not the bounds' size.
    EXPECT_EQ(v->frame(), Rect(60, 90, 80, 20));
}

TEST_F(ViewTest, ConvertsBetweenNestedViewsAndScrolledBounds) {
    auto a = make<View>(Rect(10, 10, 200, 200));
    auto b = make<View>(Rect(20, 30, 100, 100));
    auto c = make<View>(Rect(5, 5, 10, 10));
    window->addSubview(a);
    a->addSubview(b);
    b->addSubview(c);
    // A null view stands for the window's coordinates, so all three origins add up: 10 + 20 + 5
    // and 10 + 30 + 5.
    EXPECT_EQ(c->convertPointTo({0, 0}, nullptr), (Point{35, 45}));
    EXPECT_EQ(c->convertRectTo(c->bounds(), a.get()), Rect(25, 35, 10, 10));
    EXPECT_EQ(a->convertPointFrom({35, 45}, nullptr), (Point{25, 35}));
    // A bounds origin scrolls the content.
    b->setBounds(Rect(0, 50, 100, 100));
    // The bounds origin is subtracted on the way up: 45 - 50 gives -5, while x stays as it was.
    EXPECT_EQ(c->convertPointTo({0, 0}, nullptr), (Point{35, -5}));
    EXPECT_EQ(drive::frameInWindow(*c), Rect(35, -5, 10, 10));
}

TEST_F(ViewTest, HitTestingSkipsHiddenNonInteractiveAndOutsideViews) {
    auto back = make<View>(Rect(0, 0, 100, 100));
    auto front = make<View>(Rect(0, 0, 50, 50));
    auto outside = make<View>(Rect(120, 0, 20, 20));  // outside its superview's bounds
    window->addSubview(back);
    back->addSubview(front);
    back->addSubview(outside);
    EXPECT_EQ(window->hitTest({10, 10}), front.get());
    EXPECT_EQ(window->hitTest({75, 75}), back.get());
    // The point lies in the frame of the view called outside, but back is only 100 wide. A
    // superview that does not contain the point is not searched, so the window itself answers.
    EXPECT_EQ(window->hitTest({125, 5}), window.get());
    front->setHidden(true);
    EXPECT_EQ(window->hitTest({10, 10}), back.get());
    front->setHidden(false);
    front->setUserInteractionEnabled(false);
    EXPECT_EQ(window->hitTest({10, 10}), back.get());
    front->setUserInteractionEnabled(true);
    front->setAlpha(0);
    EXPECT_EQ(window->hitTest({10, 10}), back.get());
}

TEST_F(ViewTest, HierarchyOrderTagsAndRemoval) {
    auto p = make<View>();
    auto a = make<View>(), b = make<View>(), c = make<View>();
    a->setTag(1), b->setTag(2), c->setTag(3);
    p->addSubview(a);
    p->addSubview(b);
    p->insertSubviewBelow(c, b.get());
    ASSERT_EQ(p->subviews().size(), 3u);
    // The order is now a, c, b; bringing a to the front makes it c, b, a.
    EXPECT_EQ(p->subviews()[1], c);
    p->bringSubviewToFront(a.get());
    EXPECT_EQ(p->subviews().back(), a);
    EXPECT_EQ(p->viewWithTag(3), c.get());
    EXPECT_EQ(p->viewWithTag(9), nullptr);
    b->addSubview(p);  // a cycle is refused
    EXPECT_EQ(p->superview(), nullptr);
    // Moving a view to another superview takes it out of the first.
    auto q = make<View>();
    q->addSubview(c);
    EXPECT_EQ(p->subviews().size(), 2u);
    EXPECT_EQ(c->superview(), q.get());
    c->removeFromSuperview();
    EXPECT_EQ(c->superview(), nullptr);
    EXPECT_TRUE(q->subviews().empty());
}

namespace {
// Counts layout passes, so a test can tell one merged pass from several.
struct CountingView : View {
    int layouts = 0;
    void layoutSubviews() override { ++layouts; }
};
}  // namespace

TEST_F(ViewTest, LayoutRunsOnceAfterChangesOnTheRunLoop) {
    auto v = make<CountingView>();
    window->addSubview(v);
    // Runs the layout that adding the view asked for, so that the count below starts from a quiet
    // state.
    drive::settle();
    int before = v->layouts;
    v->setFrame(Rect(0, 0, 10, 10));
    v->setNeedsLayout();
    // Both changes only mark the view; the pass waits for the run loop, where the two requests
    // become one.
    EXPECT_EQ(v->layouts, before);
    fd::RunLoop::main().runUntilIdle();
    EXPECT_EQ(v->layouts, before + 1);
    v->setFrame(Rect(5, 5, 10, 10));  // same size: no layout
    fd::RunLoop::main().runUntilIdle();
    EXPECT_EQ(v->layouts, before + 1);
}

TEST_F(ViewTest, VisibilityFollowsHiddenAlphaClippingAndScreen) {
    auto box = make<View>(Rect(0, 0, 100, 100));
    box->setClipsToBounds(true);
    auto inside = make<View>(Rect(10, 10, 20, 20));
    // Starts at x 150, past the box's width of 100, so clipping hides all of it.
    auto clipped = make<View>(Rect(150, 10, 20, 20));
    auto offscreen = make<View>(Rect(400, 0, 20, 20));
    window->addSubview(box);
    box->addSubview(inside);
    box->addSubview(clipped);
    window->addSubview(offscreen);
    EXPECT_TRUE(drive::isVisible(*inside));
    EXPECT_FALSE(drive::isVisible(*clipped));
    EXPECT_FALSE(drive::isVisible(*offscreen));
    box->setAlpha(0);
    // The view's own alpha is untouched: a transparent or hidden ancestor is enough to make it
    // invisible.
    EXPECT_FALSE(drive::isVisible(*inside));
    box->setAlpha(1);
    box->setHidden(true);
    EXPECT_FALSE(drive::isVisible(*inside));
    auto loose = make<View>(Rect(0, 0, 10, 10));
    EXPECT_FALSE(drive::isVisible(*loose));  // in no window
}

TEST_F(ViewTest, FindsViewsByTextTypeAndAccessibilityLabel) {
    auto label = make<Label>(Rect(0, 0, 100, 20));
    label->setText("你好");
    auto button = make<Button>();
    button->setTitle("确定");
    button->setAccessibilityLabel("ok-button");
    window->addSubview(label);
    window->addSubview(button);
    EXPECT_EQ(drive::findByText(*window, "你好"), label.get());
    // The search returns the button, not the title label inside it, although a search by type does
    // reach that label.
    EXPECT_EQ(drive::findByText(*window, "确定"), button.get());
    EXPECT_EQ(drive::findByAccessibilityLabel(*window, "ok-button"), button.get());
    EXPECT_EQ(drive::findAll<Label>(*window).size(), 2u);  // the button's title label too
    EXPECT_NE(drive::dump(*window).find("\"你好\""), std::string::npos);
}

TEST_F(ViewTest, DumpTellsADrawnPictureFromANamedImageAMissingOneAndNone) {
    struct Case {
        std::shared_ptr<Image> image;
        std::string shown;  // what the view's line ends with
    };
    // A filled image is told by the size it was given, not multiplied by its scale of 2; a missing
    // one by its quoted name; and no image adds nothing after the frame.
    const Case cases[] = {
        {Image::filled({287, 480}, 2, Color::rgba(0.2, 0.4, 0.6)), "(0 0; 40 40) image 287x480"},
        {Image::placeholder("pic_loading"), "(0 0; 40 40) image \"pic_loading\" missing"},
        {nullptr, "(0 0; 40 40)"},
    };
    for (const auto& c : cases) {
        auto view = make<ImageView>(Rect(0, 0, 40, 40));
        view->setImage(c.image);
        const std::string line = drive::dump(*view);
        EXPECT_EQ(line, "ImageView " + c.shown + "\n");
    }
}
