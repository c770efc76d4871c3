/*
 * Checks when a frame has to be drawn. A signature computed from the window tells whether anything
 * visible changed, and the scheduler weighs that with input, running animations and the time since
 * the last frame. Each shouldRender that leads to a frame is followed by markRendered, which sets
 * the state later answers are compared with. Times are passed in as arguments, so a test can ask
 * about a later moment by adding to now().
 */
#include "display/FrameScheduler.h"

#include "foundation/Clock.h"
#include "ui/Button.h"
#include "ui/Driver.h"
#include "ui/Label.h"
#include "ui/Window.h"

#include "tests/ui/UiTest.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using display::FrameScheduler;

class FrameSchedulerTest : public UiTest {
protected:
    void SetUp() override {
        UiTest::SetUp();
        label = ui::make<ui::Label>(ui::Rect(10, 10, 200, 30));
        label->setText("one");
        window->addSubview(label);
        button = ui::make<ui::Button>();
        button->setFrame(ui::Rect(10, 60, 100, 40));
        window->addSubview(button);
        window->layoutIfNeeded();
    }
    double now() const { return fd::clock().now(); }

    std::shared_ptr<ui::Label> label;
    std::shared_ptr<ui::Button> button;
};

TEST_F(FrameSchedulerTest, TheSignatureFollowsWhatShows) {
    // The lambdas reach label and button through the fixture when they run, so each acts on the
    // views made by the latest SetUp, not on those that existed when the table was built.
    const std::pair<const char*, std::function<void()>> changes[] = {
        {"text", [&] { label->setText("two"); }},
        {"frame", [&] { label->setFrame(ui::Rect(11, 10, 200, 30)); }},
        {"hidden", [&] { label->setHidden(true); }},
        {"alpha", [&] { button->setAlpha(0.5); }},
        {"background", [&] { button->setBackgroundColor(ui::Color::rgba(1, 0, 0)); }},
        {"highlight", [&] { button->setHighlighted(true); }},
        {"new view", [&] { window->addSubview(ui::make<ui::View>(ui::Rect(0, 0, 1, 1))); }},
        {"removed view", [&] { button->removeFromSuperview(); }},
    };
    for (const auto& [what, change] : changes) {
        SetUp();
        uint64_t before = FrameScheduler::signature(*window);
        // With nothing changed in between, two calls must agree, or every frame would look like a
        // change.
        EXPECT_EQ(FrameScheduler::signature(*window), before) << what;
        change();
        EXPECT_NE(FrameScheduler::signature(*window), before) << what;
        TearDown();
    }
}

TEST_F(FrameSchedulerTest, RendersOnChangeInputAnimationAndNowAndThen) {
    FrameScheduler frames(0.5);
    EXPECT_TRUE(frames.shouldRender(window.get(), now(), false));  // the first frame
    frames.markRendered(now());
    EXPECT_FALSE(frames.shouldRender(window.get(), now() + 0.016, false));
    EXPECT_TRUE(frames.shouldRender(window.get(), now() + 0.032, true));  // input
    frames.markRendered(now() + 0.032);
    label->setText("two");
    EXPECT_TRUE(frames.shouldRender(window.get(), now() + 0.048, false));
    frames.markRendered(now() + 0.048);
    // Only 0.016 s have passed since the frame at 0.048. The check after it, at 0.6, is 0.552 s
    // later and so past the 0.5 s interval.
    EXPECT_FALSE(frames.shouldRender(window.get(), now() + 0.064, false));
    // The safety frame catches what the signature cannot see.
    EXPECT_TRUE(frames.shouldRender(window.get(), now() + 0.6, false));
    frames.markRendered(now() + 0.6);

    // An animation redraws every frame until its end, then the screen rests.
    ui::View::animate(1, [&] { label->setFrame(ui::Rect(10, 300, 200, 30)); });
    EXPECT_TRUE(FrameScheduler::animating(*window, now()));
    int renders = 0;
    // 90 steps of 1/60 s cover 1.5 s, of which the animation fills the first second. That gives
    // about 60 renders, and the bounds leave two frames of play for the ends.
    for (int frame = 0; frame < 90; ++frame) {
        ui::drive::advance(1.0 / 60);
        if (frames.shouldRender(window.get(), now(), false)) {
            ++renders;
            frames.markRendered(now());
        }
    }
    EXPECT_GE(renders, 58);
    EXPECT_LE(renders, 62);
    EXPECT_FALSE(FrameScheduler::animating(*window, now()));
    // The loop's last step either declined to render or marked its frame at this same time, so
    // asking again must give false.
    EXPECT_FALSE(frames.shouldRender(window.get(), now(), false));

    frames.forceNext();
    // The forced frame is granted even without a window. The call itself uses up the request,
    // since the next one returns false with no markRendered in between.
    EXPECT_TRUE(frames.shouldRender(nullptr, now(), false));
    EXPECT_FALSE(frames.shouldRender(nullptr, now(), false));
}

TEST_F(FrameSchedulerTest, AWholeWindowFrameComesEveryIntervalThoughFramesOfWhatChangedGoOn) {
    FrameScheduler frames(0.5);
    const double start = now();
    EXPECT_TRUE(frames.wholeDue(start));  // the first frame
    frames.markRendered(start, true);
    // An animation draws what changed every frame; every 0.5 s one frame is whole.
    ui::View::animate(2, [&] { label->setFrame(ui::Rect(10, 300, 200, 30)); });
    std::vector<double> wholes;
    // 80 frames reach 1.33 s, inside the 2 s animation, so every frame must render. Whole frames
    // fall near 0.5 and 1.0, and the next would come at 1.5, hence exactly two.
    for (int frame = 1; frame <= 80; ++frame) {
        const double t = start + frame / 60.0;
        ASSERT_TRUE(frames.shouldRender(window.get(), t, false)) << frame;
        // Asked before markRendered, because marking a whole frame starts the next interval.
        const bool whole = frames.wholeDue(t);
        if (whole) wholes.push_back(t - start);
        frames.markRendered(t, whole);
    }
    ASSERT_EQ(wholes.size(), 2u);
    EXPECT_NEAR(wholes[0], 0.5, 1.0 / 60);
    EXPECT_NEAR(wholes[1], 1.0, 1.0 / 60);
}

}  // namespace
