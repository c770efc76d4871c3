#pragma once

#include "hub/freecall/JobFreePhoneViewController.h"
#include "widgets/IMBaseViewController.h"

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>

namespace ui {
class Button;
}
class IMWebView;
class JobFastRecruitProxy;
class JobResumeModel;

// One fast-hire interview candidate: the resume page, the bottom action by state ("约来聊聊"
// opens the interview invitation form; a booked candidate "已约，联系求职者" the free call)
// and, while booked, the no-show report "面试者未到". Back returns to the nearest candidate list.
class JobCandidateDetailViewController : public IMBaseViewController, public JobFreePhoneDelegate {
public:
    using InviteFormMaker = std::function<std::shared_ptr<ui::ViewController>(std::shared_ptr<JobResumeModel>)>;
    static constexpr const char* kTitle = "候选人详情页";
    static constexpr const char* kAgentMark = " tesseljob ";
    static constexpr double kButtonHeight = 44;

    static std::shared_ptr<JobCandidateDetailViewController> initWithModel(std::shared_ptr<JobResumeModel> model);
    std::string typeName() const override { return "JobCandidateDetailViewController"; }

    // The interview invitation form, set by the library that builds it.
    static InviteFormMaker& inviteFormMaker();

    std::shared_ptr<JobResumeModel> itemModel;
    std::optional<std::string> titleStr;
    std::shared_ptr<JobFastRecruitProxy> jobFastRecruitProxy;

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    // The right button and the bottom button for the record's state.
    void buttonText();
    std::shared_ptr<ui::Button> itemButton();
    std::shared_ptr<IMWebView> mWebView();
    // Only http(s) pages load.
    static bool loadsPage(const std::string& address);
    // The page's headers: the ticket and device cookies for a service ticket host, else none.
    static std::map<std::string, std::string> pageHeaders(const std::string& address);

    void noInterview();
    void invite();
    void toPhone();
    void backAction() override;
    void cancelFreePhoneWithRequestIdCallId(const std::optional<std::string>& requestId,
                                            const std::optional<std::string>& callId) override;

private:
    std::shared_ptr<JobCandidateDetailViewController> self();
    std::shared_ptr<ui::Button> itemButton_;
    std::shared_ptr<IMWebView> webView_;
};
