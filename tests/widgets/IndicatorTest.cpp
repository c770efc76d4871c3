/*
 * These tests step time to check two timed indicators: a ring of dots turned by a repeating timer,
 * and a layer whose border width follows an animated property. The dots are judged by their angle
 * after a known number of ticks. The layer works out its line width when displayed, so each
 * reading of the width follows a call to display().
 */
#include "WidgetTest.h"

#include "foundation/RunLoop.h"
#include "widgets/IMErrorLayer.h"
#include "widgets/IMPointLoadingView.h"

#include <cmath>

using IndicatorTest = WidgetTest;

TEST_F(IndicatorTest, DotsTurnAnEighthPerTickAndComeRoundAfterEight) {
    auto dots = IMPointLoadingView::viewWithPointLoading();
    EXPECT_EQ(dots->frame(), ui::Rect(0, 0, 35, 35));
    EXPECT_TRUE(dots->loadingImg->isHidden());
    EXPECT_EQ(dots->loadingImg->image()->name(), "common_point_loading");
    dots->startAnimating();
    ui::drive::settle();  // the first tick comes at once
    EXPECT_FALSE(dots->loadingImg->isHidden());
    EXPECT_NEAR(dots->angle(), M_PI / 4, 1e-9);
    EXPECT_NEAR(dots->loadingImg->layer().transform().angle(), M_PI / 4, 1e-9);
    // Six more ticks after the immediate first one make seven eighths of a turn.
    ui::drive::advance(0.6);
    EXPECT_NEAR(dots->angle(), 7 * M_PI / 4, 1e-9);
    ui::drive::advance(0.1);  // the eighth tick
    // A full turn is brought back to exactly 0 rather than left near 2π, so the comparison needs
    // no tolerance.
    EXPECT_EQ(dots->angle(), 0);
    // Starting again replaces the timer: still one step per 0.1 s.
    dots->startAnimating();
    ui::drive::settle();
    // Read after settling, since the restart brings its own immediate tick. A surviving old timer
    // would add a second step in the next 0.1 s.
    double before = dots->angle();
    ui::drive::advance(0.1);
    EXPECT_NEAR(dots->angle() - before, M_PI / 4, 1e-9);
    dots->stopAnimating();
    EXPECT_TRUE(dots->loadingImg->isHidden());
    ui::drive::advance(1.0);
    EXPECT_NEAR(dots->angle() - before, M_PI / 4, 1e-9);
    dots->stopAnimating();  // idle: nothing happens
    EXPECT_FALSE(dots->isAnimating());
}

TEST_F(IndicatorTest, DotsStandStillWhileAListIsDragged) {
    auto dots = IMPointLoadingView::viewWithPointLoading();
    dots->startAnimating();
    ui::drive::settle();
    fd::RunLoop::main().setTracking(true);
    ui::drive::advance(0.5);
    // Only the immediate first tick counts; the 0.5 s spent tracking adds none.
    EXPECT_NEAR(dots->angle(), M_PI / 4, 1e-9);
    fd::RunLoop::main().setTracking(false);
    ui::drive::advance(0.1);
    EXPECT_GT(dots->angle(), M_PI / 4);
    dots->stopAnimating();
}

TEST_F(IndicatorTest, ErrorBorderFlashesOnceAndEndsWithoutBorder) {
    auto layer = std::make_shared<IMErrorLayer>();
    layer->setFrame(ui::Rect(0, 0, 100, 40));
    EXPECT_TRUE(IMErrorLayer::needsDisplayForKey("errorBorder"));
    EXPECT_FALSE(IMErrorLayer::needsDisplayForKey("opacity"));
    layer->display();
    // The path is inset by 2 on each side: 100 - 4 = 96 and 40 - 4 = 36.
    EXPECT_EQ(layer->path().boundingBox(), ui::Rect(2, 2, 96, 36));
    EXPECT_EQ(layer->lineWidth(), 0);
    layer->setErrorBorder(1);
    ui::drive::advance(1.0);
    layer->display();
    // The width follows 2 sin²(πt/2) over two seconds: 2 at t = 1, 1 at t = 1.5 and 0 at t = 2.
    EXPECT_NEAR(layer->lineWidth(), 2, 1e-6);
    EXPECT_EQ(layer->strokeColor(), ui::Color::red());
    EXPECT_EQ(layer->fillColor(), ui::Color::whiteColor());
    ui::drive::advance(0.5);
    layer->display();
    EXPECT_NEAR(layer->lineWidth(), 1, 1e-4);  // 2 sin²(3π/4)
    ui::drive::advance(0.5);
    // When the flash ends, the property itself returns to 0 and no animation stays attached, so
    // the next display draws no border.
    EXPECT_EQ(layer->errorBorder(), 0);
    EXPECT_TRUE(layer->animationKeys().empty());
    layer->display();
    EXPECT_NEAR(layer->lineWidth(), 0, 1e-9);
    ui::drive::advance(10);
    EXPECT_TRUE(layer->animationKeys().empty());  // no endless resets
}
