/*
 * Keeps the process-wide application state and passes notification registration and URL requests
 * on to the singletons that handle them.
 */
#include "ui/Application.h"

#include "foundation/LocalNotifications.h"
#include "foundation/UrlOpener.h"
#include "ui/RemoteNotifications.h"
#include "ui/Window.h"

namespace ui {

Application& Application::shared() {
    // Never destroyed: the screens it holds may reach any other singleton as they go.
    static Application* app = new Application;
    return *app;
}

void Application::windowWillClose(Window* window) {
    // key_ does not keep its window alive, so it must be cleared when that window closes; the
    // closing of another window leaves it alone.
    if (key_ == window) key_ = nullptr;
}

void Application::registerForRemoteNotifications() { RemoteNotifications::shared().registerApplication(); }

void Application::registerUserNotificationSettings(unsigned types) {
    fd::LocalNotifications::shared().registerForNotifications(types);
}

void Application::registerForRemoteNotificationTypes(unsigned types) {
    registerUserNotificationSettings(types);
    registerForRemoteNotifications();
}

bool Application::openURL(const std::string& url) { return fd::UrlOpener::shared().openURL(url); }

bool Application::canOpenURL(const std::string& url) const { return fd::UrlOpener::shared().canOpenURL(url); }

// The shared object outlives each test, so its fields are put back by hand to their declared
// defaults; a new field needs a line here too.
void Application::resetForTesting() {
    window_.reset();
    key_ = nullptr;
    delegate_.reset();
    state_ = ApplicationState::Active;
    networkActivity_ = false;
    statusBarHidden_ = false;
    statusBarStyle_ = StatusBarStyle::Default;
}

}  // namespace ui
