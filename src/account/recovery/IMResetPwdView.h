#pragma once
#include "account/recovery/IMFindPwdProxy.h"
#include "ui/Button.h"
#include "ui/TextField.h"
#include "ui/View.h"
#include <memory>
#include <string>

class IMHintTextFieldGroup;

class IMResetPwdViewDelegate {
public:
    virtual ~IMResetPwdViewDelegate() = default;
    virtual void resetPwdSucceed() {}
};

// The second step of recovery by SMS: the new password twice, then the reset with the token.
class IMResetPwdView : public ui::View {
public:
    explicit IMResetPwdView(const ui::Rect& frame);
    std::string typeName() const override { return "IMResetPwdView"; }

    std::shared_ptr<IMFindPwdProxy> findPwdProxy;
    std::weak_ptr<IMResetPwdViewDelegate> delegate;
    std::string token;
    const std::string& verPhoneNum() const { return verPhoneNum_; }
    // Also empties both password fields.
    void setVerPhoneNum(const std::string& phone);

    std::shared_ptr<IMHintTextFieldGroup> fieldGroup;
    std::shared_ptr<ui::Button> resetBtn;
    ui::TextField& passwordField() const;
    ui::TextField& confirmField() const;

    void resetPwdBtnClicked();
    bool validatePasswordConfirmPwd(const std::string& password, const std::string& confirm);

private:
    std::string verPhoneNum_;
};
