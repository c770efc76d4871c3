/*
 * Stacks a pulsing halo and an animated text on a green background, both centred on the same
 * point. showAnimation() starts them, and stopAnimation() hands the outcome's type to the text
 * view.
 */
#include "positions/optimize/views/OptimizationAnimationView.h"

#include "positions/optimize/views/TextAnimationView.h"
#include "ui/Screen.h"
#include "widgets/halo/PulsingHaloView.h"

std::shared_ptr<OptimizationAnimationView> OptimizationAnimationView::initWithFrame(const ui::Rect& frame) {
    auto view = ui::make<OptimizationAnimationView>(frame);
    view->build();
    return view;
}

void OptimizationAnimationView::build() {
    const double screenWidth = ui::Screen::main().bounds().width();
    const double h = frame().height();
    setBackgroundColor(ui::Color::rgba(57 / 255.0, 202 / 255.0, 116 / 255.0));
    // Centred on the screen's width and on the height below the top 44 points: with a height of
    // 480 the centre is at y = 262, whatever the child's size.
    pulsingHaloView = ui::make<PulsingHaloView>(
        ui::Rect((screenWidth - kHaloSize) / 2, (h - 44 - kHaloSize) / 2 + 44, kHaloSize, kHaloSize));
    addSubview(pulsingHaloView);
    textAnimationView = TextAnimationView::initWithFrame(
        ui::Rect((screenWidth - kTextSize) / 2, (h - 44 - kTextSize) / 2 + 44, kTextSize, kTextSize));
    addSubview(textAnimationView);
}

void OptimizationAnimationView::showAnimation() {
    // The flag keeps repeated calls from starting the halo again, while the text animation is
    // started on each call.
    if (!isOpenHalo) pulsingHaloView->showAnimation();
    textAnimationView->showAnimation();
    isOpenHalo = true;
}

void OptimizationAnimationView::stopAnimation(uint64_t type) {
    textAnimationView->setType(type);
    layer().removeAllAnimations();
}
