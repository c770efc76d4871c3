/*
 * Builds the phone and code form and drives two requests from it. The first button sends the phone
 * number to the proxy and, on success, starts the countdown. The second sends the code with the
 * phone and, on success, hands the returned token to the delegate. Both check their input locally
 * first, show the loading sign while waiting, and hold the view weakly in the reply block. Text
 * changes in the two fields decide whether the second button is enabled.
 */
#include "account/recovery/IMPhoneCodeView.h"

#include "account/register/AccountChecks.h"
#include "account/register/IMRegisterViewController.h"
#include "base/screen/ButtonAdditions.h"
#include "base/screen/ColorAdditions.h"
#include "base/screen/ImageAdditions.h"
#include "foundation/NotificationCenter.h"
#include "ui/Screen.h"
#include "widgets/IMUIUtility.h"
#include "widgets/hintfield/IMHintTextField.h"

IMPhoneCodeView::IMPhoneCodeView(const ui::Rect& frame) : ui::View(frame) {
    setBackgroundColor(ColorAdditions::imMidLightBkgColor());
    const auto screen = ui::Screen::main().bounds();
    const double W = screen.size.width;
    // Positions derive from the screen and from the views placed before. On a 320 by 568 screen
    // the phone field spans x 15 to 305 and y 35.5 to 75.5, the code button x 205 to 305 from y
    // 90.5, and the code field x 15 to 200, which leaves a gap of 5.
    phoneField = ui::make<IMHintTextField>(ui::Rect{15, screen.size.height / 16, W - 30, 40});
    phoneField->setHintText("手 机 号");
    phoneField->setPlaceHolder("请输入注册手机号");
    phoneField->inputText->setKeyboardType(ui::KeyboardType::PhonePad);
    phoneField->inputText->setClearButtonMode(ui::TextFieldViewMode::WhileEditing);
    addSubview(phoneField);

    const auto pf = phoneField->frame();
    getCodeBtn = ButtonAdditions::imButtonWithYellowColor();
    getCodeBtn->setTitle("获取验证码");
    getCodeBtn->setFrame({pf.maxX() - 100, pf.maxY() + 15, 100, 40});
    addSubview(getCodeBtn);
    codeField = ui::make<IMHintTextField>(ui::Rect{pf.x(), pf.maxY() + 15, getCodeBtn->frame().x() - 5 - pf.x(), 40});
    codeField->setHintText("验 证 码");
    codeField->setPlaceHolder("请输入验证码");
    codeField->inputText->setKeyboardType(ui::KeyboardType::NumberPad);
    codeField->inputText->setClearButtonMode(ui::TextFieldViewMode::WhileEditing);
    addSubview(codeField);

    nextBtn = ButtonAdditions::imButtonWithYellowColor();
    nextBtn->setTitle("下一步");
    nextBtn->setBackgroundImage(ImageAdditions::imageFromColor(ColorAdditions::colorWithStringColorAlpha("#e1e2e4", 1)),
                                ui::StateDisabled);
    nextBtn->setFrame({pf.x(), codeField->frame().maxY() + 30, pf.width(), 40});
    // Both fields start empty, so the button starts in the state textFieldChanged() would give it.
    nextBtn->setEnabled(false);
    addSubview(nextBtn);

    timeHintLab = ui::make<ui::Label>();
    // Takes the button's exact frame and is added after it, so it covers the button when shown.
    timeHintLab->setFrame(getCodeBtn->frame());
    timeHintLab->setBackgroundColor(ColorAdditions::colorWithStringColorAlpha("#e1e2e4", 1));
    timeHintLab->setTextColor(ui::Color::whiteColor());
    timeHintLab->setTextAlignment(ui::TextAlignment::Center);
    timeHintLab->setNumberOfLines(2);
    timeHintLab->setFont(ui::Font::systemFont(14));
    timeHintLab->layer().setCornerRadius(5);
    timeHintLab->setClipsToBounds(true);
    timeHintLab->setHidden(true);
    addSubview(timeHintLab);
    // The countdown is given both views, so it can only be made once they exist; countdownCount()
    // and handleTimer() dereference it without a check.
    countdown_ = std::make_unique<CodeCountdown>(getCodeBtn, timeHintLab);

    // The buttons live inside this view, so their actions may hold it plainly.
    getCodeBtn->addTarget(this, [this](ui::Control&) { getVerCodeBtnClicked(); }, ui::TouchUpInside);
    nextBtn->addTarget(this, [this](ui::Control&) { nextStepBtnClicked(); }, ui::TouchUpInside);
    // These raw pointers are only compared with the sender of a notification, not dereferenced in
    // the block.
    auto* phone = phoneField->inputText.get();
    auto* code = codeField->inputText.get();
    // The observer names no sender, so it hears changes of text fields elsewhere too, and the
    // block filters out those that are not this form's.
    changeObserver_ = fd::NotificationCenter::defaultCenter().observe(
        ui::TextField::kTextDidChangeNotification, nullptr, [this, phone, code](const fd::Notification& note) {
            if (note.object == phone || note.object == code) textFieldChanged();
        });
}

IMPhoneCodeView::~IMPhoneCodeView() = default;

// Creates a proxy on first use only if the owner has not set one, so a shared proxy must be
// assigned before the first tap.
IMFindPwdProxy& IMPhoneCodeView::proxy() {
    if (!findPwdProxy) findPwdProxy = std::make_shared<IMFindPwdProxy>();
    return *findPwdProxy;
}

void IMPhoneCodeView::textFieldChanged() {
    nextBtn->setEnabled(!phoneField->inputText->text().empty() && !codeField->inputText->text().empty());
}

bool IMPhoneCodeView::validatePhone(const std::string& phone) { return accountchecks::validatePhone(phone); }

bool IMPhoneCodeView::validateVerCode(const std::string& code) { return accountchecks::validateVerCode(code); }

void IMPhoneCodeView::getVerCodeBtnClicked() {
    endEditing(true);
    const auto phone = phoneField->inputText->text();
    if (!validatePhone(phone)) return;
    IMUIUtility::showLoading("");
    // A weak reference keeps a pending request from prolonging the view's life. sharedSelf() needs
    // the view to be owned by a shared pointer.
    std::weak_ptr<IMPhoneCodeView> weak = std::static_pointer_cast<IMPhoneCodeView>(sharedSelf());
    proxy().getMobilePhoneVerCodeRespBlock(phone, [weak](const std::optional<std::string>& text, bool ok) {
        // Comes before the check for a live view; otherwise the loading sign would stay up when
        // the view has gone before the reply.
        IMUIUtility::hideLoading();
        auto self = weak.lock();
        if (!self) return;
        // An absent text becomes a null value, the form in which usableMessage() takes its
        // message, next to the fallback wording.
        const fd::Value message = text ? fd::Value(*text) : fd::Value();
        if (!ok) {
            IMUIUtility::showFailedHintCompletionBlock(IMRegisterViewController::usableMessage(message, "获取验证码错误"),
                                                       nullptr);
            return;
        }
        // Reached only after a successful request, so a failure starts no wait and the user can
        // ask again at once.
        self->countdown_->start(kCountdownSeconds);
        self->codeField->inputText->becomeFirstResponder();
        IMUIUtility::showSucceedHintCompletionBlock(IMRegisterViewController::usableMessage(message, "获取验证码成功"),
                                                    nullptr);
    });
}

void IMPhoneCodeView::nextStepBtnClicked() {
    endEditing(true);
    const auto phone = phoneField->inputText->text();
    const auto code = codeField->inputText->text();
    // The phone is checked first and the test stops at the first failure, so two bad fields still
    // give a single hint.
    if (!validatePhone(phone) || !validateVerCode(code)) return;
    IMUIUtility::showLoading("");
    std::weak_ptr<IMPhoneCodeView> weak = std::static_pointer_cast<IMPhoneCodeView>(sharedSelf());
    proxy().checkMobilePhoneVerCodeMobilePhoneRespBlock(code, phone, [weak](const std::optional<std::string>& text, bool ok) {
        IMUIUtility::hideLoading();
        auto self = weak.lock();
        if (!self) return;
        if (ok) {
            // On success the text is the token, not a message, so it goes to the delegate and is
            // not shown.
            if (auto d = self->delegate.lock()) d->checkCodeSucceedPhoneNum(text.value_or(""), self->phoneField->inputText->text());
            return;
        }
        IMUIUtility::showFailedHintCompletionBlock(text ? *text : "验证码校验错误，请重试", nullptr);
    });
}
