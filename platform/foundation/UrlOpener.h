#pragma once

#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <vector>

namespace fd {

// Opens this app's own page of the system settings.
inline constexpr const char* kApplicationSettingsURL = "app-settings:";

// Hands URLs to other apps (browser, dialler, payment apps). Nothing is launched here: the
// URLs that would open are recorded. Which schemes have an app is settable; by default
// http, https, tel, telprompt, sms, mailto and app-settings do and no other.
class UrlOpener {
public:
    static UrlOpener& shared();

    bool canOpenURL(const std::string& url);
    // Records and returns true when the URL's scheme can be opened.
    bool openURL(const std::string& url);

    // Told of each URL opened, after it is recorded, on the thread that opened it (the running
    // app's system prompts); empty: nobody. clear() keeps it.
    void setOpenedHandler(std::function<void(const std::string& url)> handler);

    void setCanOpenScheme(const std::string& scheme, bool canOpen);
    std::vector<std::string> opened();
    // Forgets what was opened and restores the default schemes.
    void clear();

    // The URL's scheme in lower case; "" when the URL has no valid one.
    static std::string schemeOf(const std::string& url);

private:
    UrlOpener();
    void resetSchemesLocked();

    std::mutex mutex_;
    std::map<std::string, bool> schemes_;
    std::vector<std::string> opened_;
    std::function<void(const std::string&)> openedHandler_;
};

}  // namespace fd
