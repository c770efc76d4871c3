/*
 * Takes the user from stored accounts to the main desk. Loading the view fills the form from the
 * first stored account and may schedule a login, which goes through the same handlers as a tap.
 * Results return to this object as the login proxy's delegate. bEnteredDesktop steers them: the
 * first success opens the desk, a failure before that shows a message, and a later one retries or
 * leads back to this screen. Registration, password recovery, the action sheets and the location
 * service also report here.
 */
#include "account/screens/IMLoginViewController.h"

#include "account/IMLoginProxy.h"
#include "account/screens/IMMainLoginView.h"
#include "net/report/JobReport.h"
#include "base/screen/ColorAdditions.h"
#include "connection/push/IMNotifyProxy.h"
#include "foundation/Bundle.h"
#include "foundation/Clock.h"
#include "foundation/DelayedCall.h"
#include "foundation/MainQueue.h"
#include "foundation/MainSteps.h"
#include "foundation/NotificationCenter.h"
#include "storage/files/IMLocalFileManager.h"
#include "storage/managers/IMPublicDatabaseManageObject.h"
#include "storage/memory/IMMemMgr.h"
#include "storage/tables/misc/IMDBKeyValueProxy.h"
#include "ui/Button.h"
#include "ui/Keyboard.h"
#include "ui/Screen.h"
#include "widgets/IMUIUtility.h"
#include "account/AccountBasics.h"

#include <cmath>
#include <cstdio>
#include <tuple>

namespace {

constexpr const char* k3rdLoginShowKey = "Public_3rdLogin_Show";
constexpr const char* kCoordinateKey = "Public_Coordinate";
constexpr const char* kLocalNotification = "notification_local";

// Gives null when the public database cannot be had, so each caller tests the result before using
// it.
std::shared_ptr<IMDBKeyValueProxy> publicKeyValues() {
    auto db = IMPublicDatabaseManageObject::create();
    return db ? db->keyValueProxy : nullptr;
}

void tintSheet(IMActionSheet& sheet) {
    sheet.setTintColor(ColorAdditions::imYellowFontColor());
    sheet.btnColor = ColorAdditions::imYellowFontColor();
}

}  // namespace

std::shared_ptr<IMLoginViewController> IMLoginViewController::create() {
    auto screen = std::shared_ptr<IMLoginViewController>(new IMLoginViewController());
    // Reads the stored accounts at once, so hasAutoLogin is known before the view is loaded.
    screen->computeAutoLogin();
    return screen;
}

IMLoginViewController::~IMLoginViewController() {
    // Delayed calls are registered under this pointer, so the pending ones are withdrawn before it
    // becomes invalid.
    fd::cancelPreviousPerformRequests(this);
    if (locationManager_) locationManager_->stopUserLocationService();
}

// Makes a block that calls f while the controller is alive and does nothing afterwards. Delayed
// and queued steps go through it, since they can come due after the screen has gone.
template <class F>
std::function<void()> IMLoginViewController::weakly(F f) {
    std::weak_ptr<ViewController> weak = shared_from_this();
    return [weak, f] {
        if (auto self = std::static_pointer_cast<IMLoginViewController>(weak.lock())) f(*self);
    };
}

// Tells whether a stored third-party account can log in without the user. The stored fields are
// tested first, so the authorization is looked up only for a row that is otherwise complete.
bool IMLoginViewController::passes3rdAutoLoginTest(const IMDB3rdUserinfoModelObject& row) {
    return row.uid3rd && !row.uid3rd->empty() && row.type3rd >= 1 && row.industryid != -1 && row.isautologin &&
           IM3rdLoginProxy::hasAuthorizedWithType(row.type3rd);
}

void IMLoginViewController::computeAutoLogin() {
    hasAutoLogin = false;
    auto& proxy = IMLoginProxy::shareInstance();
    std::tie(loginedUserArray, logined3rdUserArray) = proxy.loginedUsers();
    if (!loginedUserArray.empty()) {
        // Only the first row of each list is considered, here and in viewDidLoad; an account
        // further down does not log in by itself even if its flags allow it.
        const auto& row = *loginedUserArray.front();
        if (row.isrememberpassword && row.account && !row.account->empty() && row.passWord &&
            !row.passWord->empty() && row.industryid != -1 && row.isautologin)
            hasAutoLogin = true;
    }
    if (!logined3rdUserArray.empty() && passes3rdAutoLoginTest(*logined3rdUserArray.front())) hasAutoLogin = true;
}

void IMLoginViewController::viewDidLoad() {
    IMBaseViewController::viewDidLoad();
    // Set to its working value further down, before a login can be scheduled.
    ctgIndex = -1;

    mainLoginView = ui::make<IMMainLoginView>(view()->bounds());
    view()->addSubview(mainLoginView);
    auto self = std::static_pointer_cast<IMLoginViewController>(shared_from_this());
    std::weak_ptr<IMLoginViewController> weak = self;
    mainLoginView->accountField->delegate = self;
    mainLoginView->passwordField->delegate = self;
    auto bind = [&](ui::Button& button, void (IMLoginViewController::*action)()) {
        button.addTarget(this, [weak, action](ui::Control&) {
            if (auto s = weak.lock()) ((*s).*action)();
        }, ui::TouchUpInside);
    };
    bind(*mainLoginView->accountSelBtn, &IMLoginViewController::nameComboBtnClick);
    bind(*mainLoginView->loginBtn, &IMLoginViewController::loginBtnClick);
    bind(*mainLoginView->rememberBtn, &IMLoginViewController::rememberBtnClick);
    bind(*mainLoginView->forgetPwdBtn, &IMLoginViewController::findPwdBtnClick);
    bind(*mainLoginView->registerBtn, &IMLoginViewController::registerBtnClick);
    // Tags follow the order of the list: 2002 for QQ, 2003 for Weixin and 2004 for Weibo.
    // Reordering the list would change which tag a button carries.
    int tag = 2002;
    for (auto* button : {mainLoginView->qqLoginBtn.get(), mainLoginView->weixinLoginBtn.get(),
                         mainLoginView->weiboLoginBtn.get()}) {
        button->setTag(tag++);
        button->addTarget(this, [weak](ui::Control& sender) {
            if (auto s = weak.lock()) s->login3rBtnClick(static_cast<ui::Button&>(sender));
        }, ui::TouchUpInside);
    }
    check3rdLoginSwitch();

    auto& proxy = IMLoginProxy::shareInstance();
    // The proxy must know its delegate before a login starts, or the result would not reach this
    // screen.
    proxy.delegate = self;
    // Read again because time may have passed since create() took its copy.
    std::tie(loginedUserArray, logined3rdUserArray) = proxy.loginedUsers();
    industryArray = IMLoginProxy::industryDataArray();

    auto& mem = IMMemMgr::sharedInstance();
    mem.nativePushMessage = std::string("一大波求职者在附近找工作，快来看看吧~");
    mem.pushInterval = 8;

    // loginBtnClick passes this on as the login's category, so it is set before the automatic
    // login below is scheduled.
    ctgIndex = 4;

    if (!loginedUserArray.empty()) {
        const auto& row = *loginedUserArray.front();
        initLoginData(row);
        // The test reads back what initLoginData has just put into the form. A row whose password
        // is not remembered leaves the password field empty, so it fills in the account and stops
        // there.
        if (mainLoginView->rememberBtn->isSelected() && !mainLoginView->accountField->text().empty() &&
            !mainLoginView->passwordField->text().empty() && row.isautologin) {
            fd::performAfterDelay(this, kAutoLoginDelay, weakly([](IMLoginViewController& s) { s.loginBtnClick(); }));
            // The return gives a stored password account precedence over a third-party one.
            return;
        }
    }
    if (!logined3rdUserArray.empty() && passes3rdAutoLoginTest(*logined3rdUserArray.front())) {
        // Copied out of the row because the array may be replaced before the delay ends.
        const int type = logined3rdUserArray.front()->type3rd;
        fd::performAfterDelay(this, kAutoLoginDelay, weakly([type](IMLoginViewController& s) {
            auto& panel = *s.mainLoginView;
            // Type 1 presses the QQ button, 2 the Weixin button, and any other value, such as 3,
            // the Weibo button.
            auto& button = type == 1 ? *panel.qqLoginBtn : type == 2 ? *panel.weixinLoginBtn : *panel.weiboLoginBtn;
            s.login3rBtnClick(button);
        }));
        return;
    }
    // Reached only when neither kind of automatic login was scheduled.
    IM3rdLoginProxy::logoutAll3rdAccount();
}

void IMLoginViewController::viewDidAppear(bool animated) {
    IMBaseViewController::viewDidAppear(animated);
    std::weak_ptr<ViewController> weak = shared_from_this();
    keyboardObserver_ = fd::NotificationCenter::defaultCenter().observe(
        ui::Keyboard::kWillChangeFrameNotification, nullptr, [weak](const fd::Notification& note) {
            if (auto s = std::static_pointer_cast<IMLoginViewController>(weak.lock()))
                s->keyboardWillChangeFrame(note.userInfo);
        });
}

void IMLoginViewController::viewDidDisappear(bool animated) {
    // Ends what viewDidAppear began, so a keyboard raised on a screen presented over this one does
    // not move the login view.
    keyboardObserver_ = {};
    IMBaseViewController::viewDidDisappear(animated);
}

void IMLoginViewController::keyboardWillChangeFrame(const fd::Value& userInfo) {
    auto end = ui::Keyboard::rectFromUserInfo(userInfo, ui::Keyboard::kFrameEndKey);
    if (!end || !isViewLoaded()) return;
    auto& v = *view();
    auto frame = v.frame();
    const double screenHeight = ui::Screen::main().bounds().size.height;
    // The keyboard is leaving when its top is at or past the screen's bottom; the view then
    // returns to y = 0, unless it is there already.
    if (end->origin.y >= screenHeight) {
        if (frame.origin.y != 0) ui::View::animate(0.3, [&v, frame]() mutable {
            frame.origin.y = 0;
            v.setFrame(frame);
        });
        return;
    }
    // A panel counts as open when it is in a view and its x is 0. The login view stays put while
    // either of the two panels is open.
    auto atOrigin = [](const std::shared_ptr<ui::View>& v) { return v && v->superview() && v->frame().origin.x == 0; };
    if (atOrigin(authSucceedView) || atOrigin(bindOldAccountView)) return;
    const auto& login = *mainLoginView->loginBtn;
    // Space left under the login button, counting how far the view has already moved. For a view
    // 667 high with the button at y = 400 and 45 high, it is 667 - 400 - 45 = 222. A 258-point
    // keyboard needs 268 with the 10-point gap, so the view goes up by 46. A repeated notification
    // then finds 268 free and moves nothing.
    const double space = std::trunc(frame.size.height) - (login.frame().origin.y + frame.origin.y) -
                         login.frame().size.height;
    const double need = end->size.height + 10;
    if (space < need) {
        const double up = std::trunc(need - space);
        ui::View::animate(0.3, [&v, frame, up]() mutable {
            frame.origin.y -= up;
            v.setFrame(frame);
        });
    }
}

void IMLoginViewController::check3rdLoginSwitch() {
    auto values = publicKeyValues();
    // Once "1" is stored, the panel shows straight away and the server is not asked again.
    if (values && values->stringForKey(std::string(k3rdLoginShowKey)).value_or("") == "1") {
        mainLoginView->login3rdPanel->setHidden(false);
        return;
    }
    // Holds the panel weakly instead of the controller, so a positive answer is still stored after
    // the screen has closed. A negative answer is not stored, which means the question is asked
    // again the next time the view loads.
    std::weak_ptr<IMMainLoginView> panel = mainLoginView;
    IMLoginProxy::shareInstance().check3rdLoginSwitchByVersionRespBlock(
        fd::Bundle::main().shortVersionString(), [panel](bool on) {
            if (!on) return;
            if (auto kv = publicKeyValues()) kv->setValueForKey(std::string("1"), std::string(k3rdLoginShowKey));
            if (auto p = panel.lock()) p->login3rdPanel->setHidden(false);
        });
}

void IMLoginViewController::initLoginData(const IMDataBaseUserInfoModelObject& row) {
    mainLoginView->accountField->setText(row.account.value_or(""));
    // A password that is not to be remembered is left out even if the row holds one, and text from
    // the account chosen before is cleared.
    mainLoginView->passwordField->setText(row.isrememberpassword ? row.passWord.value_or("") : "");
    mainLoginView->rememberBtn->setSelected(row.isrememberpassword);
}

void IMLoginViewController::touchesBegan(const ui::Touch&) {
    if (isViewLoaded()) view()->endEditing(true);
}

bool IMLoginViewController::textFieldShouldReturn(ui::TextField& field) {
    if (&field == mainLoginView->accountField.get()) {
        mainLoginView->passwordField->becomeFirstResponder();
    } else {
        // Return in the password field only closes the keyboard; it does not log in.
        view()->endEditing(true);
    }
    return true;
}

// ---- account login

void IMLoginViewController::loginBtnClick() {
    // Every account login comes through here: the button, the delayed automatic login, a fresh
    // registration and the repeat after a kickout. The flag is cleared because loginRespSuccess
    // reads it to tell this login from a third-party one.
    bIs3rdLogin = false;
    view()->endEditing(true);
    const auto& account = mainLoginView->accountField->text();
    const auto& password = mainLoginView->passwordField->text();
    // With both fields empty, the message is the one about the account name.
    if (account.empty() || password.empty()) {
        IMUIUtility::showOkAlertViewTitleMesageCallback(
            accountbasics::localized("Confirm"), "",
            accountbasics::localized(account.empty() ? "login_message_nameempty" : "login_message_pwdempty"), nullptr);
        return;
    }
    // Taken after the checks, so a tap refused for an empty field does not start the clock that
    // reportLoginTime reads.
    loginSttTime = fd::clock().now();
    showLoading();
    // The outcome does not come back here but through loginRespSuccess or loginRespFailed.
    IMLoginProxy::shareInstance().userLoginPasswordCategoryRememberFlag(account, password, ctgIndex,
                                                                      mainLoginView->rememberBtn->isSelected());
}

void IMLoginViewController::showLoading() {
    // The mask has no colour of its own, so the form stays visible beneath it while taps are held.
    // It is built once and afterwards just shown and hidden.
    if (!loadingMaskView_) {
        loadingMaskView_ = ui::make<ui::View>(view()->bounds());
        loadingMaskView_->setBackgroundColor(std::nullopt);
    }
    view()->addSubview(loadingMaskView_);
    loadingMaskView_->setHidden(false);
    mainLoginView->loginBtn->setTitle(accountbasics::localized("login_button_loading"), ui::StateNormal);
}

void IMLoginViewController::hideLoading() {
    // Either view may still be absent, since login results can ask for this before a mask was
    // made.
    if (loadingMaskView_) loadingMaskView_->setHidden(true);
    if (mainLoginView)
        mainLoginView->loginBtn->setTitle(accountbasics::localized("login_button_login"), ui::StateNormal);
}

void IMLoginViewController::showLoginSucceed() {
    // Comes first because showLoading sets the button's title too; the other way round, the
    // success text would be lost.
    showLoading();
    mainLoginView->loginBtn->setTitle("登录成功", ui::StateNormal);
}

void IMLoginViewController::rememberBtnClick() {
    mainLoginView->rememberBtn->setSelected(!mainLoginView->rememberBtn->isSelected());
}

void IMLoginViewController::nameComboBtnClick() {
    if (loginedUserArray.empty()) return;
    view()->endEditing(true);
    auto self = std::static_pointer_cast<IMLoginViewController>(shared_from_this());
    sheet_ = ui::make<IMActionSheet>(std::nullopt, self, std::nullopt, std::nullopt);
    sheet_->bRadioBoxMode = true;
    sheet_->setTag(kAccountSheetTag);
    const auto& typed = mainLoginView->accountField->text();
    // Accounts are added first and in array order, so a button's index is also its index in
    // loginedUserArray. actionSheetClickedButtonAtIndex relies on this, so anything added to the
    // sheet must come after them.
    for (size_t i = 0; i < loginedUserArray.size() && i < kMaxListedAccounts; ++i) {
        const auto account = loginedUserArray[i]->account.value_or("");
        sheet_->addButtonWithTitle(account);
        // Marks the account now in the field, if it is among those listed.
        if (account == typed) sheet_->selectedIndex = int(i);
    }
    sheet_->setCancelButtonIndex(sheet_->addButtonWithTitle(accountbasics::localized("Cancel")));
    tintSheet(*sheet_);
    sheet_->showInView(view().get());
}

void IMLoginViewController::findPwdBtnClick() {
    view()->endEditing(true);
    accountbasics::report("tjob_find_password_btn_click");
    auto self = std::static_pointer_cast<IMLoginViewController>(shared_from_this());
    // The order of these two titles fixes the indexes read in actionSheetClickedButtonAtIndex: 0
    // opens recovery by phone and 1 recovery by mail.
    sheet_ = ui::make<IMActionSheet>(std::nullopt, self, std::nullopt, std::nullopt,
                                     std::vector<std::string>{"手机找回密码", "邮箱找回密码"});
    sheet_->setTag(kFindPwdSheetTag);
    sheet_->setCancelButtonIndex(sheet_->addButtonWithTitle(accountbasics::localized("Cancel")));
    tintSheet(*sheet_);
    sheet_->showInView(view().get());
}

void IMLoginViewController::actionSheetClickedButtonAtIndex(IMActionSheet& sheet, int index) {
    // Cancel has to be ruled out first. When more accounts are stored than listed, its index is a
    // valid array index too: with three of five listed, Cancel has index 3 and would pick the
    // fourth account.
    if (index == sheet.cancelButtonIndex()) return;
    if (sheet.tag() == kAccountSheetTag) {
        if (index >= 0 && size_t(index) < loginedUserArray.size()) initLoginData(*loginedUserArray[index]);
    }
    if (sheet.tag() == kFindPwdSheetTag) {
        auto self = std::static_pointer_cast<IMLoginViewController>(shared_from_this());
        if (index == 0) {
            auto screen = std::make_shared<IMSmsFindPwdViewController>();
            screen->delegate = self;
            presentViewController(screen, true);
        } else if (index == 1) {
            auto screen = std::make_shared<IMEMailFindPwdViewController>();
            screen->delegate = self;
            presentViewController(screen, true);
        }
    }
}

void IMLoginViewController::registerBtnClick() {
    accountbasics::report("tjob_login_register_btn_click");
    auto screen = std::make_shared<IMRegisterViewController>();
    // Through this the new name and password come back to registerSuccessWithNamePassword.
    screen->delegate = std::static_pointer_cast<IMLoginViewController>(shared_from_this());
    presentViewController(screen, true);
}

void IMLoginViewController::registerSuccessWithNamePassword(const std::string& name, const std::string& password) {
    mainLoginView->accountField->setText(name);
    mainLoginView->passwordField->setText(password);
    // Logs in at once with the new account, and the remember button keeps whatever state it had.
    loginBtnClick();
}

void IMLoginViewController::smsResetPwdSucceed(const std::string& account) {
    mainLoginView->accountField->setText(account);
    // The old password no longer fits, so the field is emptied and the user types the new one; no
    // login starts here.
    mainLoginView->passwordField->setText("");
}

void IMLoginViewController::emailResetPwdSucceed(const std::string& account) { smsResetPwdSucceed(account); }

// ---- login results

void IMLoginViewController::loginRespSuccess(int64_t, const std::optional<std::string>&) {
    if (!mainLoginView->rememberBtn->isSelected()) accountbasics::report("tjob_user_login_without_remember_pwd");
    showLoginSucceed();
    if (bIs3rdLogin) {
        if (authSucceedView) authSucceedView->removeFromSuperview();
        if (bindOldAccountView) bindOldAccountView->removeFromSuperview();
    }
    // The desk is entered only once; a success that arrives while it is open skips this block.
    if (!bEnteredDesktop) {
        if (bIs3rdLogin) {
            static const char* names[] = {"tjob_login3rd_login_succeed_qq", "tjob_login3rd_login_succeed_weixin",
                                          "tjob_login3rd_login_succeed_weibo"};
            // The range test guards the array: type 1 reads names[0] and type 3 reads names[2].
            if (loginType3rd >= 1 && loginType3rd <= 3) accountbasics::report(names[loginType3rd - 1]);
        }
        // Refreshed so that the account list offers the account that has just logged in.
        loginedUserArray = IMLoginProxy::shareInstance().loginedUserInfo();
        IMNotifyProxy::sharedInstance();
        enterMainView();
    }
    // Queued after the step enterMainView adds, so on a first entry the login time is dealt with
    // before this.
    fd::MainSteps::then(weakly([](IMLoginViewController& s) {
        IMLocalFileManager::imCreateCacheFilesRootPath();
        // The loading view holds taps until a second after the desk entry's last step.
        fd::performAfterDelay(&s, 1.0, s.weakly([](IMLoginViewController& t) { t.hideLoading(); }));
    }));
}

void IMLoginViewController::enterMainView() {
    // Set before the desk opens, so a failure reported during the opening is already handled as
    // one behind the desk.
    bEnteredDesktop = true;
    IMLoginProxy::shareInstance().checkQvPayByVersion(fd::Bundle::main().shortVersionString());
    startUserLocation();
    if (enterDeskWhenLogined) enterDeskWhenLogined();
    // The end time is read in this step, after the desk callback has been called, so the reported
    // duration includes that call.
    fd::MainSteps::then(weakly([](IMLoginViewController& s) { s.reportLoginTime(); }));
}

void IMLoginViewController::reportLoginTime() {
    loginSucTime = fd::clock().now();
    const double elapsed = loginSucTime - loginSttTime;
    // Without a recorded start there is nothing to measure, and a clock that was set back would
    // give a negative time. A start at 100.0 and an end at 102.5 report 2.5.
    if (loginSttTime > 0 && elapsed > 0) {
        accountbasics::report("_" + std::to_string(IMMemMgr::sharedInstance().userSelectedIndustryId),
                              fd::Value{{"logintime", elapsed}});
    }
    // Cleared so that a later success is not measured from this start.
    loginSttTime = loginSucTime = 0;
}

void IMLoginViewController::reLoginRespSuccess(int64_t, const std::optional<std::string>&) { hideLoading(); }

// First resets what every failure must reset, then ends in one of four ways: silence for code -2,
// a return to the login screen for a permanent refusal, a later retry while the desk is open, or a
// plain message.
void IMLoginViewController::loginRespFailed(int64_t code, const std::string& message, int64_t refusalCode) {
    hideLoading();
    hasAutoLogin = false;
    IMMemMgr::sharedInstance().uid.set(std::nullopt);  // no user: uid_64() reads 0
    IMLoginProxy::shareInstance().userLogout();
    if (code == -2) return;
    // Copies the message because it may be shown after the desk has been dismissed, when the
    // caller's string could be gone.
    auto tip = [message] {
        IMUIUtility::showOkAlertViewTitleMesageCallback(accountbasics::localized("Confirm"),
                                                        accountbasics::localized("Tip"), message, nullptr);
    };
    if (bEnteredDesktop && IMLoginProxy::isPermanentRefusal(refusalCode, IMLoginProxy::shareInstance().curLoginType())) {
        // Retrying a refusal that can never succeed would loop for ever behind the desk.
        leaveDeskThen(tip);
        return;
    }
    if (bEnteredDesktop) {
        // Disconnecting waits for the main queue instead of happening inside the proxy's own
        // callback. The retry follows after kReloginDelay.
        fd::dispatchMain(weakly([](IMLoginViewController& s) {
            IMLoginProxy::shareInstance().userDisconnect();
            fd::performAfterDelay(&s, kReloginDelay, s.weakly([](IMLoginViewController& t) { t.delaysToRelogin(); }));
        }));
        return;
    }
    tip();
}

void IMLoginViewController::delaysToRelogin() {
    // Tested again because the desk may have been left during the delay.
    if (bEnteredDesktop) IMLoginProxy::shareInstance().userReLogin();
}

// Runs `then` once the desk is gone: after the dismissal if a desk is presented, otherwise before
// returning. Messages go through here so that they appear over the login screen and not over a
// desk that is closing.
void IMLoginViewController::leaveDeskThen(std::function<void()> then) {
    auto& proxy = IMLoginProxy::shareInstance();
    // mainTabVC is a callable that may be unset, so it is tested before it is called.
    const bool hasDesk = proxy.mainTabVC && proxy.mainTabVC() != nullptr;
    if (hasDesk && bEnteredDesktop && presentedViewController()) {
        // Cleared before the animation, so a retry or a resume that falls within it does not log
        // in again.
        bEnteredDesktop = false;
        std::weak_ptr<ViewController> weak = shared_from_this();
        dismissViewController(true, [weak, then] {
            if (auto s = std::static_pointer_cast<IMLoginViewController>(weak.lock())) s->hideLoading();
            // Called even if this controller has gone; a block that needs the controller must hold
            // it weakly itself, as userKickout's does.
            then();
        });
        return;
    }
    bEnteredDesktop = false;
    hideLoading();
    then();
}

void IMLoginViewController::userKickout() {
    leaveDeskThen(weakly([](IMLoginViewController& s) { s.showKickoutAlert(); }));
}

void IMLoginViewController::showKickoutAlert() {
    std::weak_ptr<ViewController> weak = shared_from_this();
    IMUIUtility::showYesOrNoAlertViewNoTextTitleMesageCallback(
        "重新登录", "取消登录", "安全提示", "您的账号已在其他地方登录", [weak](int index, std::optional<std::string>) {
            auto s = std::static_pointer_cast<IMLoginViewController>(weak.lock());
            // Index 1 repeats the account login with what the form still holds; any other answer
            // leaves the user on the login screen.
            if (s && index == 1) s->loginBtnClick();
        });
}

// ---- application life and location

void IMLoginViewController::resumeApplication() {
    if (bEnteredDesktop) IMLoginProxy::shareInstance().userReLogin();
}

// Disconnects whether or not the desk is open, while resumeApplication logs in again only behind
// an open desk.
void IMLoginViewController::pauseApplication() { IMLoginProxy::shareInstance().userDisconnect(); }

void IMLoginViewController::startUserLocation() {
    if (!locationManager_) locationManager_ = fd::LocationService::create();
    // Set on each start, because both location callbacks clear it when they finish.
    locationManager_->delegate = std::static_pointer_cast<IMLoginViewController>(shared_from_this());
    locationManager_->desiredAccuracy = 0;
    locationManager_->distanceFilter = 1000;
    locationManager_->requestWhenInUseAuthorization();
    locationManager_->startUserLocationService();
}

void IMLoginViewController::didUpdateUserLocation(const fd::UserLocation& location) {
    // One position per start is enough, so the first update stops the service and drops the
    // delegate.
    locationManager_->stopUserLocationService();
    locationManager_->delegate.reset();
    const auto& c = location.coordinate;
    IMMemMgr::sharedInstance().curCoordinate = IMCoordinate{c.latitude, c.longitude};
    char text[80];
    // Latitude comes first, each with six decimals: 39.9 and 116.4 are stored as
    // "39.900000,116.400000".
    std::snprintf(text, sizeof text, "%f,%f", c.latitude, c.longitude);
    if (auto kv = publicKeyValues()) kv->setValueForKey(std::string(text), std::string(kCoordinateKey));
    // Posted last, so observers already find the new coordinate in memory.
    fd::NotificationCenter::defaultCenter().post(kLocalNotification, nullptr);
}

// Ends the attempt as an update does, but keeps the earlier coordinate and posts no notification.
void IMLoginViewController::didFailToLocateUserWithError(int) {
    locationManager_->stopUserLocationService();
    locationManager_->delegate.reset();
}
