/*
 * Lets the user ask for a password reset mail. The confirm button checks the address on the
 * device, sends it through the proxy under a loading hint and, on success, shows an alert; closing
 * that alert tells the delegate and dismisses the page. A failure leaves the page open for another
 * try. The callbacks hold the page weakly and do nothing to it once it is gone.
 */
#include "account/recovery/IMEMailFindPwdViewController.h"

#include "account/screens/OwnTitleBar.h"
#include "base/IMUtility.h"
#include "base/screen/ButtonAdditions.h"
#include "base/screen/ColorAdditions.h"
#include "ui/Screen.h"
#include "widgets/IMUIUtility.h"
#include "widgets/hintfield/IMHintTextField.h"

void IMEMailFindPwdViewController::viewDidLoad() {
    IMBaseViewController::viewDidLoad();
    findPwdProxy = std::make_shared<IMFindPwdProxy>();
    auto& root = *view();
    root.setBackgroundColor(ColorAdditions::imMidLightBkgColor());
    const double W = root.bounds().width();
    // The page owns the bar and the button, so actions that held it strongly would keep it alive
    // through its own views.
    std::weak_ptr<ViewController> weak = shared_from_this();
    auto strong = [weak] { return std::static_pointer_cast<IMEMailFindPwdViewController>(weak.lock()); };
    auto bar = OwnTitleBar::make(W, "邮箱找回密码", [strong] {
        if (auto s = strong()) s->backBtnClicked();
    });
    root.addSubview(bar.bar);

    // The field sits a twelfth of the screen height below the bar: about 55.6 points on a screen
    // 667 high.
    const double top = OwnTitleBar::kHeight + ui::Screen::main().bounds().size.height / 12;
    emailField = ui::make<IMHintTextField>(ui::Rect{15, top, W - 30, 40});
    emailField->setHintText("邮  箱");
    emailField->setPlaceHolder("请输入已注册的邮箱地址");
    emailField->inputText->setKeyboardType(ui::KeyboardType::EmailAddress);
    emailField->inputText->setClearButtonMode(ui::TextFieldViewMode::WhileEditing);
    root.addSubview(emailField);
    finishBtn = ButtonAdditions::imButtonWithYellowColor();
    finishBtn->setTitle("确认");
    finishBtn->setFrame({15, emailField->frame().maxY() + 30, W - 30, 40});
    finishBtn->addTarget(this, [strong](ui::Control&) {
        if (auto s = strong()) s->finishBtnClicked();
    }, ui::TouchUpInside);
    root.addSubview(finishBtn);
}

void IMEMailFindPwdViewController::touchesBegan(const ui::Touch&) { view()->endEditing(true); }

void IMEMailFindPwdViewController::backBtnClicked() {
    view()->endEditing(true);
    dismissViewController(true);
}

// Finds the hint first, and no hint means the address is valid. Emptiness is tested before the
// format so that it gets its own text. On failure the field takes the keyboard back, which
// finishBtnClicked has just closed.
bool IMEMailFindPwdViewController::validateRegEmail(const std::string& email) {
    const char* hint = email.empty() ? "邮箱不能为空" : !IMUtility::validateEmail(email) ? "您所填写的邮箱无效，请重新填写" : nullptr;
    if (!hint) return true;
    emailField->inputText->becomeFirstResponder();
    IMUIUtility::showFailedHintCompletionBlock(hint, nullptr);
    return false;
}

void IMEMailFindPwdViewController::finishBtnClicked() {
    view()->endEditing(true);
    const auto email = emailField->inputText->text();
    if (!validateRegEmail(email)) return;
    if (!findPwdProxy) findPwdProxy = std::make_shared<IMFindPwdProxy>();
    IMUIUtility::showLoading("");
    std::weak_ptr<ViewController> weak = shared_from_this();
    findPwdProxy->resetPwdByEmailRespBlock(email, [weak](const std::optional<std::string>& text, bool ok) {
        // Comes before the test of the page, so the loading hint goes even if the page has.
        IMUIUtility::hideLoading();
        if (!weak.lock()) return;
        if (!ok) {
            IMUIUtility::showFailedHintCompletionBlock(text ? *text : "重置错误，请重试", nullptr);
            return;
        }
        IMUIUtility::showOkAlertViewTitleMesageCallback(
            "确定", "", "邮件已发送，请按照邮件提示操作更改密码", [weak](int, std::optional<std::string>) {
                auto s = std::static_pointer_cast<IMEMailFindPwdViewController>(weak.lock());
                if (!s) return;
                // The delegate is told before the page is dismissed, while s still keeps the page
                // alive for both calls.
                if (auto d = s->delegate.lock()) d->emailResetPwdSucceed(s->emailField->inputText->text());
                s->dismissViewController(true);
            });
    });
}
