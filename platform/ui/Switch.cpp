/*
 * Handles touches and drawing for three controls that each hold a small value: a flag, a number
 * within a range and a page index. Their touch handlers store the new value before sending
 * ValueChanged, so a receiver that asks the control reads the new one; the setters only store.
 * Each drawContent works from the current bounds and value, and addDrawnState adds the values that
 * drawing depends on.
 */
#include "ui/Switch.h"

#include "ui/DrawnState.h"
#include "ui/Path.h"

#include <cairo.h>

#include <algorithm>

namespace ui {

Switch::Switch() { setFrame(Rect(0, 0, 51, 31)); }
Switch::Switch(Point origin) { setFrame(Rect(origin, {51, 31})); }

void Switch::touchesEnded(const Touch& t) {
    // Decided before the base class handles the end of the touch, so nothing it changes can affect
    // the answer.
    bool inside = touchInside(t) && isEnabled();
    Control::touchesEnded(t);
    if (!inside) return;
    on_ = !on_;
    sendActionsForControlEvents(ValueChanged);
}

void Switch::drawContent(cairo_t* cr) const {
    Rect b = bounds();
    Color track = on_ ? onTintColor.value_or(Color::rgba(76.0 / 255, 217.0 / 255, 100.0 / 255)) : Color::white(0.9);
    Path::roundedRect(b, b.height() / 2).apply(cr);
    cairo_set_source_rgba(cr, track.r, track.g, track.b, track.a);
    cairo_fill(cr);
    // At 51 by 31 the knob is 27 across with a 2-point gap around it: x is 51 - 27 - 2 = 22 when
    // on and 2 when off.
    double d = b.height() - 4;
    Path::oval(Rect(on_ ? b.maxX() - d - 2 : b.x() + 2, b.y() + 2, d, d)).apply(cr);
    cairo_set_source_rgba(cr, 1, 1, 1, 1);
    cairo_fill(cr);
}

// std::clamp requires minimumValue <= maximumValue, so set the limits in that order before a
// value.
void Slider::setValue(float v, bool) { value_ = std::clamp(v, minimumValue, maximumValue); }

void Slider::track(const Touch& t, bool send) {
    Rect b = bounds();
    if (b.width() <= 0) return;
    // A finger past either end holds the value at that end. For a 200-point track from 0 to 10, 50
    // points in gives 0.25 and so 2.5.
    double f = std::clamp((t.locationIn(this).x - b.x()) / b.width(), 0.0, 1.0);
    float old = value_;
    setValue(float(minimumValue + f * (maximumValue - minimumValue)));
    if (send && old != value_) sendActionsForControlEvents(ValueChanged);
}

void Slider::touchesBegan(const Touch& t) {
    Control::touchesBegan(t);
    // The value jumps to the finger at touch down, without waiting for a move.
    if (isEnabled()) track(t, continuous);
}

void Slider::touchesMoved(const Touch& t) {
    Control::touchesMoved(t);
    if (isEnabled()) track(t, continuous);
}

void Slider::touchesEnded(const Touch& t) {
    float before = value_;
    Control::touchesEnded(t);
    if (!isEnabled()) return;
    track(t, continuous);
    if (!continuous && before != value_) sendActionsForControlEvents(ValueChanged);
}

void Slider::drawContent(cairo_t* cr) const {
    Rect b = bounds();
    double range = maximumValue - minimumValue;
    // An empty range puts the thumb at the left end instead of dividing by zero.
    double f = range > 0 ? (value_ - minimumValue) / range : 0;
    cairo_set_source_rgba(cr, 0.72, 0.72, 0.72, 1);
    cairo_rectangle(cr, b.x(), b.midY() - 1, b.width(), 2);
    cairo_fill(cr);
    Color tint = tintColor();
    cairo_set_source_rgba(cr, tint.r, tint.g, tint.b, tint.a);
    cairo_rectangle(cr, b.x(), b.midY() - 1, b.width() * f, 2);
    cairo_fill(cr);
    Path::oval(Rect(b.x() + b.width() * f - 14, b.midY() - 14, 28, 28)).apply(cr);
    cairo_set_source_rgba(cr, 1, 1, 1, 1);
    cairo_fill(cr);
}

void PageControl::setNumberOfPages(int n) {
    pages_ = std::max(0, n);
    // Cutting 5 pages to 3 while on page 4 moves to page 2. The inner max keeps the upper limit at
    // 0 when there are no pages.
    current_ = std::clamp(current_, 0, std::max(0, pages_ - 1));
    // Sets the flag both ways, so it replaces a hidden state set from elsewhere.
    setHidden(hidesForSinglePage && pages_ <= 1);
}

void PageControl::setCurrentPage(int p) { current_ = std::clamp(p, 0, std::max(0, pages_ - 1)); }

void PageControl::touchesEnded(const Touch& t) {
    bool inside = touchInside(t) && isEnabled();
    Control::touchesEnded(t);
    if (!inside || pages_ == 0) return;
    int old = current_;
    // A step past the first or last page is clamped back, leaves the index unchanged and so sends
    // nothing.
    setCurrentPage(t.locationIn(this).x < bounds().midX() ? current_ - 1 : current_ + 1);
    if (old != current_) sendActionsForControlEvents(ValueChanged);
}

void PageControl::drawContent(cairo_t* cr) const {
    if (pages_ == 0 || (hidesForSinglePage && pages_ == 1)) return;
    Rect b = bounds();
    Size s = sizeForNumberOfPages(pages_);
    // Centers the row of dots: 3 pages take 3 * 16 - 9 = 39 points, which is two steps of 16 plus
    // the last dot's 7.
    double x = b.midX() - s.width / 2;
    for (int i = 0; i < pages_; ++i) {
        Color c = i == current_ ? currentPageIndicatorTintColor : pageIndicatorTintColor;
        Path::oval(Rect(x + i * 16.0, b.midY() - 3.5, 7, 7)).apply(cr);
        cairo_set_source_rgba(cr, c.r, c.g, c.b, c.a);
        cairo_fill(cr);
    }
}

void Switch::addDrawnState(DrawnState& s) const {
    Control::addDrawnState(s);
    s.add(on_), s.add(onTintColor);
}

void Slider::addDrawnState(DrawnState& s) const {
    Control::addDrawnState(s);
    s.add(value_), s.add(minimumValue), s.add(maximumValue), s.add(tintColor());
}

void PageControl::addDrawnState(DrawnState& s) const {
    Control::addDrawnState(s);
    s.add(pages_), s.add(current_), s.add(hidesForSinglePage), s.add(pageIndicatorTintColor);
    s.add(currentPageIndicatorTintColor);
}

}  // namespace ui
