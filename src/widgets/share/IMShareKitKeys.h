#pragma once

#include <string>

// The registration values of the share kits: settings, holding the program's values unless
// set. The WeChat application id is the app's one: the login kit registers it too and the app
// shell recognises WeChat's returns by it. Never logged. Main thread only.
struct IMShareKitKeys {
    static constexpr const char* kDefaultWeChatAppId = "wx0123456789abcdef";
    std::string weChatAppId = kDefaultWeChatAppId;
    std::string shareKitAppKey = "3f9a1c7e2b05";
    std::string sinaAppKey = "2849170356";
    std::string sinaAppSecret = "9c1e4b7a2f6d083e5a1b9c7d4e2f6a80";
    std::string sinaRedirect = "https://open.weibo.example/apps/2849170356/privilege/oauth";
    std::string qqAppId = "1104823917";
    std::string qqAppSecret = "Qv7kT2pL9xM4nB6d";
    std::string tencentWeiboRedirect = "https://dev.t.qq.example/";
    static IMShareKitKeys& settings();
    // "wx" and 16 lower-case hexadecimal digits.
    static bool isWeChatAppId(const std::string& text);
};
