#pragma once

#include "ui/Control.h"

#include <optional>
#include <string>

namespace ui {

enum class DatePickerMode { Time, Date, DateAndTime, CountDownTimer };

// Wheels for a date. The date stays within the minimum and maximum; a person changing it
// sends ValueChanged. In date mode the three wheels are year, month and day: dragging one of
// them up by a row moves that part of the date on by one.
class DatePicker : public Control {
public:
    static constexpr double kRowHeight = 32;

    DatePicker();
    explicit DatePicker(const Rect& frame);
    std::string typeName() const override { return "DatePicker"; }
    std::string displayedText() const override;

    DatePickerMode datePickerMode = DatePickerMode::DateAndTime;
    std::string locale = "zh_CN";
    double date() const { return date_; }
    // Kept within the minimum and maximum; no event.
    void setDate(double date, bool animated = false);
    std::optional<double> minimumDate() const { return min_; }
    void setMinimumDate(std::optional<double> d);
    std::optional<double> maximumDate() const { return max_; }
    void setMaximumDate(std::optional<double> d);

    // What a person does: turns the wheels to the date (kept within the limits) and sends
    // ValueChanged when it changed.
    void spinToDate(double date);

    void touchesEnded(const Touch& t) override;
    void drawContent(cairo_t* cr) const override;

private:
    double clamp(double d) const;
    double date_;
    std::optional<double> min_, max_;
};

}  // namespace ui
