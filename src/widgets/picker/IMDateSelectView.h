#pragma once

#include "ui/DatePicker.h"
#include "widgets/picker/PickerSheetBase.h"

#include <optional>

class IMDateSelectView;

class IMDateSelectViewDelegate {
public:
    virtual ~IMDateSelectViewDelegate() = default;
    // `date`: seconds since 1970.
    virtual void selectedDateWithView(double date, IMDateSelectView& view) {}
};

// A sheet with a date wheel (dates only, Chinese locale) between `minDate` and `maxDate`.
class IMDateSelectView : public PickerSheetBase {
public:
    IMDateSelectView();
    std::string typeName() const override { return "IMDateSelectView"; }

    std::weak_ptr<IMDateSelectViewDelegate> delegate;
    std::shared_ptr<ui::DatePicker> datePicker;
    std::optional<double> currentDate;  // kept for the caller

    std::optional<double> minDate() const { return minDate_; }
    void setMinDate(std::optional<double> d);
    std::optional<double> maxDate() const { return maxDate_; }
    void setMaxDate(std::optional<double> d);
    // Shows the sheet with the date preselected (nullopt keeps the wheel's date).
    void showDeteSelect(std::optional<double> date);

protected:
    void reportChoice() override;

private:
    std::optional<double> minDate_, maxDate_;
};
