/*
 * Covers a page with either a progress ring or a failure text, and draws the ring with cairo.
 * showLoading and showFailure each remove the other's view, and setProgress feeds the ring until
 * it reaches 1 and goes away.
 */
#include "pictures/VzPhotoLoadingView.h"

#include "ui/DrawnState.h"
#include "ui/Screen.h"

#include <cairo.h>
#include <cmath>

VzPhotoProgressView::VzPhotoProgressView(const ui::Rect& frame) : ui::View(frame) { setBackgroundColor(ui::Color::clear()); }

void VzPhotoProgressView::drawContent(cairo_t* cr) const {
    ui::Rect b = bounds();
    double r = std::min(b.size.width, b.size.height) / 2;
    double cx = b.size.width / 2, cy = b.size.height / 2;
    auto set = [cr](const ui::Color& c) { cairo_set_source_rgba(cr, c.r, c.g, c.b, c.a); };
    set(trackTintColor);
    cairo_arc(cr, cx, cy, r, 0, 2 * M_PI);
    cairo_fill(cr);
    // The slice runs from 270 degrees, the top, and cairo raises a smaller end angle by full turns
    // until it passes the start. Progress 0.5 ends at 89.95, a sweep of 179.95. The factor 359.9
    // keeps progress 1 at 269.9 instead of landing on the start, where the slice could vanish.
    double start = 4.71238898038469, end = (progress_ * 359.9 - 90) * M_PI / 180;
    set(progressTintColor);
    cairo_move_to(cr, cx, cy);
    cairo_arc(cr, cx, cy, r, start, end);
    cairo_close_path(cr);
    cairo_fill(cr);
    for (double angle : {start, end}) {
        // The ring spans 0.7 r to r, so a dot of radius 0.15 r centred at 0.85 r fills its
        // thickness.
        cairo_arc(cr, cx + 0.85 * r * std::cos(angle), cy + 0.85 * r * std::sin(angle), 0.15 * r, 0, 2 * M_PI);
        cairo_fill(cr);
    }
    // The hole is cut last, through disc and slice alike; OVER is then restored for later drawing.
    cairo_set_operator(cr, CAIRO_OPERATOR_CLEAR);
    cairo_arc(cr, cx, cy, 0.7 * r, 0, 2 * M_PI);
    cairo_fill(cr);
    cairo_set_operator(cr, CAIRO_OPERATOR_OVER);
}

VzPhotoLoadingView::VzPhotoLoadingView() : ui::View(ui::Screen::main().bounds()) { setBackgroundColor(ui::Color::clear()); }

void VzPhotoLoadingView::setFrame(const ui::Rect&) { ui::View::setFrame(ui::Screen::main().bounds()); }

void VzPhotoLoadingView::showLoading() {
    if (failure_) failure_->removeFromSuperview(), failure_.reset();
    ui::Rect b = bounds();
    if (!ring_) ring_ = ui::make<VzPhotoProgressView>(ui::Rect{(b.size.width - 60) / 2, (b.size.height - 60) / 2, 60, 60});
    ring_->setProgress(0.0001f);
    addSubview(ring_);
}

void VzPhotoLoadingView::showFailure() {
    if (ring_) ring_->removeFromSuperview(), ring_.reset();
    ui::Rect b = bounds();
    failure_ = ui::make<ui::Label>(ui::Rect{0, (b.size.height - 44) / 2, b.size.width, 44});
    failure_->setText(kFailureText);
    failure_->setFont(ui::Font::boldSystemFont(20));
    failure_->setTextColor(ui::Color::whiteColor());
    failure_->setTextAlignment(ui::TextAlignment::Center);
    failure_->setBackgroundColor(ui::Color::clear());
    addSubview(failure_);
}

void VzPhotoLoadingView::setProgress(float p) {
    progress_ = p;
    if (!ring_) return;
    ring_->setProgress(p);
    // Later values are just stored until showLoading makes a new ring.
    if (p >= 1) ring_->removeFromSuperview(), ring_.reset();
}

void VzPhotoProgressView::addDrawnState(ui::DrawnState& s) const {
    ui::View::addDrawnState(s);
    s.add(progress_), s.add(trackTintColor), s.add(progressTintColor);
}
