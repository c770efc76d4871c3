#include "foundation/UrlOpener.h"

#include <cctype>
#include <utility>

namespace fd {

UrlOpener& UrlOpener::shared() {
    static UrlOpener instance;
    return instance;
}

UrlOpener::UrlOpener() { resetSchemesLocked(); }

void UrlOpener::resetSchemesLocked() {
    schemes_.clear();
    for (const char* scheme : {"http", "https", "tel", "telprompt", "sms", "mailto", "app-settings"})
        schemes_[scheme] = true;
}

std::string UrlOpener::schemeOf(const std::string& url) {
    size_t colon = url.find(':');
    if (colon == std::string::npos || colon == 0) return "";
    std::string scheme;
    for (size_t i = 0; i < colon; ++i) {
        unsigned char c = static_cast<unsigned char>(url[i]);
        bool ok = std::isalpha(c) || (i > 0 && (std::isdigit(c) || c == '+' || c == '-' || c == '.'));
        if (!ok) return "";
        scheme += static_cast<char>(std::tolower(c));
    }
    return scheme;
}

bool UrlOpener::canOpenURL(const std::string& url) {
    std::string scheme = schemeOf(url);
    if (scheme.empty()) return false;
    std::lock_guard<std::mutex> lock(mutex_);
    auto found = schemes_.find(scheme);
    return found != schemes_.end() && found->second;
}

bool UrlOpener::openURL(const std::string& url) {
    if (!canOpenURL(url)) return false;
    std::function<void(const std::string&)> handler;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        opened_.push_back(url);
        handler = openedHandler_;
    }
    if (handler) handler(url);
    return true;
}

void UrlOpener::setOpenedHandler(std::function<void(const std::string& url)> handler) {
    std::lock_guard<std::mutex> lock(mutex_);
    openedHandler_ = std::move(handler);
}

void UrlOpener::setCanOpenScheme(const std::string& scheme, bool canOpen) {
    std::string lower;
    for (char c : scheme) lower += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    std::lock_guard<std::mutex> lock(mutex_);
    schemes_[lower] = canOpen;
}

std::vector<std::string> UrlOpener::opened() {
    std::lock_guard<std::mutex> lock(mutex_);
    return opened_;
}

void UrlOpener::clear() {
    std::lock_guard<std::mutex> lock(mutex_);
    opened_.clear();
    resetSchemesLocked();
}

}  // namespace fd
