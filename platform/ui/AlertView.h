#pragma once

#include "ui/View.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace ui {

class AlertView;
class Button;
class Label;
class TextField;

enum class AlertViewStyle { Default, SecureTextInput, PlainTextInput, LoginAndPasswordInput };

class AlertViewDelegate {
public:
    virtual ~AlertViewDelegate() = default;
    virtual void clickedButtonAtIndex(AlertView&, int index) {}
    virtual void willDismissWithButtonIndex(AlertView&, int index) {}
    virtual void didDismissWithButtonIndex(AlertView&, int index) {}
};

// The system alert: a title, a message, up to two text fields and a column (or, with two
// buttons, a row) of buttons over a dimmed screen. The cancel button is index 0 when there
// is one; the other buttons follow in order. A tap on a button tells the delegate and
// dismisses the alert with that index: it fades out over 0.2 s and then reports
// didDismissWithButtonIndex.
class AlertView : public View {
public:
    static constexpr double kDismissDuration = 0.2;

    AlertView(std::string title, std::string message, std::weak_ptr<AlertViewDelegate> delegate,
              std::optional<std::string> cancelButtonTitle, std::vector<std::string> otherButtonTitles);
    ~AlertView() override;
    std::string typeName() const override { return "AlertView"; }
    int level() const override { return kAlertLevel; }

    const std::string& title() const { return title_; }
    void setTitle(std::string t);
    const std::string& message() const { return message_; }
    void setMessage(std::string m);
    std::weak_ptr<AlertViewDelegate> delegate;

    AlertViewStyle alertViewStyle() const { return style_; }
    void setAlertViewStyle(AlertViewStyle s);
    // The text fields of the input styles (0: text or login, 1: password); nullptr otherwise.
    TextField* textFieldAtIndex(int index) const;

    int addButtonWithTitle(std::string title);
    int numberOfButtons() const { return int(titles_.size()); }
    std::string buttonTitleAtIndex(int index) const;
    int cancelButtonIndex() const { return cancelIndex_; }
    int firstOtherButtonIndex() const;
    // The button view for an index (nullptr when out of range).
    Button* buttonAtIndex(int index) const;

    // Puts the alert over the key window (else the application's window).
    void show();
    bool isVisible() const { return visible_; }
    // Tells the delegate willDismiss, hides (fading when animated) and then didDismiss.
    void dismissWithClickedButtonIndex(int index, bool animated);

    // The alerts on screen now, oldest first.
    static std::vector<AlertView*> visibleAlerts();

    void layoutSubviews() override;

protected:
    // Taken off the screen without a dismissal (by its owner): no longer counts as shown.
    void didMoveToSuperview() override;

private:
    void rebuild();
    void buttonTapped(int index);

    std::string title_, message_;
    AlertViewStyle style_ = AlertViewStyle::Default;
    std::vector<std::string> titles_;
    int cancelIndex_ = -1;
    bool visible_ = false;
    bool dismissing_ = false;
    std::shared_ptr<View> box_, panel_;
    std::shared_ptr<Label> titleLabel_, messageLabel_;
    std::vector<std::shared_ptr<TextField>> fields_;
    std::vector<std::shared_ptr<Button>> buttons_;
};

}  // namespace ui
