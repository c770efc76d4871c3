#pragma once

#include "recruiting/resumes/bars/JobBaseResumeControlView.h"
#include "recruiting/resumes/detail/JobResumeDetailProxy.h"

#include <cstdint>
#include <memory>
#include <string>

class JobResumeDetailLookUpPhone;
class JobResumeDetailOnlineChat;
class JobSearchJobListView;
namespace ui {
class Button;
}

// The job list bar of a detail opened from the resume search list (detail type 1): the invite
// button (the online-chat half bar once a job was pushed to the job seeker) and the
// look-up-phone half bar. Inviting asks the server for the employer's jobs that suit the resume,
// lets the employer choose one in the job choice panel and pushes it; every push answer posts
// "RefreshSearchListViewCtr".
class JobSearchControlView : public JobBaseResumeControlView, public JobResumeDetailProxyDelegate {
public:
    static constexpr const char* kRefreshSearchListNotification = "RefreshSearchListViewCtr";

    std::string typeName() const override { return "JobSearchControlView"; }
    void initResumeControlViewWithViewController(std::shared_ptr<JobResumeModel> resume,
                                                 const std::shared_ptr<IMBaseViewController>& screen) override;
    void initView();
    void setReportFromType(int64_t type) override;

    void invitationButtonHander();
    // Opens the job choice panel for the jobs, over the bar's screen.
    void createdJobListView(const fd::Value& jobs);
    void closeJobListView();
    void submitButtonClickHandler();
    // The row confirm sends: -1 until a list with a job arrives.
    int64_t selectedIndex() const;

    void reqGetJobListByResumeResult(const std::shared_ptr<JobResumeDetailPushResumeDataModel>& result) override;
    void reqPushJobByResumeSuccess(const std::shared_ptr<JobResumeDetailPushResumeDataModel>& result) override;
    void reqPushJobByResumeFail(const std::string& message) override;

    void pushJobByResumeSuccss();
    void pushSucceedListViewWithResumeData(const JobResumeDetailPushResumeDataModel& result);
    void publishAlertClickHandlerWithMessageWithYesTextWithNoTest(const std::string& title, const std::string& message,
                                                                 const std::string& yes, const std::string& no);

    std::shared_ptr<ui::Button> invitationButton;
    std::shared_ptr<JobResumeDetailOnlineChat> onlineChatView;
    std::shared_ptr<JobResumeDetailLookUpPhone> lookupPhoneView;
    std::shared_ptr<JobResumeDetailProxy> detailProxy;
    // The dimmed layer with the job choice panel; none until the panel is first opened.
    std::shared_ptr<JobSearchJobListView> jobContentView;

private:
    void pushWithJob(const std::optional<std::string>& jobId);
    void publishSuggestion(const JobResumeDetailPushResumeDataModel& result);
    void showLeftHalf();
};
