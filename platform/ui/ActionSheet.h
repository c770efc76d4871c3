#pragma once

#include "ui/View.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace ui {

class ActionSheet;
class Button;

class ActionSheetDelegate {
public:
    virtual ~ActionSheetDelegate() = default;
    virtual void clickedButtonAtIndex(ActionSheet&, int index) {}
    virtual void didDismissWithButtonIndex(ActionSheet&, int index) {}
};

// The system's action sheet: a column of buttons sliding up from the bottom over a dimmed
// screen. Buttons are numbered: the destructive one first, then the others, the cancel one
// last. A tap on a button tells the delegate, slides the sheet away over 0.2 s and then
// reports the dismissal.
class ActionSheet : public View {
public:
    static constexpr double kDuration = 0.2;

    ActionSheet(std::string title, std::weak_ptr<ActionSheetDelegate> delegate, std::optional<std::string> cancel,
                std::optional<std::string> destructive, std::vector<std::string> others);
    std::string typeName() const override { return "ActionSheet"; }
    int level() const override { return kAlertLevel; }

    std::weak_ptr<ActionSheetDelegate> delegate;
    const std::string& title() const { return title_; }
    int numberOfButtons() const { return int(titles_.size()); }
    std::string buttonTitleAtIndex(int index) const;
    int cancelButtonIndex() const { return cancelIndex_; }
    int destructiveButtonIndex() const { return destructiveIndex_; }
    Button* buttonAtIndex(int index) const;

    // Over the window of `view` (the key window when it has none).
    void showInView(View* view);
    bool isVisible() const { return visible_; }
    void dismissWithClickedButtonIndex(int index, bool animated);

    void layoutSubviews() override;

private:
    std::string title_;
    std::vector<std::string> titles_;
    int cancelIndex_ = -1, destructiveIndex_ = -1;
    bool visible_ = false, dismissing_ = false;
    std::shared_ptr<View> panel_;
    std::vector<std::shared_ptr<Button>> buttons_;
    double panelHeight_ = 0;
};

}  // namespace ui
