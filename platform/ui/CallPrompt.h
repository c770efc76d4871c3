#pragma once

#include <string>

namespace ui {

// The system's call prompt of the running app: a "tel:" or "telprompt:" address the app opens
// shows an alert with the number it would dial, "取消" and "呼叫" (nothing is dialled here).
class CallPrompt {
public:
    static constexpr const char* kCancel = "取消";
    static constexpr const char* kCall = "呼叫";

    // From now on every call the app asks for shows the prompt; uninstall ends that.
    static void install();
    static void uninstall();
    // The number a call address shows: what follows the scheme (and "//"), percent escapes
    // undone; "" for an address that is no call.
    static std::string numberOf(const std::string& url);
};

}  // namespace ui
