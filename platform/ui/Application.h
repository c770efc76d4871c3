#pragma once

#include <memory>
#include <string>

namespace ui {

class Window;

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

    bool openURL(const std::string& url);
    bool canOpenURL(const std::string& url) const;

    bool isNetworkActivityIndicatorVisible() const { return networkActivity_; }
    void setNetworkActivityIndicatorVisible(bool v) { networkActivity_ = v; }
    bool isStatusBarHidden() const { return statusBarHidden_; }
    void setStatusBarHidden(bool h) { statusBarHidden_ = h; }

    // Drops the window and settings: a clean application for the next test.
    void resetForTesting();

private:
    std::shared_ptr<Window> window_;
    Window* key_ = nullptr;
    bool networkActivity_ = false;
    bool statusBarHidden_ = false;
};

}  // namespace ui
