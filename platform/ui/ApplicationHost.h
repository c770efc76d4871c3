#pragma once

#include "foundation/Value.h"
#include "ui/Application.h"

#include <string>
#include <vector>

namespace ui {

// The system's side of the application: launches it and moves it between the states active,
// inactive and background, calling the app delegate and posting the platform's notifications
// in the platform's order, and delivers remote notifications the ways the system does.
// Main thread only. Every delegate call made is recorded (calls()).
//
//   launch            inactive: did-finish-launching; active: did-become-active
//   resignActive      will-resign-active (still active), then inactive
//   becomeActive      active, then did-become-active
//   enterBackground   (resignActive when active), background, did-enter-background
//   enterForeground   will-enter-foreground (still background), inactive, becomeActive
//   receiveMemoryWarning  in any state: did-receive-memory-warning
//   openURL           from the background: will-enter-foreground, inactive, open-URL, becomeActive
class ApplicationHost {
public:
    static constexpr const char* kLaunchOptionsRemoteNotificationKey = "UIApplicationLaunchOptionsRemoteNotificationKey";
    static constexpr const char* kDidFinishLaunchingNotification = "UIApplicationDidFinishLaunchingNotification";
    static constexpr const char* kWillResignActiveNotification = "UIApplicationWillResignActiveNotification";
    static constexpr const char* kDidEnterBackgroundNotification = "UIApplicationDidEnterBackgroundNotification";
    static constexpr const char* kWillEnterForegroundNotification = "UIApplicationWillEnterForegroundNotification";
    static constexpr const char* kDidBecomeActiveNotification = "UIApplicationDidBecomeActiveNotification";
    static constexpr const char* kWillTerminateNotification = "UIApplicationWillTerminateNotification";
    static constexpr const char* kDidReceiveMemoryWarningNotification =
        "UIApplicationDidReceiveMemoryWarningNotification";

    // How a remote notification reaches the running app.
    enum class Delivery {
        Tap,     // the user taps it: the app comes to the foreground and hears it while inactive
        Arrive,  // it arrives while the app runs and is heard in the current state
    };

    static ApplicationHost& shared();

    bool isLaunched() const { return launched_; }
    // False (and why) when the app was launched already.
    bool launch(const fd::Value& launchOptions, std::string& error);
    // Launch options carrying a remote notification that launched the app.
    static fd::Value launchOptionsWithRemoteNotification(const fd::Value& payload);

    // Each is false (and why) when the app is not launched or not in a state it can leave so.
    bool resignActive(std::string& error);
    bool becomeActive(std::string& error);
    bool enterBackground(std::string& error);
    bool enterForeground(std::string& error);
    // Work waiting for the first screen (ui::FirstFrame) runs first, then will-terminate.
    void terminate();
    // The system runs low on memory: the delegate hears it in the current state, then the
    // notification is posted.
    bool receiveMemoryWarning(std::string& error);

    bool deliverRemoteNotification(const fd::Value& payload, Delivery how, std::string& error);
    // Another app (bundle identifier `sourceApplication`, may be empty) opens this one with a
    // URL: an app in the background comes to the foreground and hears it while inactive, an
    // active app hears it at once. `answer` is what the app delegate answered.
    bool openURL(const std::string& url, const std::string& sourceApplication, bool& answer, std::string& error);

    // Delegate calls made, by name, in order.
    const std::vector<std::string>& calls() const { return calls_; }
    static const char* stateName(ApplicationState state);

    void resetForTesting();

private:
    ApplicationHost() = default;
    bool requireLaunched(std::string& error) const;
    // Launched and in `wanted`; otherwise false and the state it is in.
    bool requireState(ApplicationState wanted, const char* wantedText, std::string& error) const;
    void record(const char* call, const char* notification);
    // Will-enter-foreground, then inactive.
    void leaveBackground();

    bool launched_ = false;
    std::vector<std::string> calls_;
};

}  // namespace ui
