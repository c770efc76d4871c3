/*
 * Holds the stacking settings and runs the layout pass that the stacking boxes share. A changed
 * setting requests a layout, and that pass calls the subclass's measureStack and placeStack.
 */
#include "widgets/layout/Box.h"

Box::Box() : Box(ui::Rect()) {}

Box::Box(const ui::Rect& frame) : ui::View(frame) { setBackgroundColor(ui::Color::clear()); }

template <class T>
void Box::change(T& field, T value) {
    if (field == value) return;
    field = value;
    setNeedsLayout();
}

void Box::setMeasureSizes(bool v) { change(measureSizes_, v); }
void Box::setGap(double v) { change(gap_, v); }
void Box::setPaddingTop(double v) { change(paddingTop_, v); }
void Box::setPaddingBottom(double v) { change(paddingBottom_, v); }
void Box::setPaddingLeft(double v) { change(paddingLeft_, v); }
void Box::setPaddingRight(double v) { change(paddingRight_, v); }
void Box::setVerticalAlign(long v) { change(verticalAlign_, v); }
void Box::setHorizontalAlign(long v) { change(horizontalAlign_, v); }

void Box::layoutStack() {
    if (!measureSizes_) {
        placeStack(bounds().size);
        return;
    }
    ui::Size s = measureStack();
    // The old size is copied before setFrame overwrites it, as the comparison needs both.
    ui::Size old = bounds().size;
    bool changed = s.width != old.width || s.height != old.height;
    setFrame(ui::Rect(frame().origin, s));
    placeStack(s);
    // Stopping on an unchanged size keeps the superview from being asked for another layout on
    // every pass.
    if (!changed) return;
    if (auto d = boxDelegate_.lock()) d->reSizeWithBox(*this);
    if (ui::View* sv = superview()) sv->setNeedsLayout();
}
