#pragma once

#include "resumes/download/JobResumeDownloadModel.h"

#include "ui/TextField.h"
#include "ui/View.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

class JobResumeDownloadProxy;
namespace fd {
class Timer;
}
namespace ui {
class Button;
class Label;
}

class JobResumeAuthcodeDelegate {
public:
    virtual ~JobResumeAuthcodeDelegate() = default;
    virtual void resumeAuthcodeConfirmPressedWithModel(const std::shared_ptr<JobResumeDownloadModel>& model) = 0;
};

// The SMS verification pop-up of a resume download: asks the resume site to text a code to the
// account's phone as it shows, counts 60 seconds down before another code may be asked, and
// hands the typed code to its delegate in the download record. It lives while its dimming layer
// is in the host view; dismissing it stops the countdown.
class JobResumeAuthcodeView : public ui::View, public ui::TextFieldDelegate {
public:
    static constexpr int64_t kCountDownSeconds = 60;
    static constexpr const char* kNetworkFailure = "网络有问题，请稍后重试";
    static constexpr const char* kEmptyCode = "请输入获取的验证码";

    JobResumeAuthcodeView();
    ~JobResumeAuthcodeView() override;
    std::string typeName() const override { return "JobResumeAuthcodeView"; }

    static std::shared_ptr<JobResumeAuthcodeView> showFromSuperViewDelegateModel(
        const std::shared_ptr<ui::View>& superview, std::weak_ptr<JobResumeAuthcodeDelegate> delegate,
        std::shared_ptr<JobResumeDownloadModel> model);

    void dismiss();
    void appearFeedbackErrorMsg(const std::string& text);
    void reqResumeAuthcode();
    void startCountingDown();
    void handleTimer();
    bool textFieldShouldReturn(ui::TextField& field) override;

    void getCodeButtonHander();
    void confirmButtonHander();
    void cancelButtonHander();

    std::shared_ptr<JobResumeDownloadModel> model;
    std::weak_ptr<JobResumeAuthcodeDelegate> delegate;
    // The host view keeps the layer and the layer the pop-up.
    std::weak_ptr<ui::View> backgroundView;
    std::shared_ptr<ui::TextField> textTelNumber;
    std::optional<std::string> mobile;

    std::shared_ptr<ui::Label> titleLabel, feedbackLabel, countDownLabel;
    std::shared_ptr<ui::TextField> textAuthcode;
    std::shared_ptr<ui::Button> getCodeButton, cancelButton, confirmButton;
    std::shared_ptr<fd::Timer> countDownTimer;
    int64_t countDownTime = kCountDownSeconds;
    std::shared_ptr<JobResumeDownloadProxy> downloadProxy;

private:
    void build();
    void stopCountingDown();
};
