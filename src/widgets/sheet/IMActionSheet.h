#pragma once

#include "widgets/sheet/ActionSheetBase.h"

class IMActionSheet;

// All optional.
class IMActionSheetDelegate {
public:
    virtual ~IMActionSheetDelegate() = default;
    virtual void actionSheetClickedButtonAtIndex(IMActionSheet&, int index) {}
    virtual void actionSheetWillDismissWithButtonIndex(IMActionSheet&, int index) {}
    virtual void actionSheetDidDismissWithButtonIndex(IMActionSheet&, int index) {}
};

// The program's bottom action sheet with 45-point rows of titles. In radio mode only the row
// at `selectedIndex` is drawn in `btnColor`.
class IMActionSheet : public ActionSheetBase {
public:
    IMActionSheet(const std::optional<std::string>& title, std::weak_ptr<IMActionSheetDelegate> delegate,
                  const std::optional<std::string>& cancelButtonTitle,
                  const std::optional<std::string>& destructiveButtonTitle,
                  const std::vector<std::string>& otherButtonTitles = {});
    std::string typeName() const override { return "IMActionSheet"; }

    // Appends an other button; its position among the other buttons, -1 for nullopt.
    int addButtonWithTitle(const std::optional<std::string>& title);

    std::weak_ptr<IMActionSheetDelegate> delegate;
    ui::Color btnColor;

protected:
    void configureCell(ui::TableViewCell& cell, int row) override;
    std::shared_ptr<ui::TableViewCell> makeCell() override;
    void tellClicked(int index) override;
    void tellWillDismiss(int index) override;
    void tellDidDismiss(int index) override;
};
