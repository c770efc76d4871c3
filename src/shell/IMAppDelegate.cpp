/*
 * Runs the application from launch on: it wires the shell into the screens, chooses between the
 * login screen and the desk, and handles pushes, opened URLs and location. Guests and logged-in
 * users meet in enterDeskWhenLogined, which settles bFreeLogin from the membership record and goes
 * on to buildDesk and showDesk. IMMemMgr carries the state between these steps: bFreeLogin marks a
 * guest, bVRNLogin a login by a handed-over ticket. The window must exist before a root screen is
 * set, and the desk needs the jobProxy_ that enterDeskWhenLogined creates.
 */
#include "shell/IMAppDelegate.h"

#include "account/IMLoginProxy.h"
#include "account/IMVRNHandOver.h"
#include "payment/service/PayQv.h"
#include "account/screens/IMLoginViewController.h"
#include "account/token/IMVRNLoginViewController.h"
#include "net/report/JobReport.h"
#include "base/IMUtility.h"
#include "connection/push/IMNotifyProxy.h"
#include "foundation/DelayedCall.h"
#include "foundation/LocalNotifications.h"
#include "foundation/MainSteps.h"
#include "foundation/Log.h"
#include "foundation/NotificationCenter.h"
#include "foundation/UrlOpener.h"
#include "pictures/IMAlbumViewController.h"
#include "services/CrashReporter.h"
#include "services/ShareKit.h"
#include "services/WeChatKit.h"
#include "shell/state/IMPushManager.h"
#include "shell/state/IMVersionManager.h"
#include "messages/seams/MessageSeams.h"
#include "shell/RecruitingHooks.h"
#include "messages/system/IMBusinessSystemMsgManager.h"
#include "shell/IMCommonPushNotication.h"
#include "shell/IMGuideView.h"
#include "shell/IMLaunchOperationManager.h"
#include "shell/IMLocalNotificationManager.h"
#include "shell/IMOperationManager.h"
#include "shell/IMTabBarController.h"
#include "shell/CircleHooks.h"
#include "shell/CustomerHooks.h"
#include "shell/JobInitBusinessProxy.h"
#include "shell/JobJumpPageMgr.h"
#include "storage/managers/IMPublicDatabaseManageObject.h"
#include "storage/memory/IMMemMgr.h"
#include "storage/tables/misc/IMDBKeyValueProxy.h"
#include "ui/Application.h"
#include "ui/ApplicationHost.h"
#include "ui/Screen.h"
#include "ui/Window.h"
#include "widgets/IMUIUtility.h"
#include "widgets/navigation/IMNavigationController.h"
#include "widgets/share/IMShareKitView.h"

#include <cstdio>

namespace {

std::string urlQuery(const std::string& url) {
    auto q = url.find('?');
    if (q == std::string::npos)
        return "";
    auto end = url.find('#', q);
    return url.substr(q + 1, end == std::string::npos ? std::string::npos : end - q - 1);
}

std::string urlScheme(const std::string& url) {
    auto colon = url.find(':');
    return colon == std::string::npos ? "" : url.substr(0, colon);
}

// What the membership record says: 1 or 0 let in, -1 refused, anything else (or none) guest.
std::optional<int64_t> membershipStatus() {
    const auto& vip = IMMemMgr::sharedInstance().zpVipInfo;
    if (!vip)
        return std::nullopt;
    // The status is accepted as an integer, a float or text. A float is cut toward zero and text
    // goes through strtoll, so 1.0 and "1" both read as 1, and "-1" as -1.
    const fd::Value& v = vip->isvip;
    if (v.is_number_integer() || v.is_number_unsigned())
        return v.get<int64_t>();
    if (v.is_number_float())
        return int64_t(v.get<double>());
    if (v.is_string())
        return std::strtoll(v.get<std::string>().c_str(), nullptr, 10);
    return int64_t(2);  // no readable status: neither member nor refused
}

// The returned raw pointer belongs to the database object, which is why that object is handed back
// through db: the caller must keep db alive for as long as it uses the pointer. Null means there
// is no database object or it has no key-value proxy.
IMDBKeyValueProxy* sharedKeyValues(std::shared_ptr<IMPublicDatabaseManageObject>& db) {
    db = IMPublicDatabaseManageObject::create();
    return db ? db->keyValueProxy.get() : nullptr;
}

}  // namespace

// The delegate has to live in a shared_ptr, since the launch callbacks, the desk steps and the
// location service all take weak_from_this().
std::shared_ptr<IMAppDelegate> IMAppDelegate::create() {
    return std::shared_ptr<IMAppDelegate>(new IMAppDelegate());
}

IMAppDelegate::~IMAppDelegate() {
    // Delayed calls are filed under this pointer, so those still waiting, such as a page push or
    // operationInit, are cancelled together with the object.
    fd::cancelPreviousPerformRequests(this);
}

// The cast gives null when no delegate is set or when it is of another class, so callers test the
// result before using it.
std::shared_ptr<IMAppDelegate> IMAppDelegate::imAppDelegate() {
    return std::dynamic_pointer_cast<IMAppDelegate>(ui::Application::shared().delegate());
}

// ---- launch

namespace {

// The reminder and notice lists that pushes and links open reach the conversation screen and
// the page jumps through these.
void installMessageHooks() {
    auto& seams = MessageSeams::shared();
    seams.useConversationScreen();
    seams.jump = [](const std::string& url) {
        auto& jumps = JobJumpPageMgr::sharedInstance();
        jumps.setCurrentViewController(nullptr);
        jumps.jumpViewControllerMgrWithModle({url, std::nullopt, nullptr});
    };
}

}  // namespace

bool IMAppDelegate::applicationDidFinishLaunchingWithOptions(ui::Application& app, const fd::Value& launchOptions) {
    fd::CrashReporter::shared().setCustomValue("version", IMVersionManager::shareInstance().nativeVersion());
    IMVersionManager::shareInstance();
    installGuidePresenter();
    // The web page's album command reaches the picker only through this maker.
    IMAlbumViewController::installForWebPages();
    // The hooks go in before any screen is made, because a guest's desk can be built further down
    // in this same call.
    installMessageHooks();
    installCircleHooks();
    installCustomerHooks();
    installRecruitingHooks();
    // A loading view shown during the launch picture stays below it.
    IMUIUtility::launchViewProvider = [] { return IMLaunchOperationManager::shareInstance().launchView(); };
    IMOperationManager::shareInstance().loadLaunchOperate();

    window_ = std::make_shared<ui::Window>(ui::Screen::main().bounds());
    app.setWindow(window_);
    auto& login = IMLoginProxy::shareInstance();
    std::weak_ptr<IMAppDelegate> weak = weak_from_this();
    // Reads mainTabVC_ at each call, so a desk rebuilt after another login is found without
    // setting this again. The answer is null before the first desk and after the delegate is gone.
    login.mainTabVC = [weak]() -> std::shared_ptr<ui::TabBarController> {
        auto self = weak.lock();
        return self ? self->mainTabVC_ : nullptr;
    };
    login.vrnLoginHideLoading = [weak] {
        // Tests the field and not imVRNLoginVC(), which would create a token screen just to hide
        // its loading view.
        if (auto self = weak.lock(); self && self->imVRNLoginVC_)
            self->imVRNLoginVC_->hideLoading();
    };
    loginViewController_ = IMLoginViewController::create();
    // Weakly: the delegate holds the login screen.
    loginViewController_->enterDeskWhenLogined = [weak] {
        if (auto self = weak.lock())
            self->enterDeskWhenLogined();
    };

    auto& mem = IMMemMgr::sharedInstance();
    // With bVRNLogin or hasAutoLogin set, launch stops at the login screen and leaves the desk to
    // that screen's enterDeskWhenLogined callback. Otherwise the desk is entered at once as a
    // guest; the membership record can still clear bFreeLogin there, and with no record it stays
    // true.
    if (mem.bVRNLogin || loginViewController_->hasAutoLogin) {
        mem.bFreeLogin = false;
        showLoginScreenAsRoot();
    } else {
        mem.bFreeLogin = true;
        enterDeskWhenLogined();
    }
    window_->makeKeyAndVisible();
    window_->layoutIfNeeded();  // the first frame is ready when the launch returns
    IMOperationManager::shareInstance().launchOperationInit();
    IMNotifyProxy::sharedInstance();
    FD_LOG("~~~~~~~~~~~~~~~~~~~~~~~~~~~~");

    // find may be used on an object only. Falling back to end() lets the single test below cover
    // both options of another type and options without a push.
    auto push = launchOptions.is_object() ? launchOptions.find(ui::ApplicationHost::kLaunchOptionsRemoteNotificationKey)
                                          : launchOptions.end();
    if (push != launchOptions.end() && push->is_object()) {
        FD_LOG("%s", fd::toJson(push->value("aps", fd::Value::object()).value("alert", fd::Value())).c_str());
        IMPushManager::shareInstance().receivePushMsgByUnActive(*push);
    }
    app.registerUserNotificationSettings(fd::LocalNotifications::Badge | fd::LocalNotifications::Sound |
                                         fd::LocalNotifications::Alert);
    app.registerForRemoteNotifications();
    IMShareKitView::registerAll();
    app.setStatusBarStyle(ui::StatusBarStyle::Default);
    IMLocalNotificationManager().clearLocalNotification();

    IMPushManager::shareInstance().popSelectedTabToRoot = [weak] {
        auto self = weak.lock();
        if (!self || !self->mainTabVC_)
            return;
        if (auto* stack = dynamic_cast<IMNavigationController*>(self->mainTabVC_->selectedViewController())) {
            // The page being left may have hidden the navigation bar, so it is shown again before
            // the pop. A tab that is not an IMNavigationController is left as it is.
            stack->setNavigationBarHidden(false, false);
            stack->popToRootViewController(false);
        }
    };
    return true;
}

void IMAppDelegate::showLoginScreenAsRoot() {
    window_->setRootViewController(loginViewController_);
    window_->setBackgroundColor(ui::Color::black());
}

// Called at launch for a guest and by the login screen after a login. A status of 1 or 0 starts
// the job side and clears bFreeLogin; -1 shows a hint and returns with bFreeLogin untouched and no
// desk queued; no record, or another value such as 2, makes the user a guest. Both proxies are
// replaced on each call, even when the user is then refused.
void IMAppDelegate::enterDeskWhenLogined() {
    auto& mem = IMMemMgr::sharedInstance();
    if (mem.bVRNLogin) {
        auto token = imVRNLoginVC();
        // A refused token login just loses its loading view here; its hint comes from the status
        // check further down.
        if (membershipStatus() == int64_t(-1))
            token->hideLoading();
        else
            token->loginVRNSuccess();
    }
    systemProxy_ = std::make_shared<IMBusinessSystemMsgManager>();
    systemProxy_->registerPushNotication();
    systemProxy_->registerBusinessSystemMsg();
    // buildDesk creates the tab controller through this proxy, so it has to be assigned before the
    // desk step is queued.
    jobProxy_ = std::make_shared<JobInitBusinessProxy>();

    const auto status = membershipStatus();
    if (status && (*status == 1 || *status == 0)) {
        jobProxy_->loginSuccess();
        jobProxy_->registerBusinessSystemMsg();
        mem.bFreeLogin = false;
    } else if (status && *status == -1) {
        IMUIUtility::showFailedHintCompletionBlock(kVipRefusedHint, nullptr);
        return;
    } else {
        mem.bFreeLogin = true;
    }
    // In a login's steps (fd::MainSteps), the desk is built and shown in steps of its own;
    // called outside them, at once.
    std::weak_ptr<IMAppDelegate> weak = weak_from_this();
    fd::MainSteps::then([weak] {
        if (auto self = weak.lock()) self->buildDesk();
    });
}

void IMAppDelegate::buildDesk() {
    // A desk presented over the login screen goes before the next one is built.
    if (mainTabVC_ && loginViewController_ && loginViewController_->presentedViewController() == mainTabVC_.get())
        loginViewController_->dismissViewController(false);
    // Assigned before the next step is queued, because showDesk reads the field and may run at
    // once.
    mainTabVC_ = jobProxy_->createDestTabController();
    std::weak_ptr<IMAppDelegate> weak = weak_from_this();
    fd::MainSteps::then([weak] {
        if (auto self = weak.lock()) self->showDesk();
    });
}

// Shows the desk in one of two ways. A guest gets it as the window's root, and location starts
// right away. A logged-in user gets it presented over the login screen, which must be the window's
// root first; the push registration and the notification check wait until that presentation has
// finished.
void IMAppDelegate::showDesk() {
    if (IMMemMgr::sharedInstance().bFreeLogin) {
        window_->setRootViewController(mainTabVC_);
        startUserLocation();
        return;
    }
    if (!loginViewController_ || !mainTabVC_)
        return;
    if (window_->rootViewController() != loginViewController_)
        showLoginScreenAsRoot();
    IMOperationManager::shareInstance().loadFirstOperate();
    std::weak_ptr<IMAppDelegate> weak = weak_from_this();
    // The copied pointer keeps this login's proxy alive until the presentation ends, even if
    // another login replaces jobProxy_ in the meantime.
    auto jobProxy = jobProxy_;
    loginViewController_->presentViewController(mainTabVC_, true, [weak, jobProxy] {
        auto self = weak.lock();
        if (!self)
            return;
        jobProxy->registerPushNotication();
        fd::performAfterDelay(self.get(), kOperationInitDelay, [weak] {
            if (auto self = weak.lock())
                self->operationInit();
        });
        auto common = std::make_shared<IMCommonPushNotication>();
        IMPushManager::shareInstance().registerPushDelegateByTypes(common, common->types);
        self->checkAPNsPush();
    });
    // The launch picture stays over the desk for the rest of its time.
    if (auto launch = IMLaunchOperationManager::shareInstance().launchView(); launch && launch->superview() == window_.get())
        window_->bringSubviewToFront(launch.get());
}

// showDesk schedules this on the logged-in path alone, kOperationInitDelay after the presentation
// ends, so a guest's desk comes up without it.
void IMAppDelegate::operationInit() {
    auto& operations = IMOperationManager::shareInstance();
    operations.giftButtonAdded();
    operations.deskAdvertisementAdded();
    operations.launchOperationLoaded();
    operations.enterDesk();
}

// Reminds a user whose notifications are off at every third login, until they decline. The counter
// is tested before it is raised: 0, 3 and 6 show the hint, while 1, 2, 4 and 5 just count on. A
// flag other than "0" stops both the hint and the counting; a missing flag means not declined, a
// missing counter means 0. With notifications on, both values return to "0", so switching them off
// later starts again with a hint.
void IMAppDelegate::checkAPNsPush() {
    std::shared_ptr<IMPublicDatabaseManageObject> db;
    auto* values = sharedKeyValues(db);
    if (!values)
        return;
    const auto flag = values->stringForKey(std::string(kDonotShowPushHintKey));
    const auto countText = values->stringForKey(std::string(kLoginTimesKey));
    const long long count = countText ? std::strtoll(countText->c_str(), nullptr, 10) : 0;
    if (IMUtility::pushNotifyIsOpened()) {
        // Each value is written only when it is not zero already, which spares the store a write
        // at every login.
        if (flag && *flag != "0")
            values->setValueForKey(std::string("0"), std::string(kDonotShowPushHintKey));
        if (count != 0)
            values->setValueForKey(std::string("0"), std::string(kLoginTimesKey));
        return;
    }
    if (flag && *flag != "0")
        return;
    if (count % 3 == 0) {
        IMUIUtility::showYesOrNoAlertViewNoTextTitleMesageCallback("确定", "不再提示", "", kPushHintText, [](int index, const std::optional<std::string>&) {
            // The declining button ("不再提示") is index 0.
            if (index != 0)
                return;
            // The alert may be answered after checkAPNsPush has returned, so the callback fetches
            // the store anew and does not capture the raw pointer.
            std::shared_ptr<IMPublicDatabaseManageObject> db;
            if (auto* values = sharedKeyValues(db))
                values->setValueForKey(std::string("1"), std::string(kDonotShowPushHintKey));
        });
    }
    // Raised after a shown hint too; otherwise the count would stay at a multiple of three and the
    // hint would come back at every login.
    values->setValueForKey(std::to_string(count + 1), std::string(kLoginTimesKey));
}

// True tells the caller to stop because the user is a guest; false lets it go on. With ask false
// the login screen replaces the desk at once. With ask true the answer is returned while the alert
// is still open, so the caller's action is not taken up again after a login.
bool IMAppDelegate::needLogin(bool ask) {
    if (!IMMemMgr::sharedInstance().bFreeLogin)
        return false;
    if (!ask) {
        if (auto self = imAppDelegate())
            self->goToLoginScreen();
        return true;
    }
    JobReport::jobPUReportWithDictionary("tjob_fjqzz_yddl_show", fd::Value());
    IMUIUtility::showYesOrNoAlertViewNoTextTitleMesageCallback("立即登录", "取消", "", kNeedLoginText, [](int index, const std::optional<std::string>&) {
        // Index 1 is "立即登录"; any other index is reported as a refusal and leaves the guest where
        // they are.
        if (index == 1) {
            JobReport::jobPUReportWithDictionary("tjob_fjqzz_yddlyes_click", fd::Value());
            if (auto self = imAppDelegate())
                self->goToLoginScreen();
        } else {
            JobReport::jobPUReportWithDictionary("tjob_fjqzz_yddlno_click", fd::Value());
        }
    });
    return true;
}

void IMAppDelegate::goToLoginScreen() {
    // There is no proxy until enterDeskWhenLogined has run. It is told to remove its tab
    // controller before the login screen takes over the window.
    if (jobProxy_)
        jobProxy_->removeDesTabController();
    showLoginScreenAsRoot();
}

// The target is the stack selected now, not the one selected when the delay ends, so changing tabs
// in between does not redirect the page. The stack is held weakly and the page strongly: if the
// stack is gone by then, or is not an IMNavigationController, the page is dropped. Without a desk
// or a page nothing is queued.
void IMAppDelegate::pushNewViewController(std::shared_ptr<ui::ViewController> controller) {
    if (!mainTabVC_ || !controller)
        return;
    std::weak_ptr<ui::ViewController> stackRef;
    if (auto* selected = mainTabVC_->selectedViewController())
        stackRef = selected->weak_from_this();
    fd::performAfterDelay(this, kPushDelay, [stackRef, controller] {
        if (auto stack = std::dynamic_pointer_cast<IMNavigationController>(stackRef.lock()))
            stack->pushViewController(controller, true);
    });
}

// ---- life cycle

void IMAppDelegate::applicationWillResignActive(ui::Application&) {
    if (loginViewController_)
        loginViewController_->pauseApplication();
}

void IMAppDelegate::applicationDidEnterBackground(ui::Application& app) {
    if (app.applicationState() != ui::ApplicationState::Background)
        return;
    IMLocalNotificationManager reminders;
    if (!reminders.checkOfficeAssistantState())
        return;
    const auto& mem = IMMemMgr::sharedInstance();
    fd::Value info = {{"imUserSelectedIndustryId", mem.userSelectedIndustryId}};
    // One reminder at a time: while one is pending, another trip to the background adds none.
    // Coming back to the foreground clears it.
    if (!reminders.hasLocalNotification())
        reminders.addLocalNotificationIntervalUserinfo(mem.nativePushMessage, unsigned(mem.pushInterval), info);
}

void IMAppDelegate::applicationWillEnterForeground(ui::Application&) {
    IMLocalNotificationManager().clearLocalNotification();
}

void IMAppDelegate::applicationDidBecomeActive(ui::Application&) {
    fd::LocalNotifications::shared().setApplicationBadgeNumber(0);
    if (loginViewController_)
        loginViewController_->resumeApplication();
}

void IMAppDelegate::applicationDidRegisterForRemoteNotificationsWithDeviceToken(ui::Application&,
                                                                               const std::string& token) {
    // Just the length goes to the log, not the token itself.
    FD_LOG("deviceToken : %zu bytes", token.size());
    IMPushManager::shareInstance().registerTokenSuccess(token);
}

void IMAppDelegate::applicationDidFailToRegisterForRemoteNotificationsWithError(ui::Application&,
                                                                               const std::string& error) {
    FD_LOG("error : %s", error.c_str());
    IMPushManager::shareInstance().registerTokenError(error);
}

void IMAppDelegate::applicationDidReceiveRemoteNotification(ui::Application&, const fd::Value& payload) {
    // The check guards the log line alone, since value() needs an object; the push manager gets
    // the payload whatever its type.
    if (payload.is_object())
        FD_LOG("userInfo : %s",
               fd::toJson(payload.value("aps", fd::Value::object()).value("alert", fd::Value())).c_str());
    IMPushManager::shareInstance().receivePushMsgByActive(payload);
}

// ---- URL hand-over

bool IMAppDelegate::shareKitHandleOpenURL(const std::string& url) {
    return fd::ShareKit::shared().handleOpenURL(url);
}

bool IMAppDelegate::applicationHandleOpenURL(ui::Application&, const std::string& url) {
    return shareKitHandleOpenURL(url);
}

// Routes a URL by its sender first and then by its text. A non-empty query from a token app is a
// login ticket: it is refused with a hint when a uid or an automatic login exists, given to the
// token screen when a token login is pending, and otherwise starts one. Other URLs go to WeChat
// when they equal the app id, or else to the share kit, with the payment service seeing them first
// unless they are the app id's OAuth address.
bool IMAppDelegate::applicationOpenURLSourceApplicationAnnotation(ui::Application&, const std::string& url,
                                                                  const std::string& sourceApplication,
                                                                  const fd::Value&) {
    // The query may carry a login ticket: it is never logged.
    FD_LOG("sourceApplication：%s", sourceApplication.c_str());
    FD_LOG("scheme：%s", urlScheme(url).c_str());
    const std::string query = urlQuery(url);
    auto& mem = IMMemMgr::sharedInstance();
    if (!query.empty() && IMVRNHandOver::isTokenAppSource(sourceApplication)) {
        if (mem.uid.get() || (loginViewController_ && loginViewController_->hasAutoLogin)) {
            IMUIUtility::showFailedHintCompletionBlock(kAlreadyLoggedInHint, nullptr);
            return false;
        }
        mem.bFreeLogin = false;
        if (mem.bVRNLogin) {
            // The pending token screen takes the new ticket; nothing else hears it.
            imVRNLoginVC()->setVRNTaken(query);
            return true;
        }
        mem.bVRNLogin = true;
        // The token screen is presented from the login screen, so that one must be the window's
        // root before the delay runs out.
        showLoginScreenAsRoot();
        std::weak_ptr<IMAppDelegate> weak = weak_from_this();
        fd::performAfterDelay(this, kVRNPresentDelay, [weak, query] {
            if (auto self = weak.lock())
                self->presentViewControllerToVRNViewController(query);
        });
        // The ticket went to its screen and to nothing else.
        return true;
    }
    const std::string& weChatAppId = IMShareKitKeys::settings().weChatAppId;
    const std::string weChatOAuth = weChatAppId + "://oauth";
    if (url == weChatAppId)
        return fd::WeChatKit::shared().handleOpenURL(url, IMShareKitView::shareView());
    // The payment service just gets to see the URL; what is returned is the share kit's answer
    // either way.
    if (url != weChatOAuth)
        payqv::PayQv::payQvDefaultService().payQvhandleOpenURL(url);
    return shareKitHandleOpenURL(url);
}

// Created on first use and then kept, so a ticket set before the presentation and the login result
// given later reach the same screen.
std::shared_ptr<IMVRNLoginViewController> IMAppDelegate::imVRNLoginVC() {
    if (!imVRNLoginVC_)
        imVRNLoginVC_ = std::make_shared<IMVRNLoginViewController>();
    return imVRNLoginVC_;
}

// The ticket is set before the check for a presented screen: a token screen already inside a
// navigation stack takes it without being presented twice. An empty ticket or a missing login
// screen ends the call with nothing changed.
void IMAppDelegate::presentViewControllerToVRNViewController(const std::string& ticket) {
    if (ticket.empty() || !loginViewController_)
        return;
    auto screen = imVRNLoginVC();
    screen->setVRNTaken(ticket);
    if (screen->parentViewController() || loginViewController_->presentedViewController())
        return;
    loginViewController_->presentViewController(std::make_shared<IMNavigationController>(screen), false);
}

// ---- location

void IMAppDelegate::stopLocation() {
    if (!locationManager_)
        return;
    locationManager_->stopUserLocationService();
    // Detached before the release, so that a late report from a service still held elsewhere finds
    // no delegate.
    locationManager_->delegate.reset();
    locationManager_.reset();
}

// A running service is stopped first, so the delegate holds one at most. Success and failure both
// call stopLocation, which makes each start good for a single report in spite of the distance
// filter.
void IMAppDelegate::startUserLocation() {
    stopLocation();
    locationManager_ = fd::LocationService::create();
    locationManager_->delegate = weak_from_this();
    locationManager_->desiredAccuracy = 0;
    locationManager_->distanceFilter = 1000;
    locationManager_->requestWhenInUseAuthorization();
    locationManager_->startUserLocationService();
}

void IMAppDelegate::didUpdateUserLocation(const fd::UserLocation& location) {
    stopLocation();
    auto& mem = IMMemMgr::sharedInstance();
    // The local location service reports in the map service's coordinates already.
    mem.curCoordinate = {location.coordinate.latitude, location.coordinate.longitude};
    char text[96];
    // %f writes six decimals, latitude first: 31.23 and 121.47 are stored as
    // "31.230000,121.470000". Two coordinates in degrees stay well within the 96 bytes.
    std::snprintf(text, sizeof text, "%f,%f", location.coordinate.latitude, location.coordinate.longitude);
    std::shared_ptr<IMPublicDatabaseManageObject> db;
    if (auto* values = sharedKeyValues(db))
        values->setValueForKey(std::string(text), std::string(kCoordinateKey));
    // Posted last, so observers reading the coordinate from IMMemMgr find the new one.
    fd::NotificationCenter::defaultCenter().post(kLocationNotification);
}

// Every failure sets the coordinate in memory to 0,0, while the text saved under kCoordinateKey
// stays as it was. Code 1 alone goes on to the alert; other codes end without a word to the user.
void IMAppDelegate::didFailToLocateUserWithError(int code) {
    stopLocation();
    IMMemMgr::sharedInstance().curCoordinate = {0, 0};
    if (code != 1)
        return;
    JobReport::jobPUReportWithDictionary("tjob_fjqzz_dwsb2_show", fd::Value());
    const std::string title = "“打开“定位服务”来允许“QvKestrow”";
    const std::string message = "确定您的位置只有开启定位功能才能正常使用QvKestrow”";
    auto& opener = fd::UrlOpener::shared();
    // The location page is preferred and the app's settings page is the fallback. If it stays
    // empty, neither can be opened, and the alert has a confirm button with nothing behind it.
    std::string settings;
    if (opener.canOpenURL(kLocationSettingsURL))
        settings = kLocationSettingsURL;
    else if (opener.canOpenURL(kAppSettingsURL))
        settings = kAppSettingsURL;
    if (settings.empty()) {
        IMUIUtility::showOkAlertViewTitleMesageCallback("确定", title, message, nullptr);
        return;
    }
    // settings is captured by value because the alert is answered after this method has returned.
    IMUIUtility::showYesOrNoAlertViewNoTextTitleMesageCallback("设置", "取消", title, message, [settings](int index, const std::optional<std::string>&) {
        if (index == 1) {
            JobReport::jobPUReportWithDictionary("tjob_fjqzz_dwsb2yes_click", fd::Value());
            fd::UrlOpener::shared().openURL(settings);
        } else {
            JobReport::jobPUReportWithDictionary("tjob_fjqzz_dwsb2no_click", fd::Value());
        }
    });
}
