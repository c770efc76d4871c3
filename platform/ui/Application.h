#pragma once

#include <memory>
#include <string>

namespace ui {

class ApplicationDelegate;
class Window;

enum class ApplicationState { Active, Inactive, Background };
enum class StatusBarStyle { Default, LightContent };

// The process's application object: the app delegate's window and the key window.
// URL opening and local notifications are fd::UrlOpener and fd::LocalNotifications (both
// record what they were asked); openURL here forwards for screens written against it.
class Application {
public:
    static Application& shared();

    // The application delegate's one window.
    std::shared_ptr<Window> window() const { return window_; }
    void setWindow(std::shared_ptr<Window> window) { window_ = std::move(window); }
    Window* keyWindow() const { return key_; }
    void setKeyWindow(Window* window) { key_ = window; }
    void windowWillClose(Window* window);

    // The app delegate, held weakly (its owner keeps it for the process's life).
    std::shared_ptr<ApplicationDelegate> delegate() const { return delegate_.lock(); }
    void setDelegate(std::weak_ptr<ApplicationDelegate> delegate) { delegate_ = std::move(delegate); }
    // Active unless ui::ApplicationHost moved the app elsewhere.
    ApplicationState applicationState() const { return state_; }
    void setApplicationState(ApplicationState state) { state_ = state; }
    // Asks the system for a device token; the delegate hears the outcome on the main run loop
    // (ui::RemoteNotifications).
    void registerForRemoteNotifications();
    // Badge, sound and alert bits (fd::LocalNotifications::Type) the app would like to use.
    void registerUserNotificationSettings(unsigned types);
    // The older systems' single call: the types, then a device token.
    void registerForRemoteNotificationTypes(unsigned types);

    bool openURL(const std::string& url);
    bool canOpenURL(const std::string& url) const;

    bool isNetworkActivityIndicatorVisible() const { return networkActivity_; }
    void setNetworkActivityIndicatorVisible(bool v) { networkActivity_ = v; }
    bool isStatusBarHidden() const { return statusBarHidden_; }
    void setStatusBarHidden(bool h) { statusBarHidden_ = h; }
    StatusBarStyle statusBarStyle() const { return statusBarStyle_; }
    void setStatusBarStyle(StatusBarStyle style) { statusBarStyle_ = style; }

    // Drops the window, delegate and settings: a clean application for the next test.
    void resetForTesting();

private:
    std::shared_ptr<Window> window_;
    Window* key_ = nullptr;
    std::weak_ptr<ApplicationDelegate> delegate_;
    ApplicationState state_ = ApplicationState::Active;
    bool networkActivity_ = false;
    bool statusBarHidden_ = false;
    StatusBarStyle statusBarStyle_ = StatusBarStyle::Default;
};

}  // namespace ui
