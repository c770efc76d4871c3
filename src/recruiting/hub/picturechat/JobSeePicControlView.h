#pragma once

#include "recruiting/resumes/bars/JobBaseResumeControlView.h"
#include "recruiting/resumes/detail/JobResumeDetailProxy.h"

#include "foundation/ValueFwd.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

class JobResumeDetailLookUpPhone;
class JobResumeDetailOnlineChat;
class JobSearchJobListView;
namespace ui {
class Button;
}

// The bar of a resume opened from a picture chat card (detail type 6): the invite button on the
// left (the online-chat half bar once a job was pushed to the job seeker) and the look-up-phone
// half bar on the right. Inviting asks for the employer's jobs that fit, lets the employer choose
// one in the job choice panel (made on the first list, refilled for later ones) and pushes it;
// every push answer posts "RefreshSearchListViewCtr".
class JobSeePicControlView : public JobBaseResumeControlView, public JobResumeDetailProxyDelegate {
public:
    static constexpr const char* kRefreshSearchListNotification = "RefreshSearchListViewCtr";

    std::string typeName() const override { return "JobSeePicControlView"; }
    ~JobSeePicControlView() override;
    void initResumeControlViewWithViewController(std::shared_ptr<JobResumeModel> resume,
                                                 const std::shared_ptr<IMBaseViewController>& screen) override;
    void initView();
    void setReportFromType(int64_t type) override;

    void invitationButtonHander();
    // Shows the job choice panel for the jobs over the bar's screen (made once, refilled).
    void createdJobListView(const fd::Value& jobs);
    void closeJobListView();
    void submitButtonClickHandler();
    // The row confirm sends: -1 until a list with a job arrives.
    int64_t selectedIndex() const;

    void reqGetJobListByResumeResult(const std::shared_ptr<JobResumeDetailPushResumeDataModel>& result) override;
    void reqPushJobByResumeSuccess(const std::shared_ptr<JobResumeDetailPushResumeDataModel>& result) override;
    void reqPushJobByResumeFail(const std::string& message) override;

    std::shared_ptr<ui::Button> invitationButton;
    std::shared_ptr<JobResumeDetailOnlineChat> onlineChatView;
    std::shared_ptr<JobResumeDetailLookUpPhone> lookupPhoneView;
    std::shared_ptr<JobResumeDetailProxy> detailProxy;
    // The dimmed layer with the job panel (its table and rows); none before the first list.
    std::shared_ptr<JobSearchJobListView> jobContentView;

private:
    void pushWithJob(const std::optional<std::string>& jobId);
    void publishSuggestion(const JobResumeDetailPushResumeDataModel& result);
    void succeed(const JobResumeDetailPushResumeDataModel& result);
    void showLeftHalf();
};
