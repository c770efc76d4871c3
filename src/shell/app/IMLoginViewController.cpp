/*
 * Shows the account and password form, logs in through the shared IMLoginProxy and hands over to
 * the desk. The factory method decides from the stored account whether a login may start by
 * itself, and the first appearance starts it. Typed and automatic logins both make this screen the
 * proxy's delegate before sending the request, so the answer can reach the response methods here.
 * The bEnteredDesktop flag is set on success, cleared by a kickout, and decides whether a resume
 * logs in again.
 */
#include "shell/app/IMLoginViewController.h"

#include "account/IMLoginProxy.h"
#include "base/screen/ButtonAdditions.h"
#include "shell/app/IMAppDelegate.h"
#include "storage/memory/IMMemMgr.h"
#include "ui/Button.h"
#include "ui/Label.h"
#include "ui/TextField.h"
#include "ui/Window.h"
#include "widgets/IMUIUtility.h"

std::shared_ptr<IMLoginViewController> IMLoginViewController::create() {
    std::shared_ptr<IMLoginViewController> screen(new IMLoginViewController());
    // The most recent stored account decides auto-login.
    auto rows = IMLoginProxy::shareInstance().loginedUserInfo();
    if (!rows.empty() && rows.front()) {
        const auto& row = *rows.front();
        // All conditions must hold together. startAutoLogin dereferences the account and password
        // without checking, so hasAutoLogin_ may be set only when both are present.
        const bool usable = row.isrememberpassword && row.account && !row.account->empty() && row.passWord &&
                            !row.passWord->empty() && row.industryid != -1 && row.isautologin;
        if (usable) {
            screen->hasAutoLogin_ = true;
            screen->autoAccount_ = row.account;
            screen->autoPassword_ = row.passWord;
            screen->autoIndustry_ = row.industryid;
        }
    }
    return screen;
}

void IMLoginViewController::viewDidLoad() {
    IMBaseViewController::viewDidLoad();
    auto& mem = IMMemMgr::sharedInstance();
    mem.nativePushMessage = std::string(kNativePushMessage);
    mem.pushInterval = kPushIntervalMonth;
    setTitle("登录");

    auto root = view();
    root->setBackgroundColor(ui::Color::whiteColor());
    // The frames are computed once, from the width at load: a width of 320 gives fields 280 wide
    // with 20 on each side.
    const double width = root->bounds().size.width;
    auto makeField = [&](const char* placeholder, double y) {
        auto field = ui::make<ui::TextField>(ui::Rect{20, y, width - 40, 40});
        field->setPlaceholder(placeholder);
        field->setAccessibilityLabel(placeholder);
        field->setBorderStyle(ui::TextBorderStyle::RoundedRect);
        root->addSubview(field);
        return field;
    };
    account_ = makeField("账号", 100);
    password_ = makeField("密码", 150);
    password_->setSecureTextEntry(true);
    loginButton_ = ButtonAdditions::imButtonWithRedColor();
    loginButton_->setFrame(ui::Rect{20, 210, width - 40, 44});
    loginButton_->setTitle("登录");
    // The screen owns the button and the button keeps the closure, so a strong reference here
    // would form a cycle and the screen would never be freed.
    std::weak_ptr<ui::ViewController> weak = weak_from_this();
    loginButton_->addTarget(this, [weak](ui::Control&) {
        if (auto self = std::dynamic_pointer_cast<IMLoginViewController>(weak.lock()))
            self->loginTapped();
    }, ui::TouchUpInside);
    root->addSubview(loginButton_);
}

void IMLoginViewController::viewDidAppear(bool animated) {
    IMBaseViewController::viewDidAppear(animated);
    // The second flag keeps a later appearance from sending the stored login again, for example
    // after a failed attempt.
    if (hasAutoLogin_ && !autoLoginStarted_)
        startAutoLogin();
}

void IMLoginViewController::startAutoLogin() {
    autoLoginStarted_ = true;
    auto& proxy = IMLoginProxy::shareInstance();
    proxy.delegate = std::dynamic_pointer_cast<IMLoginProxyDelegate>(shared_from_this());
    proxy.userLoginPasswordCategoryRememberFlag(*autoAccount_, *autoPassword_, autoIndustry_, true);
}

void IMLoginViewController::loginTapped() {
    if (account_->text().empty() || password_->text().empty()) {
        IMUIUtility::showFailedHintCompletionBlock("请输入账号和密码", nullptr);
        return;
    }
    auto& proxy = IMLoginProxy::shareInstance();
    proxy.delegate = std::dynamic_pointer_cast<IMLoginProxyDelegate>(shared_from_this());
    // A typed login always uses the recruiting industry, whereas the automatic one repeats the
    // industry stored with the account.
    proxy.userLoginPasswordCategoryRememberFlag(account_->text(), password_->text(), kRecruitingIndustry, true);
}

void IMLoginViewController::pauseApplication() {
    IMLoginProxy::shareInstance().userDisconnect();
}

void IMLoginViewController::resumeApplication() {
    // Until a login has succeeded there is no session to restore, so a resume on the form does
    // nothing.
    if (bEnteredDesktop)
        IMLoginProxy::shareInstance().userReLogin();
}

void IMLoginViewController::enterMainView() {
    bEnteredDesktop = true;
    if (auto app = IMAppDelegate::imAppDelegate())
        app->enterDeskWhenLogined();
}

void IMLoginViewController::loginRespSuccess(int64_t, const std::optional<std::string>&) {
    enterMainView();
}

void IMLoginViewController::loginRespFailed(int64_t, const std::string& message, int64_t) {
    IMUIUtility::showFailedHintCompletionBlock(message, nullptr);
}

void IMLoginViewController::userKickout() {
    bEnteredDesktop = false;
    // Keeps the stored login from starting by itself when this screen appears again after the
    // kickout.
    hasAutoLogin_ = false;
    // Whatever this screen presents is closed, without animation, before it becomes the window's
    // root in place of the desk.
    if (presentedViewController())
        dismissViewController(false);
    if (auto app = IMAppDelegate::imAppDelegate(); app && app->window())
        app->window()->setRootViewController(shared_from_this());
    IMUIUtility::showFailedHintCompletionBlock("您的账号已在其他设备登录", nullptr);
}
