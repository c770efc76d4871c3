/*
 * Ties the two step views together by acting as the delegate of both, and reports the finished
 * reset to its own delegate, which it holds weakly.
 */
#pragma once
#include "account/recovery/IMPhoneCodeView.h"
#include "account/recovery/IMResetPwdView.h"
#include "widgets/IMBaseViewController.h"
#include <memory>
#include <string>

class IMSmsFindPwdDelegate {
public:
    virtual ~IMSmsFindPwdDelegate() = default;
    // Receives the number that passed the code check; the default does nothing, so overriding is
    // optional.
    virtual void smsResetPwdSucceed(const std::string& phone) {}
};

// Recovery by SMS, presented modally with its own bar: step 1 the phone and its code, step 2
// the new password.
class IMSmsFindPwdViewController : public IMBaseViewController,
                                   public IMPhoneCodeViewDelegate,
                                   public IMResetPwdViewDelegate {
public:
    std::string typeName() const override { return "IMSmsFindPwdViewController"; }
    std::weak_ptr<IMSmsFindPwdDelegate> delegate;

    void viewDidLoad() override;
    void touchesBegan(const ui::Touch& touch) override;
    void checkCodeSucceedPhoneNum(const std::string& token, const std::string& phone) override;
    void resetPwdSucceed() override;
    void backBtnClicked();

    // Either 1 or 2; it decides whether back closes the screen or returns to the phone form.
    int step = 1;
    std::string verifiedPhone, token;
    std::shared_ptr<IMFindPwdProxy> findPwdProxy;
    std::shared_ptr<IMPhoneCodeView> phoneCodeView;
    std::shared_ptr<IMResetPwdView> resetPwdView;

private:
    ui::Rect contentFrame() const;
};
