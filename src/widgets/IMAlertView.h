#pragma once

#include "ui/AlertView.h"

#include <functional>
#include <optional>
#include <string>

// The system alert with a callback that learns which button closed it. The alert itself
// never calls it: its delegate does (the alert and HUD helper), once, and then clears it.
class IMAlertView : public ui::AlertView {
public:
    // Button index, and the text of the first field for an alert with a plain text input.
    using Callback = std::function<void(int buttonIndex, std::optional<std::string> text)>;

    using ui::AlertView::AlertView;
    std::string typeName() const override { return "IMAlertView"; }

    Callback alertCallback;
};
