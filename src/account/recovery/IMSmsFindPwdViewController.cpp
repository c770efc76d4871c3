/*
 * Moves between the two recovery steps by sliding the password view over the phone view, which
 * stays in place underneath. One proxy serves both views. A verified code brings the token and
 * phone here, and they are passed on before the second view appears.
 */
#include "account/recovery/IMSmsFindPwdViewController.h"

#include "account/screens/OwnTitleBar.h"
#include "base/screen/ColorAdditions.h"

ui::Rect IMSmsFindPwdViewController::contentFrame() const {
    // view() is not const, hence the cast; the result is the area below the title bar.
    auto bounds = const_cast<IMSmsFindPwdViewController*>(this)->view()->bounds();
    return {0, OwnTitleBar::kHeight, bounds.width(), bounds.height() - OwnTitleBar::kHeight};
}

void IMSmsFindPwdViewController::viewDidLoad() {
    IMBaseViewController::viewDidLoad();
    step = 1;
    findPwdProxy = std::make_shared<IMFindPwdProxy>();
    auto& root = *view();
    root.setBackgroundColor(ColorAdditions::imMidLightBkgColor());
    // The bar sits inside this controller's own view, so a strong capture in its back action would
    // form a cycle.
    std::weak_ptr<ViewController> weak = shared_from_this();
    auto bar = OwnTitleBar::make(root.bounds().width(), "手机找回密码", [weak] {
        if (auto s = std::static_pointer_cast<IMSmsFindPwdViewController>(weak.lock())) s->backBtnClicked();
    });
    root.addSubview(bar.bar);
    auto self = std::static_pointer_cast<IMSmsFindPwdViewController>(shared_from_this());
    phoneCodeView = ui::make<IMPhoneCodeView>(contentFrame());
    phoneCodeView->findPwdProxy = findPwdProxy;
    phoneCodeView->delegate = self;
    root.addSubview(phoneCodeView);
    // Added after the phone view so that it lies on top when it slides in.
    resetPwdView = ui::make<IMResetPwdView>(contentFrame());
    resetPwdView->findPwdProxy = findPwdProxy;
    resetPwdView->delegate = self;
    resetPwdView->setHidden(true);
    root.addSubview(resetPwdView);
}

void IMSmsFindPwdViewController::touchesBegan(const ui::Touch&) { view()->endEditing(true); }

void IMSmsFindPwdViewController::checkCodeSucceedPhoneNum(const std::string& newToken, const std::string& phone) {
    token = newToken;
    verifiedPhone = phone;
    step = 2;
    resetPwdView->setVerPhoneNum(phone);
    resetPwdView->token = newToken;
    // The view is placed one width to the right before it is unhidden, so it does not flash at its
    // final position. At width 320, x goes from 320 to 0.
    auto frame = contentFrame();
    auto offScreen = frame;
    offScreen.origin.x += frame.width();
    resetPwdView->setFrame(offScreen);
    resetPwdView->setHidden(false);
    auto reset = resetPwdView;
    ui::View::animate(0.3, [reset, frame] { reset->setFrame(frame); });
}

void IMSmsFindPwdViewController::backBtnClicked() {
    view()->endEditing(true);
    if (step == 1) {
        dismissViewController(true);
        return;
    }
    // In step 2, back returns to the phone form instead of closing. The password view is only
    // moved off screen, and the next verified code positions it afresh.
    step = 1;
    auto frame = contentFrame();
    frame.origin.x += frame.width();
    auto reset = resetPwdView;
    ui::View::animate(0.3, [reset, frame] { reset->setFrame(frame); });
}

void IMSmsFindPwdViewController::resetPwdSucceed() {
    // The delegate is told before the dismissal begins.
    if (auto d = delegate.lock()) d->smsResetPwdSucceed(verifiedPhone);
    dismissViewController(true);
}
