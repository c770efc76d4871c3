/*
 * Draws a wheel of twelve spokes whose position comes from the clock instead of a stored frame
 * count. Starting records the time, and both the drawing and the drawn state derive the current
 * step from the time elapsed since then. Style decides size and default colour, while starting and
 * stopping also control whether the view is hidden.
 */
#include "ui/ActivityIndicatorView.h"

#include "foundation/Clock.h"
#include "ui/DrawnState.h"

#include <cairo.h>

#include <cmath>

namespace ui {

ActivityIndicatorView::ActivityIndicatorView(ActivityIndicatorStyle style) : style_(style) {
    setUserInteractionEnabled(false);
    setStyle(style);
    setHidden(true);
}

void ActivityIndicatorView::setStyle(ActivityIndicatorStyle s) {
    // Set before sizeThatFits, which reads it. The origin stays, but the size and any colour given
    // through setColor are replaced.
    style_ = s;
    color_ = s == ActivityIndicatorStyle::Gray ? Color::gray() : Color::whiteColor();
    Rect f = frame();
    Size size = sizeThatFits({});
    setFrame(Rect(f.x(), f.y(), size.width, size.height));
}

void ActivityIndicatorView::setHidesWhenStopped(bool h) {
    hidesWhenStopped_ = h;
    // While the wheel turns, the new setting waits for stopAnimating.
    if (!animating_) setHidden(h);
}

void ActivityIndicatorView::startAnimating() {
    // A repeated start is ignored, so the wheel does not jump back to its first step.
    if (animating_) return;
    animating_ = true;
    startTime_ = fd::clock().now();
    setHidden(false);
}

void ActivityIndicatorView::stopAnimating() {
    animating_ = false;
    if (hidesWhenStopped_) setHidden(true);
}

Size ActivityIndicatorView::sizeThatFits(Size) const {
    return style_ == ActivityIndicatorStyle::WhiteLarge ? Size{37, 37} : Size{20, 20};
}

void ActivityIndicatorView::drawContent(cairo_t* cr) const {
    Rect b = bounds();
    double r = std::min(b.width(), b.height()) / 2;
    // Twelve spokes; the bright one moves a step every 1/12 s while animating.
    int lead = animating_ ? int(std::fmod(fd::clock().now() - startTime_, 1.0) * 12) : 0;
    cairo_save(cr);
    cairo_translate(cr, b.midX(), b.midY());
    cairo_set_line_width(cr, r * 0.18);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    for (int i = 0; i < 12; ++i) {
        double a = (i + lead) * M_PI / 6;
        // Opacity falls from 1 for the spoke at lead to 0.3125 for i = 11. At 2.3 s the lead is
        // int(0.3 * 12) = 3, so the brightest spoke sits at 90 degrees.
        double fade = 0.25 + 0.75 * double(12 - i) / 12;
        cairo_set_source_rgba(cr, color_.r, color_.g, color_.b, color_.a * fade);
        cairo_move_to(cr, std::cos(a) * r * 0.5, std::sin(a) * r * 0.5);
        cairo_line_to(cr, std::cos(a) * r * 0.9, std::sin(a) * r * 0.9);
        cairo_stroke(cr);
    }
    cairo_restore(cr);
}

void ActivityIndicatorView::addDrawnState(DrawnState& s) const {
    View::addDrawnState(s);
    s.add(int(style_)), s.add(color_), s.add(animating_);
    // The same formula as in drawContent; the two have to change together, or the reported step no
    // longer matches the drawn one.
    if (animating_) s.add(int(std::fmod(fd::clock().now() - startTime_, 1.0) * 12));
}

}  // namespace ui
