/*
 * Holds a date within optional limits and draws it as one centred line of text. A finished drag is
 * turned into whole rows, moved through the calendar and passed to spinToDate(), which clamps the
 * result and sends ValueChanged. Setting the date or a limit from code clamps too, but sends no
 * event.
 */
#include "ui/DatePicker.h"

#include "foundation/Calendar.h"
#include "foundation/Clock.h"
#include "foundation/DateFormatter.h"
#include "ui/TextLayout.h"

#include <algorithm>
#include <cmath>

namespace ui {

DatePicker::DatePicker() : DatePicker(Rect(0, 0, 320, 216)) {}

DatePicker::DatePicker(const Rect& frame) : Control(frame), date_(fd::clock().now()) {
    setBackgroundColor(Color::whiteColor());
}

// The maximum is checked last, so it wins if the limits cross.
double DatePicker::clamp(double d) const {
    if (min_ && d < *min_) d = *min_;
    if (max_ && d > *max_) d = *max_;
    return d;
}

void DatePicker::setDate(double d, bool) { date_ = clamp(d); }

void DatePicker::setMinimumDate(std::optional<double> d) {
    min_ = d;
    date_ = clamp(date_);
}

void DatePicker::setMaximumDate(std::optional<double> d) {
    max_ = d;
    date_ = clamp(date_);
}

void DatePicker::spinToDate(double d) {
    double old = date_;
    date_ = clamp(d);
    // Compared after clamping, so spinning further past a limit already reached sends nothing.
    if (date_ != old) sendActionsForControlEvents(ValueChanged);
}

void DatePicker::touchesEnded(const Touch& t) {
    // Runs first, so the touch-up event goes out before the date changes.
    Control::touchesEnded(t);
    if (!isEnabled()) return;
    Point start = convertPointFrom(t.startLocation, nullptr), end = t.locationIn(this);
    // Dragging up lowers y, hence the minus sign: 70 points up is 70 / 32 = 2.19, or 2 steps. Less
    // than half a row, 16 points, rounds to 0.
    int steps = int(std::lround(-(end.y - start.y) / kRowHeight));
    if (steps == 0) return;
    fd::Calendar calendar;
    double d = date_;
    if (datePickerMode == DatePickerMode::Date) {
        // The wheel is chosen by where the drag began: at a width of 320, x = 200 gives 1, the
        // month. The clamp catches starts on or beyond the edges.
        int column = std::clamp(int(start.x / (bounds().width() / 3)), 0, 2);
        d = column == 0 ? calendar.addingMonths(d, 12 * steps)
            : column == 1 ? calendar.addingMonths(d, steps)
                          : calendar.addingDays(d, steps);
    } else {
        d = calendar.addingDays(d, steps);
    }
    spinToDate(d);
}

std::string DatePicker::displayedText() const {
    const char* pattern = datePickerMode == DatePickerMode::Date   ? "yyyy年MM月dd日"
                          : datePickerMode == DatePickerMode::Time ? "HH:mm"
                                                                   : "yyyy年MM月dd日 HH:mm";
    // Formatted in the device's time zone, so the text depends on it as well as on the date.
    return fd::DateFormatter(pattern, fd::TimeZone::device(), locale).format(date_);
}

void DatePicker::drawContent(cairo_t* cr) const {
    Rect b = bounds();
    TextLayoutOptions o;
    o.font = Font::systemFont(21);
    o.maxWidth = b.width();
    o.numberOfLines = 1;
    o.alignment = TextAlignment::Center;
    TextLayout layout(displayedText(), o);
    // Moves up by half the text's height to centre it vertically.
    layout.draw(cr, {b.x(), b.midY() - layout.size().height / 2}, b.width(), Color::black());
}

}  // namespace ui
