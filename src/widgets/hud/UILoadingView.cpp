/*
 * Draws a progress ring with cairo, a faint full circle under a solid arc, and nothing at all once
 * progress reaches 1.
 */
#include "widgets/hud/UILoadingView.h"

#include <algorithm>
#include <cairo.h>
#include <cmath>

UILoadingView::UILoadingView(const ui::Rect& frame) : ui::View(frame) { setBackgroundColor(ui::Color::clear()); }

void UILoadingView::setProgress(double progress) {
    // An unchanged value asks for no redraw.
    if (progress == progress_) return;
    progress_ = progress;
    ++redraws_;
    setNeedsDisplay();
}

void UILoadingView::drawContent(cairo_t* cr) const {
    if (progress_ >= 1) return;
    double w = bounds().width(), h = bounds().height();
    // The 15 leaves room for the 5 wide stroke: a 60 by 60 view gives radius 22.5, and the stroke
    // reaches 25 of the 30 available.
    double cx = w / 2, cy = h / 2, radius = (std::min(w, h) - 15) / 2;
    if (radius <= 0) return;
    cairo_save(cr);
    cairo_set_line_width(cr, 5);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    cairo_new_path(cr);
    cairo_arc(cr, cx, cy, radius, 0, 2 * M_PI);
    cairo_set_source_rgba(cr, 1, 1, 1, 0.5);
    cairo_stroke(cr);
    if (progress_ > 0) {
        // y points down, so increasing angles run clockwise on screen.
        cairo_new_path(cr);
        // Angle 0 is at the right, so 0.25 draws the quarter from there to the bottom.
        cairo_arc(cr, cx, cy, radius, 0, progress_ * 2 * M_PI);
        cairo_set_source_rgba(cr, 1, 1, 1, 1);
        cairo_stroke(cr);
    }
    cairo_restore(cr);
}
