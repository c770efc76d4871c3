#pragma once
#include "account/IMVRNLoginProxy.h"
#include "account/token/IMVRNLoginTradeViewController.h"
#include "widgets/IMBaseViewController.h"
#include <memory>
#include <string>

class IMPopupView;
class IMVRNLoginView;

// The security-token app's login: shows the handed-over number and dynamic password, asks the
// passport for the number's accounts (letting the user choose when there are several), fetches
// the chosen one's ticket and hands the login to the login proxy. The app shell keeps one,
// presents it in a navigation controller over the login screen, and reports the outcome
// through loginVRNSuccess and hideLoading.
class IMVRNLoginViewController : public IMBaseViewController, public toDelegate {
public:
    static constexpr double kButtonsBlockedFor = 0.3;
    std::string typeName() const override { return "IMVRNLoginViewController"; }

    std::string mobileNum, passwordNum, tokenStr, userid, username;
    bool isLoading = false;
    std::shared_ptr<IMVRNLoginView> vrnLoginView;
    std::shared_ptr<IMPopupView> popView;
    std::shared_ptr<IMVRNLoginTradeViewController> itemVC;

    void setVRNTaken(const std::string& text);
    void loginVRNSuccess();
    void showLoading();
    void showSuccedLoading();
    void hideLoading();
    void toBtnCanClick();
    void vrnLoginBtnClick();
    void startLogin();
    void backAction() override;
    void otherBackAction();
    void backMethod();
    void selectAccountToLogin(const fd::Value& account) override;

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    ui::View* loadingMaskView() const { return loadingMaskView_.get(); }

private:
    IMVRNLoginProxy& proxy();
    void takeAccount(const fd::Value& account);
    std::unique_ptr<IMVRNLoginProxy> proxy_;
    std::shared_ptr<ui::View> loadingMaskView_;
};
