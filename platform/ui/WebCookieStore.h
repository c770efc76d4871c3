#pragma once

#include <functional>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace ui {

// The process's cookies, shared by every web view and the app's HTTP engine (which keeps the
// Set-Cookie fields of its replies here). A cookie is scoped as on the web: to the host that
// set it (or a Domain of that host), to a path and its sub-paths, to https when Secure; ports
// do not count. Nothing is kept on disk. Safe to use from any thread.
class WebCookieStore {
public:
    static WebCookieStore& shared();

    // One Set-Cookie field of a reply from the URL (Domain, Path, Max-Age, Expires, Secure
    // read; a cookie for a Domain the host is not in is dropped; an expired one removes its
    // namesake).
    void setCookieFromReply(const std::string& url, const std::string& setCookie);
    // A cookie for the host alone and every path of it.
    void setCookie(const std::string& host, const std::string& name, const std::string& value);
    void removeAll();

    // A cookie the app keeps itself (the login ticket): its value is asked for at each request,
    // and none means nothing under its name goes to that address. A stored cookie of that name
    // is never sent. An empty name removes it.
    using AppCookieValue = std::function<std::optional<std::string>(const std::string& url)>;
    void setAppCookie(std::string name, AppCookieValue value);

    // The cookies a request to the URL carries, most specific path first, leaving out the names
    // in `except`.
    std::vector<std::pair<std::string, std::string>> cookies(const std::string& url,
                                                             const std::set<std::string>& except = {}) const;
    // The same as a Cookie field's text ("a=1; b=2"), "" when there are none.
    std::string cookieHeader(const std::string& url, const std::set<std::string>& except = {}) const;
    // The names in a Cookie field's text.
    static std::set<std::string> namesIn(const std::string& cookieHeader);
    // The host name of a URL, in lower case; "" without one.
    static std::string hostOf(const std::string& url);

private:
    struct Cookie {
        std::string name, value, domain, path;
        bool hostOnly = true;
        bool secure = false;
        std::optional<double> expires;  // fd::clock() seconds; none: for the session
    };
    void keep(Cookie cookie);
    mutable std::mutex mutex_;
    std::vector<Cookie> cookies_;
    std::string appName_;
    AppCookieValue appValue_;
};

}  // namespace ui
