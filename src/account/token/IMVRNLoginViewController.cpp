/*
 * Runs a login in two requests: the first sends `mobileNum` and `passwordNum` and brings a token
 * and a list of users, the second uses that token for one user. A single user goes straight to
 * startLogin; any other number opens a pop-up list, whose choice returns through
 * selectAccountToLogin. `isLoading` ties the steps together: showLoading sets it, a new login or
 * leaving is refused while it is set, and it must be cleared before the next step starts.
 * loginVRNSuccess and hideLoading receive the final outcome.
 */
#include "account/token/IMVRNLoginViewController.h"

#include "account/IMVRNHandOver.h"
#include "account/screens/IMVRNLoginView.h"
#include "net/report/JobReport.h"
#include "foundation/Bundle.h"
#include "foundation/DelayedCall.h"
#include "storage/memory/IMMemMgr.h"
#include "ui/NavigationBar.h"
#include "ui/NavigationController.h"
#include "widgets/IMUIUtility.h"
#include "widgets/popup/IMPopupView.h"
#include "account/AccountBasics.h"

namespace {

// A string is taken as it is, since dump() would put quotes round it; the number 42 becomes "42".
std::string textOrJson(const fd::Value& v) { return v.is_string() ? v.get<std::string>() : v.dump(); }

}  // namespace

IMVRNLoginProxy& IMVRNLoginViewController::proxy() {
    // Made on first use, and again after backMethod has dropped it.
    if (!proxy_) proxy_ = std::make_unique<IMVRNLoginProxy>();
    return *proxy_;
}

// May come before or after the view is loaded: viewDidLoad fills the fields from the same two
// members, and a later call updates them directly.
void IMVRNLoginViewController::setVRNTaken(const std::string& text) {
    if (text.empty()) return;
    IMVRNHandOver::setVRNTaken(text, mobileNum, passwordNum);
    if (vrnLoginView) {
        vrnLoginView->accountField->setText(mobileNum);
        vrnLoginView->passwordField->setText(passwordNum);
    }
}

void IMVRNLoginViewController::viewDidLoad() {
    IMBaseViewController::viewDidLoad();
    setTitle("QvVerrin登录");
    if (auto* nav = navigationController()) nav->navigationBar().setBarTintColor(ui::Color::whiteColor());
    vrnLoginView = ui::make<IMVRNLoginView>(view()->bounds());
    vrnLoginView->accountField->setText(mobileNum);
    vrnLoginView->passwordField->setText(passwordNum);
    view()->addSubview(vrnLoginView);
    // The button actions are kept by views this screen owns, so a strong pointer in them would
    // form a cycle and keep the screen alive.
    std::weak_ptr<ViewController> weak = shared_from_this();
    auto strong = [weak] { return std::static_pointer_cast<IMVRNLoginViewController>(weak.lock()); };
    vrnLoginView->loginBtn->addTarget(this, [strong](ui::Control&) {
        if (auto s = strong()) s->vrnLoginBtnClick();
    }, ui::TouchUpInside);
    vrnLoginView->otherBtn->addTarget(this, [strong](ui::Control&) {
        if (auto s = strong()) s->otherBackAction();
    }, ui::TouchUpInside);
    addBackButtonOnRootWithTargetAction([strong] {
        if (auto s = strong()) s->backAction();
    });
    // Added last, so that it lies over the form once showLoading reveals it.
    loadingMaskView_ = ui::make<ui::View>(view()->bounds());
    loadingMaskView_->setHidden(true);
    view()->addSubview(loadingMaskView_);
}

void IMVRNLoginViewController::viewWillAppear(bool animated) {
    IMBaseViewController::viewWillAppear(animated);
    isLoading = false;
    toBtnCanClick();
    vrnLoginView->loginBtn->setTitle(accountbasics::localized("login_button_login"));
}

void IMVRNLoginViewController::toBtnCanClick() {
    if (!vrnLoginView) return;
    vrnLoginView->loginBtn->setUserInteractionEnabled(true);
    vrnLoginView->otherBtn->setUserInteractionEnabled(true);
}

void IMVRNLoginViewController::showLoading() {
    isLoading = true;
    vrnLoginView->loginBtn->setUserInteractionEnabled(false);
    vrnLoginView->otherBtn->setUserInteractionEnabled(false);
    vrnLoginView->loginBtn->setTitle(accountbasics::localized("login_button_loading"));
    std::weak_ptr<ViewController> weak = shared_from_this();
    // The buttons are unblocked by time, not by the answer: neither hideLoading nor
    // showSuccedLoading enables them. `isLoading` isn't cleared when the time is up, so a tap
    // during a slow request still starts nothing.
    fd::performAfterDelay(this, kButtonsBlockedFor, [weak] {
        if (auto s = std::static_pointer_cast<IMVRNLoginViewController>(weak.lock())) s->toBtnCanClick();
    });
    loadingMaskView_->setHidden(false);
}

void IMVRNLoginViewController::showSuccedLoading() {
    accountbasics::report("tjob_vrnlogin_success");
    if (loadingMaskView_) loadingMaskView_->setHidden(true);
    if (vrnLoginView) vrnLoginView->loginBtn->setTitle("登录成功");
    isLoading = false;
}

void IMVRNLoginViewController::hideLoading() {
    accountbasics::report("tjob_vrnlogin_fail");
    if (loadingMaskView_) loadingMaskView_->setHidden(true);
    if (vrnLoginView) vrnLoginView->loginBtn->setTitle(accountbasics::localized("login_button_login"));
    isLoading = false;
}

void IMVRNLoginViewController::loginVRNSuccess() {
    // Has to come first, because it clears `isLoading`; backMethod returns at once while that is
    // set.
    showSuccedLoading();
    backAction();
}

// A missing key leaves the earlier value in place, and an account that isn't an object changes
// nothing.
void IMVRNLoginViewController::takeAccount(const fd::Value& account) {
    if (!account.is_object()) return;
    if (account.contains("userid")) userid = textOrJson(account["userid"]);
    if (account.contains("name")) username = textOrJson(account["name"]);
}

void IMVRNLoginViewController::vrnLoginBtnClick() {
    accountbasics::report("tjob_vrnlogin_login_click");
    if (isLoading) return;
    showLoading();
    // The request holds the screen until it answers.
    auto self = std::static_pointer_cast<IMVRNLoginViewController>(shared_from_this());
    proxy().startVRNLoginSecretcodeReqBlock(mobileNum, passwordNum, [self](const fd::Value& result, bool ok) {
        if (!ok) {
            self->hideLoading();
            IMUIUtility::showFailedHintCompletionBlock(textOrJson(result), nullptr);
            return;
        }
        if (result.contains("token")) self->tokenStr = textOrJson(result["token"]);
        const fd::Value users = result.contains("users") && result["users"].is_array() ? result["users"] : fd::Value::array();
        if (users.size() == 1) {
            self->takeAccount(users[0]);
            // showLoading set this above, and startLogin would return at once if it were still
            // set. The mask stays up between the two requests.
            self->isLoading = false;
            self->startLogin();
            return;
        }
        // Clears `isLoading` too, so that the choice made in the list can get through startLogin.
        self->hideLoading();
        if (self->popView) self->popView->dissmisPopupViewWithAnimated(false);
        // Cuts the old list off, so that a late tap in it can't start a login with the new token.
        if (self->itemVC) self->itemVC->delegate.reset();
        self->itemVC = std::make_shared<IMVRNLoginTradeViewController>(users);
        self->itemVC->delegate = self;
        // One row height per user: three users give 43 * 3 = 129.
        self->popView = IMPopupView::initWithViewControllerTitleContentHeight(
            self->itemVC, std::string("账号选择"), IMVRNLoginTradeViewController::kRowHeight * double(users.size()));
        self->popView->popupView();
    });
}

void IMVRNLoginViewController::selectAccountToLogin(const fd::Value& account) {
    takeAccount(account);
    startLogin();
}

void IMVRNLoginViewController::startLogin() {
    if (isLoading) return;
    showLoading();
    auto self = std::static_pointer_cast<IMVRNLoginViewController>(shared_from_this());
    proxy().startVRNLoginTokenReqBlock(userid, tokenStr, [self](const fd::Value& result, bool ok) {
        if (!ok) {
            self->hideLoading();
            IMUIUtility::showFailedHintCompletionBlock(textOrJson(result), nullptr);
            return;
        }
        // The outcome comes back through loginVRNSuccess or hideLoading.
        IMVRNLoginProxy::loginWithTicketData(result, self->userid, self->username);
    });
}

void IMVRNLoginViewController::backAction() {
    accountbasics::report("tjob_vrnlogin_back_click");
    backMethod();
}

void IMVRNLoginViewController::otherBackAction() {
    accountbasics::report("tjob_vrnlogin_syqtzhdl_click");
    backMethod();
}

void IMVRNLoginViewController::backMethod() {
    if (isLoading) return;
    IMMemMgr::sharedInstance().bVRNLogin = false;
    // Inside a navigation controller the container is the one to dismiss, not this screen.
    ui::ViewController* presented = navigationController() ? static_cast<ui::ViewController*>(navigationController()) : this;
    if (presented->presentingViewController()) presented->dismissViewController(false);
    if (popView) popView->dissmisPopupViewWithAnimated(false);
    popView.reset();
    proxy_.reset();
}
