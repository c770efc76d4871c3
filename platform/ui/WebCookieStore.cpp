#include "ui/WebCookieStore.h"

#include "foundation/Text.h"
#include "foundation/Url.h"

#include <algorithm>

namespace ui {

namespace {

std::string trimmed(const std::string& s) { return fd::trimCharacters(s, " \t"); }

}  // namespace

std::string WebCookieStore::hostOf(const std::string& url) {
    auto parsed = fd::Url::parse(url);
    if (!parsed || !parsed->host()) return "";
    return fd::toLower(*parsed->host());
}

void WebCookieStore::setCookie(const std::string& host, const std::string& name, const std::string& value) {
    const std::string h = fd::toLower(host);
    if (h.empty() || name.empty()) return;
    for (auto& c : cookies_)
        if (c.host == h && c.name == name) {
            c.value = value;
            return;
        }
    cookies_.push_back({h, name, value});
}

void WebCookieStore::setCookies(const std::string& host, const std::string& cookieHeader) {
    size_t start = 0;
    while (start < cookieHeader.size()) {
        size_t end = cookieHeader.find(';', start);
        if (end == std::string::npos) end = cookieHeader.size();
        const std::string pair = cookieHeader.substr(start, end - start);
        const size_t eq = pair.find('=');
        if (eq != std::string::npos) setCookie(host, trimmed(pair.substr(0, eq)), trimmed(pair.substr(eq + 1)));
        start = end + 1;
    }
}

void WebCookieStore::removeCookies(const std::string& host) {
    const std::string h = fd::toLower(host);
    std::erase_if(cookies_, [&](const Cookie& c) { return c.host == h; });
}

std::vector<std::pair<std::string, std::string>> WebCookieStore::cookies(const std::string& host) const {
    const std::string h = fd::toLower(host);
    std::vector<std::pair<std::string, std::string>> out;
    for (const auto& c : cookies_)
        if (c.host == h) out.emplace_back(c.name, c.value);
    return out;
}

std::string WebCookieStore::cookieHeader(const std::string& url) const {
    const std::string host = hostOf(url);
    std::string header;
    if (host.empty()) return header;
    for (const auto& [name, value] : cookies(host)) {
        if (!header.empty()) header += "; ";
        header += name + "=" + value;
    }
    return header;
}

}  // namespace ui
