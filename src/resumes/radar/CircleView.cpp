/*
 * Draws a see-through white fan, fading from one edge to the other, as lines from the centre of
 * the view.
 */
#include "resumes/radar/CircleView.h"

#include <cairo.h>

#include <algorithm>
#include <cmath>

std::shared_ptr<CircleView> CircleView::initWithFrame(const ui::Rect& frame) { return ui::make<CircleView>(frame); }

CircleView::CircleView(const ui::Rect& frame) : ui::View(frame) { setBackgroundColor(ui::Color::clear()); }

void CircleView::drawContent(cairo_t* cr) const {
    const ui::Rect b = bounds();
    const double cx = b.width() / 2, cy = b.height() / 2;
    const double radius = std::min(cx, cy);
    cairo_save(cr);
    cairo_set_line_width(cr, 0.5);
    // Steps of 0.625 degrees run from -135 to -60, a 75 degree fan pointing up, as y grows
    // downwards. Opacity rises with i: 0 at the first line, 0.2 at 60, 0.4 at 120.
    for (int i = 0; i <= 120; ++i) {
        const double angle = i * 0.01090830782496456 - 2.356194490192345;
        cairo_new_path(cr);
        cairo_move_to(cr, cx, cy);
        cairo_line_to(cr, cx + radius * std::cos(angle), cy + radius * std::sin(angle));
        cairo_set_source_rgba(cr, 1, 1, 1, static_cast<float>(i) * 0.4 / 120);
        cairo_stroke(cr);
    }
    // Gives the caller back its own line width and colour.
    cairo_restore(cr);
}
