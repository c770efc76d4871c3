#pragma once
#include "account/recovery/IMFindPwdProxy.h"
#include "account/screens/CodeCountdown.h"
#include "foundation/ObserverToken.h"
#include "ui/Button.h"
#include "ui/Label.h"
#include "ui/View.h"
#include <memory>
#include <string>

class IMHintTextField;

class IMPhoneCodeViewDelegate {
public:
    virtual ~IMPhoneCodeViewDelegate() = default;
    virtual void checkCodeSucceedPhoneNum(const std::string& token, const std::string& phone) {}
};

// The first step of recovery by SMS: the phone number, the SMS code with its 180 s wait, and
// the check of the code, whose token goes to the delegate.
class IMPhoneCodeView : public ui::View {
public:
    static constexpr int kCountdownSeconds = 180;

    explicit IMPhoneCodeView(const ui::Rect& frame);
    ~IMPhoneCodeView() override;
    std::string typeName() const override { return "IMPhoneCodeView"; }

    std::shared_ptr<IMFindPwdProxy> findPwdProxy;
    std::weak_ptr<IMPhoneCodeViewDelegate> delegate;

    std::shared_ptr<IMHintTextField> phoneField, codeField;
    std::shared_ptr<ui::Button> getCodeBtn, nextBtn;
    std::shared_ptr<ui::Label> timeHintLab;
    int32_t countdownCount() const { return countdown_->count(); }

    void getVerCodeBtnClicked();
    void nextStepBtnClicked();
    void textFieldChanged();
    void handleTimer() { countdown_->tick(); }
    bool validatePhone(const std::string& phone);
    bool validateVerCode(const std::string& code);

private:
    IMFindPwdProxy& proxy();
    std::unique_ptr<CodeCountdown> countdown_;
    fd::ObserverToken changeObserver_;
};
