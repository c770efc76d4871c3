#pragma once

#include "account/IMLoginProxyDelegate.h"
#include "widgets/IMBaseViewController.h"

#include <memory>
#include <optional>
#include <string>

namespace ui {
class Button;
class TextField;
}  // namespace ui

// The least login screen the app shell needs until the account screens are built: it decides
// auto-login from the stored account, logs in by itself when it has one, and otherwise offers a
// plain form (account, password, a login button). A successful login enters the desk.
class IMLoginViewController : public IMBaseViewController,
                              public IMLoginProxyDelegate {
public:
    static constexpr const char* kNativePushMessage = "一大波求职者在附近找工作，快来看看吧~";
    static constexpr uint64_t kPushIntervalMonth = 8;
    static constexpr int32_t kRecruitingIndustry = 4;

    static std::shared_ptr<IMLoginViewController> create();
    std::string typeName() const override { return "IMLoginViewController"; }

    bool hasAutoLogin() const { return hasAutoLogin_; }
    // Whether the desk was entered since the last login (a re-login on return needs it).
    bool bEnteredDesktop = false;

    void viewDidLoad() override;
    void viewDidAppear(bool animated) override;

    // The app leaves the foreground: the messaging connection is disconnected.
    void pauseApplication();
    // The app is back: logs in again once the desk was entered.
    void resumeApplication();
    // After a login: the desk.
    void enterMainView();
    // The form's button.
    void loginTapped();

    void loginRespSuccess(int64_t code, const std::optional<std::string>& message) override;
    void loginRespFailed(int64_t code, const std::string& message, int64_t refusalCode) override;
    // The server logged the user out: back to the form, without the desk.
    void userKickout() override;

    ui::TextField* accountField() const { return account_.get(); }
    ui::TextField* passwordField() const { return password_.get(); }

private:
    IMLoginViewController() = default;
    void startAutoLogin();

    bool hasAutoLogin_ = false;
    bool autoLoginStarted_ = false;
    std::optional<std::string> autoAccount_, autoPassword_;
    int32_t autoIndustry_ = kRecruitingIndustry;
    std::shared_ptr<ui::TextField> account_, password_;
    std::shared_ptr<ui::Button> loginButton_;
};
