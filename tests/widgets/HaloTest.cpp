/*
 * Checks a view that pulses with five round discs: their layout, the timing of one cycle and its
 * repeat, and what happens when the view leaves the window or is destroyed. Time moves only
 * through the drive helper's advance, so the expected scale and opacity can be computed for an
 * exact moment.
 */
#include "WidgetTest.h"

#include "widgets/halo/PulsingHaloView.h"
#include "ui/Animation.h"

namespace {
using HaloTest = WidgetTest;

// With scaling alone, the transform's a is the horizontal scale, 1 at rest.
double scaleOf(const ui::Layer& layer) { return layer.presentationTransform().a; }

TEST_F(HaloTest, DiscsTakeTheShorterSideAndSitInTheMiddle) {
    auto halo = ui::make<PulsingHaloView>(ui::Rect{0, 0, 160, 106});
    halo->layoutIfNeeded();
    ASSERT_EQ(halo->animationLayers().size(), 5u);
    for (auto& disc : halo->animationLayers()) {
        EXPECT_EQ(disc->bounds().size, (ui::Size{106, 106}));
        EXPECT_EQ(disc->position(), (ui::Point{80, 53}));
        EXPECT_EQ(disc->cornerRadius(), 53);
    }
    // The largest disc grows to 3.4 x 106, about 360 points, far outside the view, so clipping
    // would cut it off.
    EXPECT_FALSE(halo->clipsToBounds());
}

TEST_F(HaloTest, EachDiscGrowsAndFadesInItsTurnAndTheCycleRepeats) {
    auto halo = ui::make<PulsingHaloView>(ui::Rect{0, 0, 106, 106});
    window->addSubview(halo);
    halo->layoutIfNeeded();
    halo->showAnimation();
    auto& discs = halo->animationLayers();
    // Disc 4 starts 0.8 s in and reaches 3.4 times its size 4 s later, on the time its group's
    // default curve gives (4.8 s in all); disc 0 never grows.
    ui::drive::advance(0.8 + 1);
    // The curve bends the whole 4.8 s cycle, not the disc's own 4 s, so it is applied before the
    // 0.8 s start is subtracted. Unbent, the progress would be (1.8 - 0.8) / 4 = 0.25.
    const double paced = ui::applyCurve(ui::AnimationCurve::Default, 1.8 / 4.8) * 4.8;
    const double progress = (paced - 0.8) / 4;
    EXPECT_GT(progress, 0.25 + 0.2) << "the default curve runs well ahead of a linear one here";
    EXPECT_NEAR(scaleOf(*discs[4]), 1 + 2.4 * progress, 1e-6);
    EXPECT_NEAR(scaleOf(*discs[0]), 1, 1e-9);
    // The fade is between its keys at 0.2 (0.75) and 0.8 (0.45) of its 4 s.
    EXPECT_NEAR(discs[4]->presentationOpacity(), 0.75 - 0.3 * (progress - 0.2) / 0.6, 1e-3);
    // Now at 4.79 s, just short of the end.
    ui::drive::advance(2.99);
    EXPECT_NEAR(scaleOf(*discs[4]), 3.4, 0.01);
    EXPECT_NEAR(discs[4]->presentationOpacity(), 0, 0.01);
    // At 4.8 s the cycle ends; 0.1 s later the next begins.
    ui::drive::advance(0.02);
    EXPECT_TRUE(discs[4]->animationKeys().empty());
    ui::drive::advance(0.1);
    EXPECT_FALSE(discs[4]->animationKeys().empty());
    EXPECT_TRUE(halo->isRunning());
}

TEST_F(HaloTest, PausesOutOfAWindowAndItsTimerLetsItGo) {
    auto halo = ui::make<PulsingHaloView>(ui::Rect{0, 0, 106, 106});
    window->addSubview(halo);
    halo->showAnimation();
    halo->removeFromSuperview();
    EXPECT_TRUE(halo->animationLayers()[0]->animationKeys().empty());
    // Long enough for two cycles of 4.9 s, so a restart while out of the window would show.
    ui::drive::advance(10);
    EXPECT_TRUE(halo->animationLayers()[0]->animationKeys().empty());
    // Returning to the window resumes the pulse without another showAnimation.
    window->addSubview(halo);
    EXPECT_FALSE(halo->animationLayers()[0]->animationKeys().empty());

    std::weak_ptr<PulsingHaloView> weak = halo;
    halo->removeFromSuperview();
    window->addSubview(halo);
    halo.reset();
    // The test's own pointer is gone, so the view is reached as the last one added; removing it
    // drops the window's reference.
    window->subviews().back()->removeFromSuperview();
    EXPECT_TRUE(weak.expired());
    // Runs past the time a pending restart would be due, with the view already destroyed.
    ui::drive::advance(10);
}
}  // namespace
