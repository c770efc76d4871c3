/*
 * Simulates fingers on buttons and gesture recognizers and checks which callbacks run, how often
 * and in what order. The tests that touch first add their views to the fixture's window, since a
 * touch goes to whatever lies in front at its point. The callbacks write to counters and lists
 * local to each test, which later steps clear or build on, so the expected numbers depend on the
 * order of the steps.
 */
#include "UiTest.h"

#include "ui/Button.h"
#include "ui/GestureRecognizer.h"

using namespace ui;

using TouchTest = UiTest;

TEST_F(TouchTest, ButtonShowsPerStateValuesWithNormalAsFallback) {
    auto b = make<Button>();
    b->setTitle("发布");
    b->setTitleColor(Color::red());
    b->setTitleColor(Color::blue(), StateHighlighted);
    b->setTitle("不可用", StateDisabled);
    auto bg = Image::filled({1, 1}, 1, Color::green());
    b->setBackgroundImage(bg, StateNormal);
    EXPECT_EQ(b->currentTitle(), "发布");
    b->setHighlighted(true);
    // No title was set for the highlighted state, so the normal one stands in; the colour below
    // has its own highlighted value.
    EXPECT_EQ(b->currentTitle(), "发布");
    EXPECT_EQ(b->currentTitleColor(), Color::blue());
    EXPECT_EQ(b->titleLabel().textColor(), Color::blue());
    b->setHighlighted(false);
    b->setEnabled(false);
    EXPECT_EQ(b->currentTitle(), "不可用");
    // Falls back to the normal red, not to the blue of the highlighted state used just before.
    EXPECT_EQ(b->currentTitleColor(), Color::red());
    EXPECT_EQ(b->currentBackgroundImage(), bg);
    EXPECT_EQ(b->titleLabel().text(), "不可用");
}

TEST_F(TouchTest, TapFiresTouchUpInsideOnlyOnEnabledUncoveredButtons) {
    auto b = make<Button>();
    b->setFrame(Rect(10, 10, 100, 44));
    window->addSubview(b);
    std::vector<unsigned> events;
    // The first argument is the key by which removeTarget finds the action again further down.
    b->addTarget(this, [&](Control&) { events.push_back(TouchDown); }, TouchDown);
    b->addTarget(this, [&](Control&) { events.push_back(TouchUpInside); }, TouchUpInside);
    EXPECT_TRUE(drive::tap(*b));
    EXPECT_EQ(events, (std::vector<unsigned>{TouchDown, TouchUpInside}));

    events.clear();
    b->setEnabled(false);
    drive::tap(*b);
    EXPECT_TRUE(events.empty());
    b->setEnabled(true);

    // The cover spans the button's whole frame, x 10 to 110 and y 10 to 54, and is added later, so
    // it lies in front and takes the tap.
    auto cover = make<View>(Rect(0, 0, 200, 100));
    window->addSubview(cover);
    EXPECT_FALSE(drive::tap(*b));
    EXPECT_TRUE(events.empty());
    cover->removeFromSuperview();

    b->removeTarget(this, TouchDown);
    drive::tap(*b);
    EXPECT_EQ(events, (std::vector<unsigned>{TouchUpInside}));
}

TEST_F(TouchTest, LiftingFarOutsideIsTouchUpOutside) {
    auto b = make<Button>();
    b->setFrame(Rect(10, 10, 50, 50));
    window->addSubview(b);
    int inside = 0, outside = 0;
    b->addTarget(this, [&](Control&) { ++inside; }, TouchUpInside);
    b->addTarget(this, [&](Control&) { ++outside; }, TouchUpOutside);
    // The offset of 200 ends at least 150 points past the button's right edge at x 60, wherever in
    // the button the drag began.
    drive::drag(*b, {200, 300});
    EXPECT_EQ(inside, 0);
    EXPECT_EQ(outside, 1);
    drive::drag(*b, {30, 0});  // within the finger's allowance
    EXPECT_EQ(inside, 1);
}

TEST_F(TouchTest, AControlTakesItsOwnTapsFromSingleTapRecognizersAroundIt) {
    auto panel = make<View>(Rect(0, 0, 200, 200));
    auto b = make<Button>();
    b->setFrame(Rect(10, 10, 50, 50));
    panel->addSubview(b);
    window->addSubview(panel);
    int taps = 0, buttonTaps = 0;
    panel->addGestureRecognizer(std::make_shared<TapGestureRecognizer>([&](GestureRecognizer& g) {
        if (g.state() == GestureState::Ended) ++taps;
    }));
    b->addTarget(this, [&](Control&) { ++buttonTaps; }, TouchUpInside);
    drive::tap(*b);
    EXPECT_EQ(taps, 0);
    EXPECT_EQ(buttonTaps, 1);
    // Beside the control the panel's recognizer acts.
    drive::tapAt({150, 150});
    // The point is inside the panel's 200 by 200 but outside the button, which ends at 60.
    EXPECT_EQ(taps, 1);
    // A recognizer on the control itself wins over its action.
    b->addGestureRecognizer(std::make_shared<TapGestureRecognizer>([&](GestureRecognizer& g) {
        if (g.state() == GestureState::Ended) ++taps;
    }));
    drive::tap(*b);
    // One tap raises the count from 1 to 2, not 3: the panel's recognizer does not fire along with
    // the button's own.
    EXPECT_EQ(taps, 2);
    EXPECT_EQ(buttonTaps, 1);
    // One that leaves touches alone lets both act.
    b->gestureRecognizers().front()->setCancelsTouchesInView(false);
    drive::tap(*b);
    EXPECT_EQ(taps, 3);
    EXPECT_EQ(buttonTaps, 2);
}

TEST_F(TouchTest, LongPressPanAndSwipeRecognizeFromFingerMovesAndTheClock) {
    auto v = make<View>(Rect(0, 0, 320, 400));
    window->addSubview(v);
    std::vector<GestureState> press;
    auto lp = std::make_shared<LongPressGestureRecognizer>([&](GestureRecognizer& g) { press.push_back(g.state()); });
    v->addGestureRecognizer(lp);
    // The recognizer keeps its default duration: 0.4 seconds fall short, while exactly 0.5 are
    // enough.
    drive::longPress(*v, 0.4);
    EXPECT_TRUE(press.empty());
    drive::longPress(*v, 0.5);
    EXPECT_EQ(press, (std::vector<GestureState>{GestureState::Began, GestureState::Ended}));
    // Taken off before the next recognizer is added, so that each drag below meets one recognizer
    // alone.
    v->removeGestureRecognizer(lp.get());

    Point last{};
    int pans = 0;
    auto pan = std::make_shared<PanGestureRecognizer>([&](GestureRecognizer& g) {
        ++pans;
        last = static_cast<PanGestureRecognizer&>(g).translationInView(v.get());
    });
    v->addGestureRecognizer(pan);
    drive::drag(*v, {0, 5});
    EXPECT_EQ(pans, 0);  // too short to be a pan
    drive::drag(*v, {-40, 80}, 4);
    EXPECT_GT(pans, 2);
    // The translation covers the whole drag, including the distance moved before the pan was
    // recognized.
    EXPECT_EQ(last, (Point{-40, 80}));
    v->removeGestureRecognizer(pan.get());

    int swipes = 0;
    auto swipe = std::make_shared<SwipeGestureRecognizer>([&](GestureRecognizer&) { ++swipes; });
    swipe->direction = SwipeLeft;
    v->addGestureRecognizer(swipe);
    drive::drag(*v, {100, 0});
    EXPECT_EQ(swipes, 0);
    // A drift of 10 points downwards still counts as a swipe to the left.
    drive::drag(*v, {-100, 10});
    EXPECT_EQ(swipes, 1);
}
