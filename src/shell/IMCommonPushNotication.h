#pragma once

#include "shell/state/IMPushManager.h"

#include <optional>
#include <string>
#include <vector>

// What a tapped push of a common type opens (settings, messages, system messages, visitors and
// four operation kinds); its "biz" is recorded as an event name.
class IMCommonPushNotication : public IMPushCallBackDelegate {
public:
    IMCommonPushNotication();
    void receivePushMsgOfBackgroundWithType(const fd::Value& payload, const std::string& type) override {
        handle(payload, type);
    }
    void receivePushMsgOfCloseWithType(const fd::Value& payload, const std::string& type) override {
        handle(payload, type);
    }
    void handle(const fd::Value& payload, const std::string& type);
    void p_viewControllerWithType(const std::string& type);
    // Only names of letters, digits and "_" (1 to 64) are taken as event names.
    static bool isSafeEventName(const std::string& name);

    std::vector<std::string> types;
    std::optional<fd::Value> userInfo;
};
