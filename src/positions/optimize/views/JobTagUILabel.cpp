/*
 * Draws the label as usual and then, if the tag is on, a red dot over its top right corner.
 */
#include "positions/optimize/views/JobTagUILabel.h"

#include "ui/DrawnState.h"

#include <cairo.h>

#include <cmath>

void JobTagUILabel::drawContent(cairo_t* cr) const {
    ui::Label::drawContent(cr);
    if (!showTag_) return;
    const double x = bounds().width() - kTagSize;
    cairo_save(cr);
    cairo_set_source_rgba(cr, 1, 0, 0, 1);
    // In a label 60 wide, the centre is (56.5, 3.5).
    cairo_arc(cr, x + kTagSize / 2, kTagSize / 2, kTagSize / 2, 0, 2 * M_PI);
    cairo_fill(cr);
    cairo_restore(cr);
}

void JobTagUILabel::addDrawnState(ui::DrawnState& s) const {
    ui::Label::addDrawnState(s);
    s.add(showTag_);
}
