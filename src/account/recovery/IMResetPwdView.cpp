/*
 * Collects a new password twice and submits it with the phone number and token from the earlier
 * step. The owner must set both the number and the token before the button is tapped, as neither
 * is checked here. A tap runs the local validation, then the request, then a hint, and the
 * delegate hears of success through that hint's completion block.
 */
#include "account/recovery/IMResetPwdView.h"

#include "base/screen/ButtonAdditions.h"
#include "base/screen/ColorAdditions.h"
#include "foundation/Text.h"
#include "ui/Label.h"
#include "ui/Screen.h"
#include "widgets/IMUIUtility.h"
#include "widgets/hintfield/IMHintTextField.h"

IMResetPwdView::IMResetPwdView(const ui::Rect& frame) : ui::View(frame) {
    setBackgroundColor(ColorAdditions::imMidLightBkgColor());
    const auto screen = ui::Screen::main().bounds();
    const double W = screen.size.width;
    auto hint = ui::make<ui::Label>();
    hint->setFrame({15, screen.size.height / 20, W - 30, 20});
    hint->setFont(ui::Font::systemFont(13));
    hint->setTextColor(ColorAdditions::imMidLightGrayColor());
    hint->setText("手机已通过验证，请输入新密码:");
    addSubview(hint);

    // The group stacks its two fields in 80 points. On a 568-point-high screen the hint ends at y
    // 48.4, the group runs from 53.4 to 133.4 and the button starts at 163.4.
    fieldGroup = ui::make<IMHintTextFieldGroup>(2, ui::Rect{15, hint->frame().maxY() + 5, W - 30, 80});
    fieldGroup->setHintTextAry({"新 密 码", "确认密码"});
    fieldGroup->setPlaceHolderAry({"6 - 16个字符", "请再次输入密码"});
    for (auto& field : fieldGroup->textFieldAry()) {
        field->setKeyboardType(ui::KeyboardType::ASCIICapable);
        field->setClearButtonMode(ui::TextFieldViewMode::WhileEditing);
        field->setSecureTextEntry(true);
    }
    addSubview(fieldGroup);

    resetBtn = ButtonAdditions::imButtonWithYellowColor();
    resetBtn->setTitle("重置密码");
    resetBtn->setFrame({15, fieldGroup->frame().maxY() + 30, W - 30, 40});
    resetBtn->addTarget(this, [this](ui::Control&) { resetPwdBtnClicked(); }, ui::TouchUpInside);
    addSubview(resetBtn);
}

// Both accessors rely on the group having been built with two fields, the password at index 0 and
// its confirmation at index 1.
ui::TextField& IMResetPwdView::passwordField() const { return *fieldGroup->textFieldAry()[0]; }
ui::TextField& IMResetPwdView::confirmField() const { return *fieldGroup->textFieldAry()[1]; }

// Clearing the fields keeps a password typed for one verified number from carrying over to the
// next. The token is separate and has to be set by the caller.
void IMResetPwdView::setVerPhoneNum(const std::string& phone) {
    verPhoneNum_ = phone;
    passwordField().setText("");
    confirmField().setText("");
}

// Reports only the first failing test, so their order matters: "abc" with an empty confirmation
// asks for the confirmation before it complains about the length. Length is counted in UTF-16
// units, not bytes, so "密码1234" counts as 6 and passes, although it takes 10 bytes in UTF-8.
bool IMResetPwdView::validatePasswordConfirmPwd(const std::string& password, const std::string& confirm) {
    const size_t length = fd::utf16Length(password);
    const char* hint = nullptr;
    ui::TextField* field = nullptr;
    if (password.empty()) {
        hint = "密码不能为空", field = &passwordField();
    } else if (confirm.empty()) {
        hint = "密码不能为空", field = &confirmField();
    } else if (length < 6 || length > 16) {
        hint = "请输入6-16个字符作为新密码", field = &passwordField();
    } else if (password != confirm) {
        hint = "密码填写不一致，请重新填写", field = &confirmField();
    }
    if (!hint) return true;
    // Every branch that sets a hint also sets the field, so the pointer is valid here.
    field->becomeFirstResponder();
    IMUIUtility::showFailedHintCompletionBlock(hint, nullptr);
    return false;
}

void IMResetPwdView::resetPwdBtnClicked() {
    endEditing(true);
    const auto password = passwordField().text();
    if (!validatePasswordConfirmPwd(password, confirmField().text())) return;
    if (!findPwdProxy) findPwdProxy = std::make_shared<IMFindPwdProxy>();
    IMUIUtility::showLoading("");
    std::weak_ptr<IMResetPwdView> weak = std::static_pointer_cast<IMResetPwdView>(sharedSelf());
    findPwdProxy->resetPasswordMobilePhoneTokenStringRespBlock(
        password, verPhoneNum_, token, [weak](const std::optional<std::string>& text, bool ok) {
            IMUIUtility::hideLoading();
            // With the view gone, neither hint is shown and the delegate is not called.
            if (!weak.lock()) return;
            if (!ok) {
                IMUIUtility::showFailedHintCompletionBlock(text ? *text : "重置错误，请重试", nullptr);
                return;
            }
            // The inner block captures the weak pointer again, because the view may also disappear
            // while the hint is on display.
            IMUIUtility::showSucceedHintCompletionBlock("密码重置成功请重新登录", [weak] {
                auto self = weak.lock();
                if (!self) return;
                if (auto d = self->delegate.lock()) d->resetPwdSucceed();
            });
        });
}
