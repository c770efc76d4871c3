#pragma once

#include "foundation/ObserverToken.h"
#include "ui/Button.h"

#include <memory>

// What the date and item picker sheets share: a dimmed full-screen view on the application
// window with a panel (wheel above, "取消" and "确定" below) that slides up in 0.2 s. Only
// the two buttons and "im_dialog_close" close it; the dimmed area does not react.
class PickerSheetBase : public ui::View {
public:
    ~PickerSheetBase() override;

    bool isShow = false;
    std::shared_ptr<ui::View> contentPanel;
    std::shared_ptr<ui::Button> cancelButton;
    std::shared_ptr<ui::Button> okButton;
    ui::Rect shownFrame;
    ui::Rect hiddenFrame;

    void okButtonHander();
    void cancelHander() { p_dismissSelf(); }
    // Slides the panel down, then removes the sheet.
    void p_dismissSelf();
    // While shown: removed at once, nobody told. Otherwise ignored.
    void notifyUserKickoutWithSelectDate();

protected:
    PickerSheetBase();
    // Builds the panel around the wheel (already framed at 0, 0, W x 100).
    void p_initData(const std::shared_ptr<ui::View>& wheel);
    // Shows the sheet; `during` runs inside the slide animation, `after` when it ends.
    void show(std::function<void()> during, std::function<void()> after);
    // Tells the delegate the chosen value (the OK button), before closing.
    virtual void reportChoice() = 0;

private:
    fd::ObserverToken kickout_;
};
