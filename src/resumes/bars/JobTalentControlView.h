#pragma once

#include "resumes/bars/JobBaseResumeControlView.h"
#include "resumes/prefer/JobPreferProxy.h"

class JobResumeDetailLookUpPhone;
class JobResumeDetailOnlineChat;
namespace ui {
class Button;
}

// The bar of detail type 0: on the left the invite button, or the online-chat half bar once the
// job seeker was invited; on the right the look-up-phone half bar. Inviting goes through the
// preferred-job-seekers proxy the bar owns, behind the loading view; its answer is an alert.
class JobTalentControlView : public JobBaseResumeControlView, public JobPreferProxyDelegate {
public:
    static constexpr const char* kConfirmButton = "确定";
    std::string typeName() const override { return "JobTalentControlView"; }
    void initResumeControlViewWithViewController(std::shared_ptr<JobResumeModel> resume,
                                                 const std::shared_ptr<IMBaseViewController>& screen) override;
    void setReportFromType(int64_t type) override;

    void invitationButtonHander();
    void reqPreferResultSuccess(const std::vector<std::shared_ptr<JobResumeModel>>& resumes) override;
    void reqPreferResultError() override;

    std::shared_ptr<ui::Button> invitationButton;
    std::shared_ptr<JobResumeDetailOnlineChat> onlineChatView;
    std::shared_ptr<JobResumeDetailLookUpPhone> lookupPhoneView;
    std::shared_ptr<JobPreferProxy> preferProxy;

private:
    void showInvited(bool invited);
};
