#pragma once

#include "resumes/detail/JobResumeDetailProxy.h"
#include "storage/models/JobResumeModel.h"

#include "foundation/Value.h"
#include "ui/WebView.h"
#include "widgets/IMBaseViewController.h"

#include <cstdint>
#include <memory>
#include <vector>

class IMWebView;
class JobBaseResumeControlView;
class JobBuyResumeMdObj;

// What the resume detail screen and its bars tell the list that opened it.
class JobResumeDetailDelegate {
public:
    virtual ~JobResumeDetailDelegate() = default;
    virtual void jobResumeReadStateChange(const std::shared_ptr<JobResumeModel>& resume) {}
    virtual void jobResumeDelete(const std::shared_ptr<JobResumeModel>& resume) {}
    virtual void jobResumeHasPhone(const std::shared_ptr<JobResumeModel>& resume) {}
    virtual void JobInvitedWithResumes(const std::vector<std::shared_ptr<JobResumeModel>>& resumes) {}
};

// One job seeker's resume: its web page and, below it, the control bar of the place it was
// opened from (type 0 talent, 1 job list, 2 other lists, 3 grab, 6 picture chat; 4, 5 and any
// other none), or the phone bar once the phone number is known. Marks the resume read, notes a
// delivered resume as seen, deletes a resume of types 1 to 3 and opens the purchase page.
// The resume stays the opener's object: every change made here is the opener's too.
class JobResumeDetailViewController : public IMBaseViewController,
                                      public JobResumeDetailProxyDelegate,
                                      public ui::WebViewDelegate {
public:
    static std::shared_ptr<JobResumeDetailViewController> initViewControllerWithType(std::shared_ptr<JobResumeModel> resume,
                                                                                     int64_t type);
    ~JobResumeDetailViewController() override;
    std::string typeName() const override { return "JobResumeDetailViewController"; }

    void initDataWithType(std::shared_ptr<JobResumeModel> resume, int64_t type);
    void viewDidLoad() override;

    // Stored and handed on to the current bar.
    void setReportFromType(int64_t type);
    void setFromType(int64_t type);

    // Puts the phone bar in place of the current bar; NO when the phone is not known.
    bool showResumeDetailOfPhone();
    // Pushes the purchase page of the address (the purchase data is not used).
    void showBuyPageAlertViewWithBuyUrl(const JobBuyResumeMdObj& buy, const fd::Value& buyUrl);
    void deleteClickHander();
    void requestRetryWithUserData(const fd::Value& userData) override;

    void reqResumeReadStatesSuccess(const std::string& message) override;
    void reqResumeReadStatesFail(const std::string& message) override;
    void reqResumeDeleteSuccess(const std::string& message) override;
    void reqResumeDeleteFail(const std::string& message) override;

    void webViewDidStartLoad(ui::WebView& web) override;
    void webViewDidFinishLoad(ui::WebView& web) override;
    void didFailLoadWithError(ui::WebView& web, int code, const std::string& message) override;

    std::shared_ptr<JobResumeModel> resumeInfo;
    std::shared_ptr<JobResumeModel>& resume = resumeInfo;  // the name earlier callers use
    std::shared_ptr<IMWebView> resumeDetailWebView;
    std::shared_ptr<JobBaseResumeControlView> resumeControlView;
    std::shared_ptr<JobResumeDetailProxy> resumeDetailProxy;
    std::weak_ptr<JobResumeDetailDelegate> delegate;
    int64_t type = 0;
    int64_t fromType = 0;
    int64_t reportFromType = 0;

private:
    std::shared_ptr<JobResumeDetailViewController> self();
    void loadResumePage();
    bool phoneBarAtOpening_ = false;
};
