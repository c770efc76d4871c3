#pragma once

#include "ui/TextField.h"
#include "ui/View.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>

class IMAlertView2;

// Both optional.
class IMAlertView2Delegate {
public:
    virtual ~IMAlertView2Delegate() = default;
    virtual void willDismissWithAlertViewWithButtonIndex(IMAlertView2&, int buttonIndex) {}
    virtual void didDismissWithAlertViewWithButtonIndex(IMAlertView2&, int buttonIndex) {}
};

// The program's own drawn alert, as far as the alert and HUD helper relies on it: its kind,
// its text input, the callback the delegate calls, and the dismissal that tells the delegate.
class IMAlertView2 : public ui::View {
public:
    using Callback = std::function<void(int buttonIndex, std::optional<std::string> text)>;

    std::string typeName() const override { return "IMAlertView2"; }

    unsigned alertType = 0;  // 1 = with a text input
    std::shared_ptr<ui::TextField> textInput;
    Callback alertCallback;
    std::weak_ptr<IMAlertView2Delegate> delegate;

    // Tells the delegate it will close, takes the alert off the screen, then tells it it did.
    void dismissWithClickedButtonIndexWithAnimate(int buttonIndex, bool animated);
};
