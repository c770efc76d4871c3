/*
 * Keeps the state of one SMS exchange, from the first request to the publish parameters. The two
 * static show functions build the card, mount it and start the request; the replies then fill the
 * token fields, whose emptiness tells publishBtnClicked that there is no code to publish with. The
 * card must be owned by a shared_ptr, as its requests and its countdown take weak pointers from
 * it.
 */
#pragma once
#include "account/binding/JobMonkeyKingDelegate.h"
#include "account/binding/JobMonkeyKingProxy.h"
#include "base/screen/IMTextField.h"
#include "ui/Button.h"
#include "ui/Label.h"
#include "ui/View.h"
#include <memory>
#include <string>

class JobMonkeyKingImageCodeView;
class JobPublishFailedModel;
namespace fd { class Timer; }

// The modal card that binds (needBind) or validates the poster's telephone number by SMS and
// hands the extra publish parameters to its delegate.
class JobMonkeyKingView : public ui::View, public ui::TextFieldDelegate {
public:
    static constexpr int kCountdownSeconds = 60;
    static std::shared_ptr<JobMonkeyKingView> showBindFromSuperViewDelegateModel(
        ui::View& superview, std::weak_ptr<JobMonkeyKingDelegate> delegate, JobPublishFailedModel& model);
    static std::shared_ptr<JobMonkeyKingView> showCaptchaFromSuperViewDelegateModel(
        ui::View& superview, std::weak_ptr<JobMonkeyKingDelegate> delegate, JobPublishFailedModel& model);

    JobMonkeyKingView();
    ~JobMonkeyKingView() override;
    std::string typeName() const override { return "JobMonkeyKingView"; }

    bool needBind() const { return needBind_; }
    void setNeedBind(bool bind);
    bool isAltered = false;
    // dispcityid is filled for validation only. mobile is the number of the last request and
    // rsaMobile its cipher text, made anew by each binding request.
    std::string dispcityid, mobile, rsaMobile;
    // The pinlet of the last successful binding reply; empty means publishing is refused.
    std::string bindTokenCode;
    bool pictureFlag = false;
    // Validation's counterparts: the key comes from the phone check, id and type from the SMS
    // request.
    std::string captchaEncryptedKey, captchaId, captchaType;
    int remainingSeconds = kCountdownSeconds;

    // The dimming view that holds this card as its subview, so held weakly.
    std::weak_ptr<ui::View> backgroundView;
    std::shared_ptr<IMTextField> textTelNumber, codeField;
    std::shared_ptr<ui::Label> titleLabel, feedbackLabel, countdownLabel;
    std::shared_ptr<ui::Button> getCodeBtn, cancelBtn, publishBtn;
    // Set while the picture step is open; pictureFlag is derived from it when the SMS reply
    // arrives.
    std::shared_ptr<JobMonkeyKingImageCodeView> mkImageCodeView;
    // Empty after dismiss(), which turns the request methods into no-ops.
    std::unique_ptr<JobMonkeyKingProxy> proxy;
    std::weak_ptr<JobMonkeyKingDelegate> delegate;

    void appearFeedbackErrorMsg(const std::string& text);
    void dismiss();
    void getCodeBtnClicked();
    void publishBtnClicked();
    void cancelBtnClicked();
    // The binding SMS; from the picture card with its code and key.
    void requestPassportCode(const std::optional<std::string>& validcode, const std::optional<std::string>& vcodekey);
    void checkPhone();
    void requestCaptchaCode();
    void startCountdown();
    void countdownTick();

    bool textFieldShouldReturn(ui::TextField& field) override;

private:
    static std::shared_ptr<JobMonkeyKingView> show(ui::View& superview, std::weak_ptr<JobMonkeyKingDelegate> delegate,
                                                   JobPublishFailedModel& model, bool bind);
    void report(const char* bindName, const char* validateName);
    void confirmAlert(const std::string& message);
    bool needBind_ = false;
    // Set while a countdown runs and emptied at its end.
    std::shared_ptr<fd::Timer> timer_;
};
