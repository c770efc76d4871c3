#pragma once

#include "resumes/download/JobResumeAuthcodeView.h"
#include "resumes/download/JobResumeDownloadProxy.h"

#include "ui/View.h"

#include <memory>
#include <optional>
#include <string>

class IMBaseViewController;
namespace ui {
class ViewController;
}

class JobResumeDownloadDelegate {
public:
    virtual ~JobResumeDownloadDelegate() = default;
    // A dictionary holding at least "phoneNumber".
    virtual void resumeDownloadSuccessBack(const fd::Value& reply) = 0;
    // Whether the delegate takes showBuyPageAlertViewWithBuyUrl (it is optional).
    virtual bool respondsToShowBuyPage() const { return false; }
    virtual void showBuyPageAlertViewWithBuyUrl(const JobBuyResumeMdObj& buy, const fd::Value& buyUrl) {}
};

// The dialogue of one resume download, started by one tap: asks the server whether the resume
// can be downloaded, lets the user confirm, downloads, hands over to the verification dialog
// when the server wants a code, to the purchase page when the quota is used up, and reports
// the phone number. An invisible view on the starting screen, which keeps it. Main thread.
class JobResumeDownloadView : public ui::View,
                              public JobResumeDownloadProxyDelegate,
                              public JobResumeAuthcodeDelegate {
public:
    std::string typeName() const override { return "JobResumeDownloadView"; }
    static std::shared_ptr<JobResumeDownloadView> initWithResumeId(std::optional<std::string> resumeId);

    std::optional<std::string> resumeId;
    std::optional<std::string> downType;
    std::weak_ptr<JobResumeDownloadDelegate> delegate;
    std::weak_ptr<JobResumeAuthcodeView> resumeAuthcodeView;
    int fromType = 0;
    fd::Value clickCellIndex;
    std::shared_ptr<JobResumeDownloadProxy> downloadProxy;

    // Starts the dialogue from the screen.
    void setCurrentControll(const std::shared_ptr<IMBaseViewController>& screen);
    std::shared_ptr<IMBaseViewController> currentControll() const { return currentControll_.lock(); }
    // The nearest view controller up the responder chain from the superview.
    ui::ViewController* viewController();

    void resumeDownloadSuccess(const fd::Value& reply) override;
    void resumeDownloadFail(const std::string& text) override;
    void resumeDownloadCmdSuccess(const fd::Value& reply) override;
    void resumeDownloadCmdFail(const std::string& text) override;
    void resumeAuthcodeConfirmPressedWithModel(const std::shared_ptr<JobResumeDownloadModel>& model) override;

    // Dials "tel://" with the number's dialling characters; nothing when none is left.
    static bool dial(const std::string& number);

private:
    std::shared_ptr<JobResumeDownloadView> self();
    static fd::Value userType();
    void dismissAuthcodeView();
    std::weak_ptr<IMBaseViewController> currentControll_;
};
