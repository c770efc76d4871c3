#pragma once

#include <string>
#include <utility>
#include <vector>

namespace ui {

// A web view's cookies: each kept for one host name (letter case aside; any port), and sent
// in "Cookie" only on requests to that host.
class WebCookieStore {
public:
    void setCookie(const std::string& host, const std::string& name, const std::string& value);
    // Every "name=value" pair of a Cookie header text ("a=1; b=2"), for the host.
    void setCookies(const std::string& host, const std::string& cookieHeader);
    void removeCookies(const std::string& host);
    void removeAll() { cookies_.clear(); }

    // "name=value; ..." for the URL's host, "" when it has none.
    std::string cookieHeader(const std::string& url) const;
    std::vector<std::pair<std::string, std::string>> cookies(const std::string& host) const;
    // The host name of a URL, in lower case; "" without one.
    static std::string hostOf(const std::string& url);

private:
    struct Cookie {
        std::string host, name, value;
    };
    std::vector<Cookie> cookies_;
};

}  // namespace ui
