/*
 * Holds web cookies in memory and picks the ones a request may carry. A reply's Set-Cookie text is
 * parsed by setCookieFromReply, while setCookie builds a cookie directly; both hand it to keep,
 * which replaces its namesake. cookies then filters the list by expiry, host, path and scheme,
 * puts the app's own cookie in front, and cookieHeader joins the result into text. One mutex
 * guards the list and the app cookie's name and callback. Parsing is done before it is taken and
 * the callback is run after it is released, because std::mutex cannot be locked twice by one
 * thread.
 */
#include "ui/WebCookieStore.h"

#include "foundation/Clock.h"
#include "foundation/Text.h"
#include "foundation/Url.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>

namespace ui {

namespace {

std::string trimmed(const std::string& s) { return fd::trimCharacters(s, " \t"); }

// A colon marks an IPv6 address, since a host name cannot hold one; otherwise digits and dots
// alone make an address.
bool isAddress(const std::string& host) {
    return host.find(':') != std::string::npos ||
           std::all_of(host.begin(), host.end(), [](char c) { return std::isdigit(static_cast<unsigned char>(c)) || c == '.'; });
}

// The host is the domain or one of its sub-domains (never for an address).
bool domainMatches(const std::string& host, const std::string& domain) {
    if (host == domain) return true;
    // For "a.example.com" and "example.com" the tail agrees and the character before it is a dot;
    // "badexample.com" fails on that dot. The size test comes first so that the subtractions
    // cannot wrap around.
    return !isAddress(host) && host.size() > domain.size() &&
           host.compare(host.size() - domain.size(), domain.size(), domain) == 0 &&
           host[host.size() - domain.size() - 1] == '.';
}

bool pathMatches(const std::string& requestPath, const std::string& cookiePath) {
    if (requestPath.rfind(cookiePath, 0) != 0) return false;
    // A cookie for "/docs" goes to "/docs" and "/docs/a" but not to "/docsets". cookiePath must
    // not be empty because of back(); the stored paths all begin with "/".
    return requestPath.size() == cookiePath.size() || cookiePath.back() == '/' || requestPath[cookiePath.size()] == '/';
}

// The folder of the request's path, the default path of a cookie it sets.
std::string defaultPath(const std::string& path) {
    if (path.empty() || path[0] != '/') return "/";
    const size_t last = path.rfind('/');
    // "/a/b" gives "/a"; "/a" gives "/", as cutting at 0 would leave an empty path.
    return last == 0 ? "/" : path.substr(0, last);
}

// An HTTP date ("Wed, 21 Oct 2015 07:28:00 GMT", also with "-" between day, month and year)
// as seconds since 1970; none when it cannot be read.
std::optional<double> httpDate(const std::string& text) {
    static const char* months[] = {"jan", "feb", "mar", "apr", "may", "jun", "jul", "aug", "sep", "oct", "nov", "dec"};
    // -1 marks a field not met yet, so the first token that fits a field fills it and the order of
    // day and month does not matter.
    int day = -1, month = -1, year = -1, hour = -1, minute = 0, second = 0;
    std::string token;
    auto take = [&] {
        if (token.empty()) return;
        // Tested before the plain numbers, because a time starts with a digit too.
        if (hour < 0 && token.find(':') != std::string::npos) {
            hour = std::atoi(token.c_str());
            minute = std::atoi(token.c_str() + token.find(':') + 1);
            const size_t secondAt = token.find(':', token.find(':') + 1);
            second = secondAt == std::string::npos ? 0 : std::atoi(token.c_str() + secondAt + 1);
        } else if (std::isdigit(static_cast<unsigned char>(token[0]))) {
            const int n = std::atoi(token.c_str());
            // The first number of one or two digits is the day and the next number the year. A
            // short year below 70 falls in the 2000s: 15 is 2015 and 94 is 1994.
            if (day < 0 && token.size() <= 2) day = n;
            else if (year < 0) year = token.size() <= 2 ? (n < 70 ? 2000 + n : 1900 + n) : n;
        } else if (month < 0 && token.size() >= 3) {
            const std::string name = fd::toLower(token.substr(0, 3));
            for (int m = 0; m < 12; ++m)
                if (name == months[m]) month = m + 1;
        }
        token.clear();
    };
    for (char c : text) {
        if (std::isalnum(static_cast<unsigned char>(c)) || c == ':') token += c;
        else take();
    }
    take();
    if (day < 1 || day > 31 || month < 1 || year < 1601 || hour < 0 || hour > 23 || minute > 59 || second > 59)
        return std::nullopt;
    // Days since 1970-01-01 of a civil date.
    const int y = year - (month <= 2 ? 1 : 0);
    // Years are counted from March, which puts the leap day last, in eras of 400 years or 146097
    // days. For 1970-01-01, y is 1969, era 4, yoe 369, doy 306 and doe 135080; 584388 + 135080 -
    // 719468 is day 0.
    const int era = (y >= 0 ? y : y - 399) / 400;
    const int yoe = y - era * 400;
    const int doy = (153 * (month + (month > 2 ? -3 : 9)) + 2) / 5 + day - 1;
    const int doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    const double days = double(era) * 146097 + doe - 719468;
    // The product is taken in double, as seconds after early 2038 would overflow a 32-bit int.
    return days * 86400 + hour * 3600 + minute * 60 + second;
}

}  // namespace

WebCookieStore& WebCookieStore::shared() {
    static WebCookieStore store;
    return store;
}

std::string WebCookieStore::hostOf(const std::string& url) {
    auto parsed = fd::Url::parse(url);
    if (!parsed || !parsed->host()) return "";
    return fd::toLower(*parsed->host());
}

std::set<std::string> WebCookieStore::namesIn(const std::string& cookieHeader) {
    std::set<std::string> names;
    size_t start = 0;
    while (start < cookieHeader.size()) {
        size_t end = cookieHeader.find(';', start);
        if (end == std::string::npos) end = cookieHeader.size();
        const std::string pair = cookieHeader.substr(start, end - start);
        // Without "=" find gives npos, and the whole piece counts as the name.
        const std::string name = trimmed(pair.substr(0, pair.find('=')));
        if (!name.empty()) names.insert(name);
        start = end + 1;
    }
    return names;
}

void WebCookieStore::keep(Cookie cookie) {
    std::lock_guard lock(mutex_);
    // The old entry goes before the expiry is looked at, so a reply deletes a cookie by sending it
    // again already expired.
    std::erase_if(cookies_, [&](const Cookie& c) {
        return c.name == cookie.name && c.domain == cookie.domain && c.path == cookie.path;
    });
    if (!cookie.expires || *cookie.expires > fd::clock().now()) cookies_.push_back(std::move(cookie));
}

void WebCookieStore::setCookieFromReply(const std::string& url, const std::string& setCookie) {
    auto parsed = fd::Url::parse(url);
    if (!parsed || !parsed->host() || parsed->host()->empty()) return;
    const std::string host = fd::toLower(*parsed->host());
    const size_t firstEnd = setCookie.find(';');
    const std::string pair = setCookie.substr(0, firstEnd);
    const size_t eq = pair.find('=');
    if (eq == std::string::npos) return;
    Cookie cookie;
    cookie.name = trimmed(pair.substr(0, eq));
    cookie.value = trimmed(pair.substr(eq + 1));
    if (cookie.name.empty()) return;
    cookie.domain = host;
    cookie.path = defaultPath(parsed->percentEncodedPath());
    std::optional<double> maxAge, expires;
    // Attributes start after the first ";"; without one the start is the end of the text and the
    // loop is skipped.
    size_t start = firstEnd == std::string::npos ? setCookie.size() : firstEnd + 1;
    while (start < setCookie.size()) {
        size_t end = setCookie.find(';', start);
        if (end == std::string::npos) end = setCookie.size();
        const std::string attribute = setCookie.substr(start, end - start);
        const size_t at = attribute.find('=');
        // An attribute without "=" keeps its whole text as the key, which is how "Secure" is
        // recognised.
        const std::string key = fd::toLower(trimmed(attribute.substr(0, at)));
        const std::string value = at == std::string::npos ? "" : trimmed(attribute.substr(at + 1));
        if (key == "domain" && !value.empty()) {
            std::string domain = fd::toLower(value[0] == '.' ? value.substr(1) : value);
            if (!domainMatches(host, domain) || (domain != host && domain.find('.') == std::string::npos)) return;
            cookie.domain = domain;
            // Naming a Domain opens the cookie to sub-domains, even when it equals the host.
            cookie.hostOnly = false;
        } else if (key == "path") {
            if (!value.empty() && value[0] == '/') cookie.path = value;
        } else if (key == "max-age" && !value.empty()) {
            char* rest = nullptr;
            const long long seconds = std::strtoll(value.c_str(), &rest, 10);
            // Only a value that is a number to its last character counts. Zero or less gives a
            // time that is not in the future, which makes keep remove the cookie.
            if (rest && *rest == '\0') maxAge = fd::clock().now() + double(seconds);
        } else if (key == "expires") {
            expires = httpDate(value);
        } else if (key == "secure") {
            cookie.secure = true;
        }
        start = end + 1;
    }
    // Max-Age wins over Expires wherever each stands in the field.
    cookie.expires = maxAge ? maxAge : expires;
    keep(std::move(cookie));
}

void WebCookieStore::setCookie(const std::string& host, const std::string& name, const std::string& value) {
    if (host.empty() || name.empty()) return;
    keep({name, value, fd::toLower(host), "/", true, false, std::nullopt});
}

void WebCookieStore::removeAll() {
    std::lock_guard lock(mutex_);
    cookies_.clear();
}

void WebCookieStore::setAppCookie(std::string name, AppCookieValue value) {
    std::lock_guard lock(mutex_);
    appName_ = std::move(name);
    // An empty name drops the callback as well, so cookies has nothing to call.
    appValue_ = appName_.empty() ? nullptr : std::move(value);
}

std::vector<std::pair<std::string, std::string>> WebCookieStore::cookies(const std::string& url,
                                                                         const std::set<std::string>& except) const {
    std::vector<std::pair<std::string, std::string>> out;
    auto parsed = fd::Url::parse(url);
    if (!parsed || !parsed->host() || parsed->host()->empty()) return out;
    const std::string host = fd::toLower(*parsed->host());
    // An empty path would match no cookie, not even one for "/".
    const std::string path = parsed->percentEncodedPath().empty() ? "/" : parsed->percentEncodedPath();
    const bool secure = fd::toLower(parsed->scheme().value_or("")) == "https";
    std::string appName;
    AppCookieValue appValue;
    {
        std::lock_guard lock(mutex_);
        appName = appName_;
        appValue = appValue_;
        const double now = fd::clock().now();
        // These pointers lead into cookies_ and hold only while the lock is held, so names and
        // values are copied out before the block ends.
        std::vector<const Cookie*> matching;
        for (const auto& c : cookies_) {
            // Expired cookies are passed over but stay in the list, since this method is const.
            if (c.expires && *c.expires <= now) continue;
            if (c.hostOnly ? host != c.domain : !domainMatches(host, c.domain)) continue;
            if (!pathMatches(path, c.path) || (c.secure && !secure)) continue;
            // With no app cookie appName is empty and skips nothing, as both setters refuse empty
            // names.
            if (except.count(c.name) || c.name == appName) continue;
            matching.push_back(&c);
        }
        // The stable sort keeps cookies with equally long paths in the order they were stored.
        std::stable_sort(matching.begin(), matching.end(),
                         [](const Cookie* a, const Cookie* b) { return a->path.size() > b->path.size(); });
        for (const Cookie* c : matching) out.emplace_back(c->name, c->value);
    }
    // Asked outside the lock: the app's answer may read anything.
    if (appValue && !except.count(appName))
        if (auto value = appValue(url)) out.insert(out.begin(), {appName, *value});
    return out;
}

std::string WebCookieStore::cookieHeader(const std::string& url, const std::set<std::string>& except) const {
    std::string header;
    for (const auto& [name, value] : cookies(url, except)) {
        if (!header.empty()) header += "; ";
        header += name + "=" + value;
    }
    return header;
}

}  // namespace ui
