#pragma once
#include "account/IM3rdLoginProxy.h"
#include "account/IMLoginProxyDelegate.h"
#include "account/recovery/IMEMailFindPwdViewController.h"
#include "account/recovery/IMSmsFindPwdViewController.h"
#include "account/register/IMRegisterViewController.h"
#include "account/social/IM3rdLoginAuthSucceedView.h"
#include "account/social/IM3rdLoginBindOldAccountView.h"
#include "foundation/ObserverToken.h"
#include "services/LocationService.h"
#include "storage/tables/accounts/IMDB3rdUserInfoTabProxy.h"
#include "storage/tables/accounts/IMDataBaseUseInfoTabProxy.h"
#include "ui/TextField.h"
#include "widgets/IMBaseViewController.h"
#include "widgets/sheet/IMActionSheet.h"

#include <functional>
#include <memory>
#include <string>

class IMMainLoginView;
namespace ui { class Button; }

// The login screen: made once at start-up and kept. It shows the main login panel, starts
// account and social logins, shows their progress and failures, enters the desk when a login
// succeeds, logs in again when the application comes back, and handles the kick-out. The desk
// is presented modally over it, so dismissing the desk uncovers it again.
class IMLoginViewController : public IMBaseViewController,
                              public IMLoginProxyDelegate,
                              public IM3rdLoginProxyDelegate,
                              public IMActionSheetDelegate,
                              public IMRegisterViewControllerDelegate,
                              public IMSmsFindPwdDelegate,
                              public IM3rdLoginAuthSucceedViewDelegate,
                              public IM3rdLoginBindOldAccountViewDelegate,
                              public IMEMailFindPwdDelegate,
                              public ui::TextFieldDelegate,
                              public fd::LocationServiceDelegate {
public:
    static constexpr int kAccountSheetTag = 1001;
    static constexpr int kFindPwdSheetTag = 1003;
    static constexpr int kMaxListedAccounts = 5;
    static constexpr double kAutoLoginDelay = 0.1;
    static constexpr double kReloginDelay = 1.0;

    // Reads whether the remembered account will log in by itself.
    static std::shared_ptr<IMLoginViewController> create();
    ~IMLoginViewController() override;
    std::string typeName() const override { return "IMLoginViewController"; }

    // Set by the app shell: puts the desk on screen (presented over this screen) once a login
    // has succeeded. Unset, nothing is shown.
    std::function<void()> enterDeskWhenLogined;

    bool hasAutoLogin = false;
    bool bEnteredDesktop = false;
    std::shared_ptr<IMMainLoginView> mainLoginView;
    UserInfoRows loginedUserArray;
    UserInfo3rdRows logined3rdUserArray;
    fd::Value industryArray;
    int ctgIndex = -1;
    double loginSttTime = 0;
    double loginSucTime = 0;
    bool bIs3rdLogin = false;
    int32_t loginType3rd = 0;
    std::shared_ptr<IM3rdLoginProxy> login3rdProxy;

    void viewDidLoad() override;
    void viewDidAppear(bool animated) override;
    void viewDidDisappear(bool animated) override;

    void enterMainView();
    void resumeApplication();
    void pauseApplication();
    void startUserLocation();

    // Panel actions.
    void nameComboBtnClick();
    void loginBtnClick();
    void rememberBtnClick();
    void findPwdBtnClick();
    void registerBtnClick();
    void login3rBtnClick(ui::Button& button);
    void check3rdLoginSwitch();
    void initLoginData(const IMDataBaseUserInfoModelObject& row);

    void showLoading();
    void hideLoading();
    void showLoginSucceed();
    // The login's time, from the tap to the desk entered, as a usage event.
    void reportLoginTime();

    // What the registration and recovery screens report.
    void registerSuccessWithNamePassword(const std::string& name, const std::string& password) override;
    void smsResetPwdSucceed(const std::string& account) override;
    void emailResetPwdSucceed(const std::string& account) override;

    // IMLoginProxyDelegate
    void loginRespSuccess(int64_t code, const std::optional<std::string>& message) override;
    void reLoginRespSuccess(int64_t code, const std::optional<std::string>& message) override;
    void loginRespFailed(int64_t code, const std::string& message, int64_t refusalCode) override;
    void userKickout() override;
    // IM3rdLoginProxyDelegate
    void authSuccessWith3rdUidTypeBindUserNameNewUserName(const std::string& uid, int32_t type,
                                                          const std::optional<std::string>& bindUserName,
                                                          const std::optional<std::string>& newUserName) override;
    void login3rdFailedMessage(int32_t code, const std::string& message) override;
    // The social login views.
    void finishBtnClicked(int32_t industryId) override;
    void bindOldAccountBtnClicked() override;
    void finishBtnClickedUserNamePassword(int32_t industryId, const std::string& name,
                                          const std::string& password) override;
    std::shared_ptr<IM3rdLoginAuthSucceedView> authSucceedView;
    std::shared_ptr<IM3rdLoginBindOldAccountView> bindOldAccountView;
    // IMActionSheetDelegate
    void actionSheetClickedButtonAtIndex(IMActionSheet& sheet, int index) override;
    // A touch on the background ends editing.
    void touchesBegan(const ui::Touch& touch) override;
    // ui::TextFieldDelegate
    bool textFieldShouldReturn(ui::TextField& field) override;
    // fd::LocationServiceDelegate
    void didUpdateUserLocation(const fd::UserLocation& location) override;
    void didFailToLocateUserWithError(int code) override;

    ui::View* loadingMaskView() const { return loadingMaskView_.get(); }
    fd::LocationService* locationManager() const { return locationManager_.get(); }

private:
    IMLoginViewController() = default;
    void computeAutoLogin();
    static bool passes3rdAutoLoginTest(const IMDB3rdUserinfoModelObject& row);
    void delaysToRelogin();
    void leaveDeskThen(std::function<void()> then);
    void showKickoutAlert();
    void keyboardWillChangeFrame(const fd::Value& userInfo);
    template <class F>
    std::function<void()> weakly(F f);

    std::shared_ptr<ui::View> loadingMaskView_;
    std::shared_ptr<fd::LocationService> locationManager_;
    std::shared_ptr<IMActionSheet> sheet_;
    fd::ObserverToken keyboardObserver_;
};
