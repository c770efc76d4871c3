#pragma once

#include "foundation/Value.h"
#include "ui/PickerView.h"
#include "widgets/picker/PickerSheetBase.h"

#include <optional>
#include <string>

class IMPickerView2;

class IMPickerView2Delegate {
public:
    virtual ~IMPickerView2Delegate() = default;
    virtual void selectedItemWithView(const fd::Value& item, IMPickerView2& view) {}
};

// A sheet with one wheel of items: the items themselves, or with `showField` the value of
// that key in each item. OK hands the whole chosen item to the delegate.
class IMPickerView2 : public PickerSheetBase, public ui::PickerViewDataSource, public ui::PickerViewDelegate {
public:
    // `items`: a list (anything else counts as empty).
    IMPickerView2(const fd::Value& items, std::optional<std::string> showField);
    std::string typeName() const override { return "IMPickerView2"; }

    std::weak_ptr<IMPickerView2Delegate> delegate;
    std::shared_ptr<ui::PickerView> pickerView;
    fd::Value items;
    std::optional<std::string> showField;
    fd::Value defaultItem;

    // Shows the sheet; when the slide ends, the wheel turns to `item` if it is in the list.
    void showPickerWithDefaultShow(const fd::Value& item);

    int numberOfComponentsInPickerView(ui::PickerView&) override { return 1; }
    int numberOfRowsInComponent(ui::PickerView&, int) override;
    std::optional<std::string> titleForRow(ui::PickerView&, int row, int component) override;

protected:
    void reportChoice() override;
};
