#pragma once

#include <string>
#include <vector>

// The reviewed list of the net over the local peers: requests the app's code names that no
// local peer serves, because a service outside ours answers them. One place, a reason each;
// every other request path of the app is served by a local peer (tests/tessel/ServedPathsTest).
struct OutsideService {
    const char* path;    // as the app's code names it
    const char* reason;
};

inline const std::vector<OutsideService>& outsideServices() {
    static const std::vector<OutsideService> list = {
        {"/sns/userinfo", "WeChat's own API (api.weixin.qq.com): the WeChat login's user information"},
        {"/cn/app/", "the app store's page of the app (an itms-apps:// address, opened by the system)"},
        {"/cn/app/id", "the app store's page of the app (an itms-apps:// address, opened by the system)"},
    };
    return list;
}

// The reviewed list of the net over the HTTP layer: hosts no setting names that a person's
// action may open on purpose. While the local peers run the app refuses them like any other
// host no setting names; a scenario run passes such a refusal and fails on every other.
struct OutsideHost {
    const char* host;
    const char* reason;
};

inline const std::vector<OutsideHost>& outsideHosts() {
    static const std::vector<OutsideHost> list = {
        {"api.weixin.qq.com", "WeChat's own API: the WeChat login asks it for the user's information"},
    };
    return list;
}
