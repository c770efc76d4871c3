#pragma once

#include "widgets/sheet/ActionSheetBase.h"

class IMActionSheet2;

// All optional.
class IMActionSheet2Delegate {
public:
    virtual ~IMActionSheet2Delegate() = default;
    virtual void actionSheetClickedButtonAtIndex(IMActionSheet2&, int index) {}
    virtual void actionSheetWillDismissWithButtonIndex(IMActionSheet2&, int index) {}
    virtual void actionSheetDidDismissWithButtonIndex(IMActionSheet2&, int index) {}
};

// The action sheet whose other buttons carry a title and an optional subtitle, on 48-point
// rows. An item titled "删除" is always dark grey.
class IMActionSheet2 : public ActionSheetBase {
public:
    static constexpr int kTitleTag = 1001;
    static constexpr int kSubTitleTag = 1002;

    IMActionSheet2(const std::optional<std::string>& title, std::weak_ptr<IMActionSheet2Delegate> delegate,
                   const std::optional<std::string>& cancelButtonTitle,
                   const std::optional<std::string>& destructiveButtonTitle,
                   const std::vector<std::string>& otherButtonTitles = {});
    std::string typeName() const override { return "IMActionSheet2"; }

    // Appends an other button (title and subtitle kept only when not empty); its position
    // among the other buttons, -1 for a nullopt title.
    int addButtonWithTitleSubTitle(const std::optional<std::string>& title,
                                   const std::optional<std::string>& subTitle);

    std::weak_ptr<IMActionSheet2Delegate> delegate;
    ui::Color btnColor;

protected:
    void configureCell(ui::TableViewCell& cell, int row) override;
    std::shared_ptr<ui::TableViewCell> makeCell() override;
    void tellClicked(int index) override;
    void tellWillDismiss(int index) override;
    void tellDidDismiss(int index) override;
};
