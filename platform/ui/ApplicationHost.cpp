/*
 * Moves the app through launch, activation, background and termination, and delivers notifications
 * and URLs along the way. The entry points check launched_, and where it matters the state kept in
 * Application, before they call the delegate; record() then logs the call and posts any matching
 * notification. Larger moves are built from smaller ones: launch ends in becomeActive,
 * enterBackground goes through resignActive, and a tapped notification may use both resignActive
 * or leaveBackground and then becomeActive. The order of state change and delegate call differs by
 * step and decides which state the delegate sees.
 */
#include "ui/ApplicationHost.h"

#include "foundation/NotificationCenter.h"
#include "ui/ApplicationDelegate.h"
#include "ui/FirstFrame.h"

namespace ui {

namespace {
Application& app() { return Application::shared(); }
}  // namespace

ApplicationHost& ApplicationHost::shared() {
    static ApplicationHost instance;
    return instance;
}

const char* ApplicationHost::stateName(ApplicationState state) {
    switch (state) {
    case ApplicationState::Active: return "active";
    case ApplicationState::Inactive: return "inactive";
    case ApplicationState::Background: return "background";
    }
    return "?";
}

fd::Value ApplicationHost::launchOptionsWithRemoteNotification(const fd::Value& payload) {
    fd::Value options = fd::Value::object();
    options[kLaunchOptionsRemoteNotificationKey] = payload;
    return options;
}

// Callers run this after the delegate, so observers hear of a step once the delegate has handled
// it. The name is logged even when no delegate was there to take the call; a null notification
// means log only.
void ApplicationHost::record(const char* call, const char* notification) {
    calls_.emplace_back(call);
    if (notification) fd::NotificationCenter::defaultCenter().post(notification, &app());
}

bool ApplicationHost::requireLaunched(std::string& error) const {
    if (launched_) return true;
    error = "the app has not been launched";
    return false;
}

bool ApplicationHost::requireState(ApplicationState wanted, const char* wantedText, std::string& error) const {
    // Application reports Active from the start, even before launch, so the state means nothing
    // until launched_ has been checked.
    if (!requireLaunched(error)) return false;
    if (app().applicationState() == wanted) return true;
    error = std::string("the app is ") + stateName(app().applicationState()) + ", not " + wantedText;
    return false;
}

bool ApplicationHost::launch(const fd::Value& launchOptions, std::string& error) {
    if (launched_) {
        error = "the app was launched already";
        return false;
    }
    // Set before the delegate runs, so that a second launch from inside its call is refused and
    // other host calls made there pass the launch check.
    launched_ = true;
    // Application starts out Active, but becomeActive at the end accepts only Inactive.
    app().setApplicationState(ApplicationState::Inactive);
    // Anything but an object, null included, becomes an empty object, so the delegate can look up
    // keys without checking the type.
    fd::Value options = launchOptions.is_object() ? launchOptions : fd::Value::object();
    if (auto d = app().delegate()) d->applicationDidFinishLaunchingWithOptions(app(), options);
    record("applicationDidFinishLaunchingWithOptions", kDidFinishLaunchingNotification);
    return becomeActive(error);
}

bool ApplicationHost::resignActive(std::string& error) {
    if (!requireState(ApplicationState::Active, "active", error)) return false;
    if (auto d = app().delegate()) d->applicationWillResignActive(app());
    record("applicationWillResignActive", kWillResignActiveNotification);
    // Changed last, so the delegate and the observers still see Active while they handle the call.
    app().setApplicationState(ApplicationState::Inactive);
    return true;
}

bool ApplicationHost::becomeActive(std::string& error) {
    if (!requireState(ApplicationState::Inactive, "inactive", error)) return false;
    // Changed first here, the reverse of resignActive: the delegate and observers already see
    // Active.
    app().setApplicationState(ApplicationState::Active);
    if (auto d = app().delegate()) d->applicationDidBecomeActive(app());
    record("applicationDidBecomeActive", kDidBecomeActiveNotification);
    return true;
}

bool ApplicationHost::enterBackground(std::string& error) {
    if (!requireLaunched(error)) return false;
    if (app().applicationState() == ApplicationState::Background) {
        error = "the app is in the background already";
        return false;
    }
    // An active app logs two calls, will-resign-active and then did-enter-background; an inactive
    // one skips the first.
    if (app().applicationState() == ApplicationState::Active && !resignActive(error)) return false;
    app().setApplicationState(ApplicationState::Background);
    if (auto d = app().delegate()) d->applicationDidEnterBackground(app());
    record("applicationDidEnterBackground", kDidEnterBackgroundNotification);
    return true;
}

bool ApplicationHost::enterForeground(std::string& error) {
    if (!requireState(ApplicationState::Background, "in the background", error)) return false;
    leaveBackground();
    return becomeActive(error);
}

// Makes no state check of its own, so callers must know the app is in the background. It stops at
// Inactive, which lets them deliver something before becomeActive.
void ApplicationHost::leaveBackground() {
    if (auto d = app().delegate()) d->applicationWillEnterForeground(app());
    record("applicationWillEnterForeground", kWillEnterForegroundNotification);
    app().setApplicationState(ApplicationState::Inactive);
}

void ApplicationHost::terminate() {
    if (!launched_) return;
    // Work that waited for the first screen is not lost when the app leaves before it.
    FirstFrame::shared().runWaiting();
    if (auto d = app().delegate()) d->applicationWillTerminate(app());
    record("applicationWillTerminate", kWillTerminateNotification);
}

bool ApplicationHost::receiveMemoryWarning(std::string& error) {
    if (!requireLaunched(error)) return false;
    if (auto d = app().delegate()) d->applicationDidReceiveMemoryWarning(app());
    record("applicationDidReceiveMemoryWarning", kDidReceiveMemoryWarningNotification);
    return true;
}

bool ApplicationHost::deliverRemoteNotification(const fd::Value& payload, Delivery how, std::string& error) {
    if (!requireLaunched(error)) return false;
    if (!payload.is_object()) {
        error = "a remote notification payload is a JSON object";
        return false;
    }
    if (how == Delivery::Tap) {
        // Tapped in the notification centre: pulling it down resigns an active app; from the
        // background the app first comes to the foreground.
        auto state = app().applicationState();
        // An app that is already inactive needs neither step and hears the notification straight
        // away.
        if (state == ApplicationState::Active && !resignActive(error)) return false;
        if (state == ApplicationState::Background) leaveBackground();
    }
    if (auto d = app().delegate()) d->applicationDidReceiveRemoteNotification(app(), payload);
    record("applicationDidReceiveRemoteNotification", nullptr);
    // A tap has brought the app to Inactive by now, as becomeActive requires; an arriving
    // notification leaves the state as it was.
    if (how == Delivery::Tap) return becomeActive(error);
    return true;
}

bool ApplicationHost::openURL(const std::string& url, const std::string& sourceApplication, bool& answer,
                              std::string& error) {
    // Set before the checks, so the answer is false when the call is refused or there is no
    // delegate.
    answer = false;
    if (!requireLaunched(error)) return false;
    // Remembered now because leaveBackground changes the state. Only an app this call brought
    // forward is activated at the end; an inactive one stays inactive.
    bool fromBackground = app().applicationState() == ApplicationState::Background;
    if (fromBackground) leaveBackground();
    if (auto d = app().delegate())
        answer = d->applicationOpenURLSourceApplicationAnnotation(app(), url, sourceApplication, fd::Value());
    record("applicationOpenURLSourceApplicationAnnotation", nullptr);
    return fromBackground ? becomeActive(error) : true;
}

// The state held by Application is not touched here; its own resetForTesting puts that back.
void ApplicationHost::resetForTesting() {
    launched_ = false;
    calls_.clear();
    FirstFrame::shared().resetForTesting();
}

}  // namespace ui
