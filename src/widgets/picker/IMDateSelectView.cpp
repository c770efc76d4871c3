/*
 * Puts a date wheel into the shared picker sheet and reports the wheel's date to a weakly held
 * delegate. The limits are stored here and set on the wheel together, so change them through the
 * setters.
 */
#include "widgets/picker/IMDateSelectView.h"

#include "widgets/overlay/OverlaySupport.h"

IMDateSelectView::IMDateSelectView() {
    double W = OverlaySupport::screenBounds().width();
    datePicker = ui::make<ui::DatePicker>(ui::Rect(0, 0, W, 100));
    datePicker->datePickerMode = ui::DatePickerMode::Date;
    datePicker->locale = "zh_CN";
    p_initData(datePicker);
}

void IMDateSelectView::setMinDate(std::optional<double> d) {
    minDate_ = d;
    datePicker->setMinimumDate(d);
}

void IMDateSelectView::setMaxDate(std::optional<double> d) {
    maxDate_ = d;
    datePicker->setMaximumDate(d);
}

void IMDateSelectView::showDeteSelect(std::optional<double> date) {
    show(
        [&] {
            // Captures by reference, so this block is valid only during the call.
            if (date) datePicker->setDate(*date, true);
        },
        {});
}

void IMDateSelectView::reportChoice() {
    if (auto d = delegate.lock()) d->selectedDateWithView(datePicker->date(), *this);
}
