/*
 * Drives a one-wheel picker sheet from a list value and reports the chosen item on OK. The
 * constructor stores the list and hands the wheel to the base class to be framed in a panel.
 * Showing connects this object to the wheel, slides the sheet in and then turns the wheel to the
 * default item. The base's OK handler comes back through reportChoice, which reads the wheel's row
 * as an index into the same list.
 */
#include "widgets/picker/IMPickerView2.h"

#include "base/ValueReading.h"
#include "widgets/overlay/OverlaySupport.h"

IMPickerView2::IMPickerView2(const fd::Value& list, std::optional<std::string> field)
    : items(list.is_array() ? list : fd::Value::array()), showField(std::move(field)) {
    double W = OverlaySupport::screenBounds().width();
    pickerView = ui::make<ui::PickerView>(ui::Rect(0, 0, W, 100));
    p_initData(pickerView);
}

int IMPickerView2::numberOfRowsInComponent(ui::PickerView&, int) { return static_cast<int>(items.size()); }

std::optional<std::string> IMPickerView2::titleForRow(ui::PickerView&, int row, int) {
    // With showField "name", {"name": "A"} is titled A. An item lacking the key gets no title but
    // still takes up a row and can be chosen.
    if (row < 0 || row >= static_cast<int>(items.size())) return std::nullopt;
    const fd::Value& item = items[row];
    if (!showField) return ValueReading::description(item);
    if (!item.is_object() || !item.contains(*showField)) return std::nullopt;
    return ValueReading::description(item[*showField]);
}

void IMPickerView2::showPickerWithDefaultShow(const fd::Value& item) {
    defaultItem = item;
    // Connected on the first showing only. Both pointers share ownership with self while pointing
    // at the matching base part of this object.
    if (!pickerView->dataSource.lock()) {
        auto self = std::static_pointer_cast<IMPickerView2>(sharedSelf());
        pickerView->dataSource = std::shared_ptr<ui::PickerViewDataSource>(self, static_cast<ui::PickerViewDataSource*>(this));
        pickerView->delegate = std::shared_ptr<ui::PickerViewDelegate>(self, static_cast<ui::PickerViewDelegate*>(this));
        pickerView->reloadAllComponents();
    }
    std::weak_ptr<IMPickerView2> weak = std::static_pointer_cast<IMPickerView2>(sharedSelf());
    show({}, [weak] {
        auto self = weak.lock();
        if (!self || self->defaultItem.is_null()) return;
        // The first equal item wins among duplicates; without a match the wheel is left alone.
        for (size_t i = 0; i < self->items.size(); ++i) {
            if (self->items[i] == self->defaultItem) {
                self->pickerView->selectRow(static_cast<int>(i), 0, true);
                return;
            }
        }
    });
}

void IMPickerView2::reportChoice() {
    int row = pickerView->selectedRowInComponent(0);
    // With an empty list no row passes this check, so OK closes the sheet without telling the
    // delegate.
    if (row < 0 || row >= static_cast<int>(items.size())) return;
    if (auto d = delegate.lock()) d->selectedItemWithView(items[row], *this);
}
