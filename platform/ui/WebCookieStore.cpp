#include "ui/WebCookieStore.h"

#include "foundation/Url.h"

#include <algorithm>
#include <cctype>

namespace ui {

namespace {

std::string lower(std::string s) {
    std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return char(std::tolower(c)); });
    return s;
}

std::string trimmed(const std::string& s) {
    const size_t first = s.find_first_not_of(" \t");
    if (first == std::string::npos) return "";
    return s.substr(first, s.find_last_not_of(" \t") - first + 1);
}

}  // namespace

std::string WebCookieStore::hostOf(const std::string& url) {
    auto parsed = fd::Url::parse(url);
    if (!parsed || !parsed->host()) return "";
    return lower(*parsed->host());
}

void WebCookieStore::setCookie(const std::string& host, const std::string& name, const std::string& value) {
    const std::string h = lower(host);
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
    const std::string h = lower(host);
    std::erase_if(cookies_, [&](const Cookie& c) { return c.host == h; });
}

std::vector<std::pair<std::string, std::string>> WebCookieStore::cookies(const std::string& host) const {
    const std::string h = lower(host);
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
