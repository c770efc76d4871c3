#pragma once

#include "foundation/ObserverToken.h"
#include "ui/PickerView.h"
#include "ui/TableView.h"
#include "ui/TableViewCell.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace ui {
class Button;
class Label;
}  // namespace ui
class IMPickerView;

class IMPickerViewDelegate {
public:
    virtual ~IMPickerViewDelegate() = default;
    virtual void IMPickerViewSelect(IMPickerView&, int row) {}
};

// One row of the list picker: a centred text over a hairline.
class IMPickerViewCell : public ui::TableViewCell {
public:
    static constexpr const char* kIdentifier = "IMPickerViewCell";
    IMPickerViewCell();
    std::string typeName() const override { return "IMPickerViewCell"; }
    std::shared_ptr<ui::Label> nameLab;
};

// The app's one bottom sheet for picking an entry of a short list: a title, the rows, Cancel
// and Confirm. The last tapped row carries over from one showing to the next.
class IMPickerView : public ui::View, public ui::TableViewDataSource, public ui::TableViewDelegate {
public:
    static constexpr double kSheetHeight = 255;
    static constexpr double kDuration = 0.2;

    static std::shared_ptr<IMPickerView> pickerView();
    static void resetForTesting();
    explicit IMPickerView(const ui::Rect& frame);
    std::string typeName() const override { return "IMPickerView"; }

    void setTitle(const std::string& title);
    void showWithTitleDataArr(const std::optional<std::string>& title, std::vector<std::string> rows);
    void btnCancelClicked();
    void btnConfirmClicked();
    void dismissSelf();
    void notifyUserKickout() { dismissSelf(); }

    int numberOfRowsInSection(ui::TableView&, int) override { return int(arrTitle.size()); }
    std::shared_ptr<ui::TableViewCell> cellForRowAtIndexPath(ui::TableView&, ui::IndexPath path) override;
    std::optional<double> heightForRowAtIndexPath(ui::TableView&, ui::IndexPath) override { return 40; }
    void didSelectRowAtIndexPath(ui::TableView&, ui::IndexPath path) override { selected_ = path; }

    std::weak_ptr<IMPickerViewDelegate> delegate;
    std::vector<std::string> arrTitle;
    std::shared_ptr<ui::Button> btnCancel, btnConfirm;
    std::shared_ptr<ui::View> shareContent;
    std::shared_ptr<ui::Label> titleLabel;
    std::shared_ptr<ui::TableView> tabView;

private:
    void build();
    std::optional<ui::IndexPath> selected_;
    fd::ObserverToken kickout_;
};

// The system picker wheel, as the follow-up screen uses it.
class IMCustomPickerView : public ui::PickerView {
public:
    using ui::PickerView::PickerView;
    std::string typeName() const override { return "IMCustomPickerView"; }
};
