#pragma once

#include "resumes/bars/JobBaseResumeControlView.h"

#include "foundation/ValueFwd.h"

#include <memory>
#include <string>

class JobChatMgr;
class JobInviteProxy;
class JobResumeDetailLookUpPhone;
class JobResumeDetailOnlineChat;
namespace ui {
class Button;
}

// The grab bar of a detail opened from the invite tab's talents (detail type 3): the grab
// button on the left until the talent is grabbed (status 3), then the online-chat half bar;
// the look-up-phone half bar on the right. A successful grab opens the chat with a grab card.
class JobGrabControlView : public JobBaseResumeControlView {
public:
    static constexpr const char* kClosingSentence =
        "2分钟内只有您能联系Ta，抓住这个机会说点什么吧，提高Ta的求职意向，免得被其他招聘方抢走哦";
    static constexpr const char* kFailText = "加载数据失败，请稍后重试";

    std::string typeName() const override { return "JobGrabControlView"; }
    void initResumeControlViewWithViewController(std::shared_ptr<JobResumeModel> resume,
                                                 const std::shared_ptr<IMBaseViewController>& screen) override;
    void setReportFromType(int64_t type) override;

    void grabButtonHander();

    // The grab card's shown name and message for a resume. `resumeForm` tells the card of a
    // resume (or a short name) from the one by distance; `details` joins the usable sex,
    // education and experience with "/".
    struct GrabCard {
        std::string name, message;
        bool resumeForm = true;
        std::string details;
    };
    static GrabCard grabCardTexts(const JobResumeModel& resume);

    std::shared_ptr<ui::Button> grabButton;
    std::shared_ptr<JobResumeDetailOnlineChat> onlineChatView;
    std::shared_ptr<JobResumeDetailLookUpPhone> lookupPhoneView;
    std::shared_ptr<JobChatMgr> jobChat;
    std::shared_ptr<JobInviteProxy> jobInviteProxy;
    std::shared_ptr<ui::View> middleLineView;

private:
    void initView();
    void showGrabbed(bool grabbed);
    void handleGrabReply(const fd::Value& reply, bool success);
    void refuse(int64_t code, const std::string& message);
    void openGrabChat();
};
