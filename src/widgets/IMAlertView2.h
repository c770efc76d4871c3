#pragma once

#include "foundation/ObserverToken.h"
#include "ui/Button.h"
#include "ui/Label.h"
#include "ui/TextField.h"
#include "ui/View.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class IMAlertView2;

// Both optional.
class IMAlertView2Delegate {
public:
    virtual ~IMAlertView2Delegate() = default;
    virtual void willDismissWithAlertViewWithButtonIndex(IMAlertView2&, int buttonIndex) {}
    virtual void didDismissWithAlertViewWithButtonIndex(IMAlertView2&, int buttonIndex) {}
};

// The program's own drawn alert: a dimmed layer over the app window with a white rounded box
// that slides up from below, holding an optional title, message and one-line input (kind 1)
// and its buttons (the cancel button first). It keeps above the keyboard and goes at once,
// telling no one, on "im_dialog_close".
class IMAlertView2 : public ui::View {
public:
    using Callback = std::function<void(int buttonIndex, std::optional<std::string> text)>;
    static constexpr double kDuration = 0.3;

    IMAlertView2() = default;
    // Build with create(): the box is laid out and the notifications observed.
    static std::shared_ptr<IMAlertView2> create(unsigned type, const std::optional<std::string>& title,
                                                const std::optional<std::string>& message,
                                                std::weak_ptr<IMAlertView2Delegate> delegate,
                                                const std::string& cancelButtonTitle,
                                                const std::vector<std::string>& otherButtonTitles = {});
    std::string typeName() const override { return "IMAlertView2"; }
    // Above the app's content, loading views and hints, as the platform's alerts are.
    int level() const override { return kAlertLevel; }

    void initComponentsWithTitleWithMessageWithButtonsTitle(unsigned type, const std::optional<std::string>& title,
                                                            const std::optional<std::string>& message,
                                                            const std::vector<std::string>& buttonTitles);
    std::shared_ptr<ui::Button> createButton(const std::string& title);
    void show();
    // Tells the delegate it will close, starts the closing, then tells it it did.
    void dismissWithClickedButtonIndexWithAnimate(int buttonIndex, bool animated);
    void buttonClicked(ui::Button& button);
    // With the keyboard's end frame from the frame-change notification.
    void keyboardWasChange(std::optional<ui::Rect> keyboardEndFrame);
    void notifyUserKickoutWithAlertView() { removeFromSuperview(); }
    void touchesBegan(const ui::Touch& touch) override;
    // The system keyboard's view, if any window shows one.
    static ui::View* findKeyboard();
    static ui::View* findKeyboardInView(ui::View& view);
    // The box width: the screen width - 40, set when an alert box is made.
    static double boxWidth();
    // Whether a showing animation is under way (tests).
    static bool isShowing();
    static void resetForTesting();

    unsigned alertType = 0;  // 1 = with a text input
    std::weak_ptr<IMAlertView2Delegate> delegate;
    Callback alertCallback;
    std::shared_ptr<ui::View> alertBox;
    std::shared_ptr<ui::Label> titleLabel;
    std::shared_ptr<ui::Label> messageLabel;
    std::shared_ptr<ui::TextField> textInput;
    std::vector<std::shared_ptr<ui::Button>> buttonInstances;
    ui::Rect showRect;
    ui::Rect hiddenRect;

private:
    void p_dismissSelfWithAnimate(bool animated);
    fd::ObserverToken kickout_, keyboard_;
};
