#pragma once
#include "account/register/IMRegisterProxy.h"
#include "foundation/ObserverToken.h"
#include "ui/TextField.h"
#include "widgets/IMBaseViewController.h"
#include <memory>
#include <string>

class IMImageCheckView;
class IMRegisterView;

// Told of a successful registration; optional.
class IMRegisterViewControllerDelegate {
public:
    virtual ~IMRegisterViewControllerDelegate() = default;
    virtual void registerSuccessWithNamePassword(const std::string& name, const std::string& password) {}
};

// The registration screen, presented modally with its own title bar: phone number, SMS code
// (with a picture code when the passport asks for one) and password, then registration; the
// opener logs in with the new account.
class IMRegisterViewController : public IMBaseViewController {
public:
    IMRegisterViewController() = default;
    ~IMRegisterViewController() override;
    std::string typeName() const override { return "IMRegisterViewController"; }

    std::weak_ptr<IMRegisterViewControllerDelegate> delegate;
    std::shared_ptr<IMRegisterView> registerView;

    void viewDidLoad() override;
    void viewDidAppear(bool animated) override;
    void viewDidDisappear(bool animated) override;
    void touchesBegan(const ui::Touch& touch) override;

    IMRegisterProxy& registerProxy();
    IMImageCheckView& imageCheckView();
    bool hasImageCheckView() const { return imageCheckView_ != nullptr; }

    void getImageCode(bool show);
    void getVCodeClicked();
    void registerClicked();
    void loginClicked();
    void backBtnClicked();
    void imageBtnClicked();
    void imageOkBtnClicked();
    void imageCancelBtnClicked();
    bool validatePhone(const std::string& phone);
    bool validateVerCode(const std::string& code);
    bool validatePassword(const std::string& password);
    void textFieldDidChange(ui::TextField& field);

    // The server's message when it is usable, else the fixed text.
    static std::string usableMessage(const fd::Value& message, const std::string& fallback);

private:
    void initControl();
    // The answer to an SMS code request: the countdown and `sentHint`, a picture code, or the
    // failure's text.
    IMRegisterProxy::RespBlock codeAnswer(const char* sentHint);
    template <class F>
    std::function<void()> weakly(F f);
    std::unique_ptr<IMRegisterProxy> registerProxy_;
    std::shared_ptr<IMImageCheckView> imageCheckView_;
    fd::ObserverToken keyboardObserver_, changeObserver_;
};
