/*
 * These tests cover the short error hint, the message HUD that waits to be hidden, and the
 * progress ring. The HUD tests step time with the drive helpers and read the superview to tell
 * whether a hint is still up. The ring test renders the view off screen and samples the alpha of
 * single pixels.
 */
#include "WidgetTest.h"

#include "render/Renderer.h"
#include "ui/ImageView.h"
#include "widgets/hud/ProgressHUDAdditions.h"
#include "widgets/hud/UILoadingView.h"

namespace {
using HintsTest = WidgetTest;

// The alpha of a rendered view's pixel at a point, rendered at 1 pixel per point.
double alphaAt(ui::View& view, double x, double y) {
    auto image = ui::Renderer::render(view, 1);
    auto pixel = image->pixel(int(x), int(y));
    return pixel ? pixel->a : -1;
}

TEST_F(HintsTest, ErrorHintOverTheKeyWindowGoesAfterItsTime) {
    // With no view given, the hint goes to the key window, here the test's own.
    auto hud = ProgressHUDAdditions::showErrorDetailsTextToView("保存失败", std::string("请重试"), nullptr);
    ASSERT_TRUE(hud);
    EXPECT_EQ(hud->superview(), window.get());
    EXPECT_EQ(hud->mode(), ui::HUDMode::CustomView);
    EXPECT_EQ(hud->labelText(), "保存失败");
    EXPECT_EQ(hud->detailsLabelText(), "请重试");
    auto* icon = dynamic_cast<ui::ImageView*>(hud->customView().get());
    ASSERT_TRUE(icon && icon->image());
    EXPECT_EQ(icon->image()->size(), (ui::Size{37, 37}));
    ui::drive::advance(1.1);
    EXPECT_EQ(hud->superview(), window.get());
    // The two steps bracket the removal: still attached at 1.1 s, detached by 1.2 s plus the fade.
    ui::drive::advance(0.1 + ui::ProgressHUD::kFadeDuration);
    EXPECT_EQ(hud->superview(), nullptr);
}

TEST_F(HintsTest, MessageHudStaysUntilHidden) {
    auto view = ui::make<ui::View>(ui::Rect{0, 0, 200, 200});
    window->addSubview(view);
    auto hud = ProgressHUDAdditions::showMessagToView("正在保存", view.get());
    EXPECT_EQ(hud->superview(), view.get());
    EXPECT_TRUE(hud->dimBackground);
    ui::drive::advance(5);
    EXPECT_EQ(hud->superview(), view.get());
    // An animated hide detaches the HUD only once the fade has run, so time must be advanced
    // before the check.
    hud->hide(true);
    ui::drive::advance(ui::ProgressHUD::kFadeDuration);
    EXPECT_EQ(hud->superview(), nullptr);
}

TEST_F(HintsTest, LoadingRingDrawsItsProgress) {
    auto ring = ui::make<UILoadingView>(ui::Rect{0, 0, 50, 50});
    ring->setProgress(0.5);
    ring->setProgress(0.5);
    // The second, equal value must not ask for another redraw.
    EXPECT_EQ(ring->redrawRequests(), 1);
    // Radius 17.5 around (25, 25): the lower half bright, the upper half faint.
    EXPECT_GT(alphaAt(*ring, 25, 42), 0.9);
    // Pixel row 7 has its centre at 7.5, which is 25 - 17.5, and row 42 has its centre at 42.5, so
    // both samples fall on the middle of the stroke.
    EXPECT_NEAR(alphaAt(*ring, 25, 7), 0.5, 0.1);
    EXPECT_LT(alphaAt(*ring, 25, 25), 0.05);
    // At 0 the whole ring is faint, so the bottom point drops from bright to half. At 1 nothing is
    // drawn.
    ring->setProgress(0);
    EXPECT_NEAR(alphaAt(*ring, 25, 42), 0.5, 0.1);
    ring->setProgress(1);
    EXPECT_LT(alphaAt(*ring, 25, 42), 0.05);
    EXPECT_LT(alphaAt(*ring, 42, 25), 0.05);
}
}  // namespace
