#pragma once

#include "foundation/ObserverToken.h"
#include "ui/Color.h"
#include "ui/View.h"

#include <functional>

// What the full-screen overlays share: the close-all notification, the window they lie on
// and their dimming colour.
class OverlaySupport {
public:
    static constexpr const char* kDialogCloseNotification = "im_dialog_close";

    // Runs `handler` whenever "im_dialog_close" is posted, until the token is dropped.
    [[nodiscard]] static fd::ObserverToken observeDialogClose(std::function<void()> handler);
    // Adds the view to the application delegate's window (nothing without one).
    static void addToApplicationWindow(const std::shared_ptr<ui::View>& view);
    // "#000000" at the given alpha.
    static ui::Color dimColor(double alpha);
    // The main screen's bounds.
    static ui::Rect screenBounds();
};
