#pragma once

#include "foundation/LocalNotifications.h"
#include "foundation/Value.h"

#include <string>

namespace ui {

class Application;

// The app's side of the application: life-cycle, notification and URL calls, made by
// ui::ApplicationHost in the platform's order. Every call is optional (does nothing here).
class ApplicationDelegate {
public:
    virtual ~ApplicationDelegate() = default;

    // Launch options: ApplicationHost::kLaunchOptionsRemoteNotificationKey holds the remote
    // notification that launched the app, when one did.
    virtual bool applicationDidFinishLaunchingWithOptions(Application&, const fd::Value& launchOptions) { return true; }
    virtual void applicationWillResignActive(Application&) {}
    virtual void applicationDidEnterBackground(Application&) {}
    virtual void applicationWillEnterForeground(Application&) {}
    virtual void applicationDidBecomeActive(Application&) {}
    virtual void applicationWillTerminate(Application&) {}
    virtual void applicationDidReceiveMemoryWarning(Application&) {}

    // The device token's raw bytes.
    virtual void applicationDidRegisterForRemoteNotificationsWithDeviceToken(Application&, const std::string& token) {}
    virtual void applicationDidFailToRegisterForRemoteNotificationsWithError(Application&, const std::string& error) {}
    // A remote notification while the app runs; the application state tells how it came:
    // inactive when the user tapped it, active when it arrived in the foreground.
    virtual void applicationDidReceiveRemoteNotification(Application&, const fd::Value& payload) {}
    virtual void applicationDidReceiveLocalNotification(Application&, const fd::LocalNotification&) {}

    // Another app opens this one with a URL. The platform asks the newer call when the app
    // answers it, else the older one: the newer one's default hands the URL to the older.
    virtual bool applicationOpenURLSourceApplicationAnnotation(Application& app, const std::string& url,
                                                               const std::string& sourceApplication,
                                                               const fd::Value& annotation) {
        return applicationHandleOpenURL(app, url);
    }
    virtual bool applicationHandleOpenURL(Application&, const std::string& url) { return false; }
};

}  // namespace ui
