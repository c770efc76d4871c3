#pragma once

#include "shell/state/IMPushManager.h"

#include <optional>
#include <string>
#include <vector>

// A push payload's "content" text parsed as a JSON object; none when there is no such text or
// it is not a JSON object.
std::optional<fd::Value> pushContentOf(const fd::Value& payload);

// Pushes, through the application delegate, the base screen with this title: what a push
// opens while that screen's own subsystem is not built yet.
void pushTitledBaseScreen(const std::string& title);

// What a tapped push of a recruiting type opens (a tab or a screen), with its usage events.
class JobPushNotication : public IMPushCallBackDelegate {
public:
    JobPushNotication();
    void receivePushMsgOfBackgroundWithType(const fd::Value& payload, const std::string& type) override {
        handle(payload, type);
    }
    void receivePushMsgOfCloseWithType(const fd::Value& payload, const std::string& type) override {
        handle(payload, type);
    }
    void handle(const fd::Value& payload, const std::string& type);

    std::vector<std::string> types;
};
