/*
 * Animates a sheet by changing only the y of its frame, between the overlay's height (out of
 * sight) and that height less its own. The blocks hold weak pointers, so an animation keeps
 * neither view alive.
 */
#include "widgets/overlay/SheetSlide.h"

#include "ui/View.h"

namespace {
void moveTo(const std::weak_ptr<ui::View>& sheet, double y) {
    if (auto s = sheet.lock()) {
        ui::Rect f = s->frame();
        s->setFrame({f.x(), y, f.width(), f.height()});
    }
}
}  // namespace

void SheetSlide::slideIn(ui::View& overlay, ui::View& sheet, double duration) {
    double h = overlay.bounds().height();
    std::weak_ptr<ui::View> weak = sheet.shared_from_this();
    // Set outside the animation, so the slide starts below the edge: in a 480-point overlay a
    // 260-point sheet goes from 480 to 220.
    moveTo(weak, h);
    ui::View::animate(duration, 0, ui::AnimationCurve::EaseInOut, [weak, h] {
        if (auto s = weak.lock()) moveTo(weak, h - s->frame().height());
    });
}

void SheetSlide::slideOut(ui::View& overlay, ui::View& sheet, double duration) {
    double h = overlay.bounds().height();
    std::weak_ptr<ui::View> weak = sheet.shared_from_this(), owner = overlay.shared_from_this();
    ui::View::animate(
        duration, 0, ui::AnimationCurve::EaseInOut, [weak, h] { moveTo(weak, h); },
        [owner, weak, h](bool finished) {
            // Shown again while closing: the slide was cut short and the overlay stays.
            auto s = weak.lock();
            // The exact comparison works because moveTo stored this same h.
            if (!finished || (s && s->frame().y() != h)) return;
            if (auto o = owner.lock()) o->removeFromSuperview();
        });
}
