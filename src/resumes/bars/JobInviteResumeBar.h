#pragma once

#include "resumes/bars/JobBaseResumeControlView.h"
#include "resumes/detail/JobResumeDetailProxy.h"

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

// The invite bar of a resume detail: the invite button on the left (the online-chat half bar
// once a job was pushed to the job seeker) and the look-up-phone half bar on the right. Inviting
// asks for the employer's jobs that fit, lets the employer choose one in the job choice panel and
// pushes it; every push answer posts "RefreshSearchListViewCtr". The bars built on it decide how
// the panel is kept between lists and where the divider stands.
class JobInviteResumeBar : public JobBaseResumeControlView, public JobResumeDetailProxyDelegate {
public:
    static constexpr const char* kRefreshSearchListNotification = "RefreshSearchListViewCtr";

    void initResumeControlViewWithViewController(std::shared_ptr<JobResumeModel> resume,
                                                 const std::shared_ptr<IMBaseViewController>& screen) override;
    void initView();
    void setReportFromType(int64_t type) override;

    void invitationButtonHander();
    // Shows the job choice panel for the jobs over the bar's screen.
    virtual void createdJobListView(const fd::Value& jobs) = 0;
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
    // The dimmed layer with the job choice panel; none before the first list.
    std::shared_ptr<JobSearchJobListView> jobContentView;

protected:
    // The divider's left edge in a bar as wide as the screen.
    virtual double dividerLeft(double screenWidth) const = 0;
    // A list of jobs came for the panel.
    virtual void jobsArrived(const fd::Value& jobs) { createdJobListView(jobs); }

    // A panel whose confirm pushes the chosen job and whose publish button opens publishing.
    std::shared_ptr<JobSearchJobListView> makeJobPanel(int64_t selectedIndex, bool shadow);
    // Fills the panel with the jobs and shows it over the bar's screen.
    void showJobPanel(const fd::Value& jobs);

    void pushWithJob(const std::optional<std::string>& jobId);
    void publishSuggestion(const JobResumeDetailPushResumeDataModel& result);
    // The resume counts as pushed: the online-chat half shows.
    void markPushed();
    void showSucceedScreen(const JobResumeDetailPushResumeDataModel& result);
    void showLeftHalf();
};
