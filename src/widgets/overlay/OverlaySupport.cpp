/*
 * Gives overlays one place for the close-all subscription, the window they are added to, the
 * dimming colour and the screen bounds.
 */
#include "widgets/overlay/OverlaySupport.h"

#include "base/screen/ColorAdditions.h"
#include "foundation/NotificationCenter.h"
#include "ui/Application.h"
#include "ui/Screen.h"
#include "ui/Window.h"

// The caller must store the token, since dropping it ends the subscription. The notification
// itself isn't passed to the handler.
fd::ObserverToken OverlaySupport::observeDialogClose(std::function<void()> handler) {
    return fd::NotificationCenter::defaultCenter().observe(
        kDialogCloseNotification, nullptr, [handler = std::move(handler)](const fd::Notification&) { handler(); });
}

void OverlaySupport::addToApplicationWindow(const std::shared_ptr<ui::View>& view) {
    if (auto w = ui::Application::shared().window()) w->addSubview(view);
}

ui::Color OverlaySupport::dimColor(double alpha) {
    return ColorAdditions::colorWithStringColorAlpha("#000000", static_cast<float>(alpha));
}

ui::Rect OverlaySupport::screenBounds() { return ui::Screen::main().bounds(); }
