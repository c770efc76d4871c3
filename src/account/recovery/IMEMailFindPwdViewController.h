/*
 * Declares the e-mail recovery page and the delegate that learns of its outcome. The page owns its
 * proxy and controls but holds the delegate weakly, so the presenter must keep that alive.
 */
#pragma once
#include "account/recovery/IMFindPwdProxy.h"
#include "ui/Button.h"
#include "widgets/IMBaseViewController.h"
#include <memory>
#include <string>

class IMHintTextField;

class IMEMailFindPwdDelegate {
public:
    virtual ~IMEMailFindPwdDelegate() = default;
    // Comes after the mail has been sent, when the password itself is still unchanged.
    virtual void emailResetPwdSucceed(const std::string& email) {}
};

// Recovery by e-mail, presented modally with its own bar: the passport mails a reset link.
class IMEMailFindPwdViewController : public IMBaseViewController {
public:
    std::string typeName() const override { return "IMEMailFindPwdViewController"; }
    std::weak_ptr<IMEMailFindPwdDelegate> delegate;

    void viewDidLoad() override;
    void touchesBegan(const ui::Touch& touch) override;
    void backBtnClicked();
    void finishBtnClicked();
    bool validateRegEmail(const std::string& email);

    std::shared_ptr<IMFindPwdProxy> findPwdProxy;
    std::shared_ptr<IMHintTextField> emailField;
    std::shared_ptr<ui::Button> finishBtn;
};
