#pragma once

#include "foundation/Value.h"
#include "services/LocationService.h"
#include "ui/ApplicationDelegate.h"

#include <cstdint>
#include <memory>
#include <string>

class IMBusinessSystemMsgManager;
class IMLoginViewController;
class IMTabBarController;
class IMVRNLoginViewController;
class JobInitBusinessProxy;
class IMCommonPushNotication;
namespace ui {
class ViewController;
class Window;
}  // namespace ui

// The application delegate: the launch sequence, guest mode and the desk, the entry points
// screens use (asking a guest to log in, pushing onto the current tab), the life cycle, the
// URLs other apps open it with, remote notifications and the one-shot location request.
// Main thread only; the runner holds it for the process's life.
class IMAppDelegate : public ui::ApplicationDelegate,
                      public fd::LocationServiceDelegate,
                      public std::enable_shared_from_this<IMAppDelegate> {
public:
    static constexpr const char* kDonotShowPushHintKey = "Public_Donot_Show_PushHint";
    static constexpr const char* kLoginTimesKey = "Public_User_LoginTimes";
    static constexpr const char* kCoordinateKey = "Public_Coordinate";
    static constexpr const char* kLocationNotification = "notification_local";
    static constexpr const char* kVipRefusedHint = "HR账号不能登录";
    static constexpr const char* kPushHintText = "你现在无法收到新消息通知，请到系统“设置”-“通知中心”中开启。";
    static constexpr const char* kNeedLoginText = "您需要登录，才能使用该功能！";
    static constexpr const char* kAlreadyLoggedInHint = "当前已有账号登录，如需更换请在设置中退出账号";
    static constexpr const char* kLocationSettingsURL = "prefs:root=LOCATION_SERVICES";
    static constexpr const char* kAppSettingsURL = "app-settings:";
    // The background reminder's text and repeat interval, as the login screen sets them.
    static constexpr const char* kNativePushMessage = "一大波求职者在附近找工作，快来看看吧~";
    static constexpr uint64_t kPushIntervalMonth = 8;
    static constexpr double kPushDelay = 0.5;
    static constexpr double kOperationInitDelay = 0.1;
    static constexpr double kVRNPresentDelay = 0.2;

    static std::shared_ptr<IMAppDelegate> create();
    ~IMAppDelegate() override;
    // The shared application's delegate, when it is one of these.
    static std::shared_ptr<IMAppDelegate> imAppDelegate();

    // ---- launch and desk
    bool applicationDidFinishLaunchingWithOptions(ui::Application&, const fd::Value& launchOptions) override;
    void enterDeskWhenLogined();
    // NO when logged in; in guest mode YES, after asking (ask) or going to the login screen.
    static bool needLogin(bool ask);
    // Pushes onto the selected tab's stack 0.5 s later; nothing without a desk.
    void pushNewViewController(std::shared_ptr<ui::ViewController> controller);
    void switchDeskByUserIndustry(int industryId) {}
    void operationInit();
    void checkAPNsPush();

    // ---- life cycle and notifications
    void applicationWillResignActive(ui::Application&) override;
    void applicationDidEnterBackground(ui::Application&) override;
    void applicationWillEnterForeground(ui::Application&) override;
    void applicationDidBecomeActive(ui::Application&) override;
    void applicationDidRegisterForRemoteNotificationsWithDeviceToken(ui::Application&, const std::string& token) override;
    void applicationDidFailToRegisterForRemoteNotificationsWithError(ui::Application&, const std::string& error) override;
    void applicationDidReceiveRemoteNotification(ui::Application&, const fd::Value& payload) override;

    // ---- URL hand-over
    bool applicationHandleOpenURL(ui::Application&, const std::string& url) override;
    bool applicationOpenURLSourceApplicationAnnotation(ui::Application&, const std::string& url,
                                                       const std::string& sourceApplication,
                                                       const fd::Value& annotation) override;
    void presentViewControllerToVRNViewController(const std::string& ticket);

    // ---- location
    void startUserLocation();
    void didUpdateUserLocation(const fd::UserLocation& location) override;
    void didFailToLocateUserWithError(int code) override;

    // ---- accessors
    std::shared_ptr<ui::Window> window() const { return window_; }
    std::shared_ptr<IMTabBarController> mainTabVC() const { return mainTabVC_; }
    std::shared_ptr<IMLoginViewController> loginViewController() const { return loginViewController_; }
    std::shared_ptr<IMVRNLoginViewController> imVRNLoginVC();
    std::shared_ptr<JobInitBusinessProxy> jobProxy() const { return jobProxy_; }
    std::shared_ptr<IMBusinessSystemMsgManager> systemProxy() const { return systemProxy_; }
    std::shared_ptr<fd::LocationService> locationManager() const { return locationManager_; }

private:
    IMAppDelegate() = default;
    void goToLoginScreen();
    // The two steps of enterDeskWhenLogined after the membership check: the desk made (its
    // message hub's kinds start in steps of their own), then set as root or presented.
    void buildDesk();
    void showDesk();
    void showLoginScreenAsRoot();
    void stopLocation();
    bool shareKitHandleOpenURL(const std::string& url);

    std::shared_ptr<ui::Window> window_;
    std::shared_ptr<IMTabBarController> mainTabVC_;
    std::shared_ptr<IMLoginViewController> loginViewController_;
    std::shared_ptr<IMVRNLoginViewController> imVRNLoginVC_;
    std::shared_ptr<IMBusinessSystemMsgManager> systemProxy_;
    std::shared_ptr<JobInitBusinessProxy> jobProxy_;
    std::shared_ptr<fd::LocationService> locationManager_;
};
