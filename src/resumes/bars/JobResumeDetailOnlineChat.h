#pragma once

#include "resumes/bars/JobBaseResumeControlView.h"

#include <memory>
#include <string>

class JobChatMgr;
class IMChatInputParamModel;
namespace ui {
class Button;
}

// The online-chat half bar: opens the conversation with the job seeker (with a grab card when
// its fromType is 3, the grab bar's), or hints that the job seeker cannot be reached.
class JobResumeDetailOnlineChat : public JobBaseResumeControlView {
public:
    std::string typeName() const override { return "JobResumeDetailOnlineChat"; }
    void initResumeControlViewWithViewController(std::shared_ptr<JobResumeModel> resume,
                                                 const std::shared_ptr<IMBaseViewController>& screen) override;

    void onlineChatButtonHander();
    // The conversation's parameters for the resume and fromType (also the phone bar's chat).
    static IMChatInputParamModel chatParameters(const JobResumeModel& resume, int64_t fromType);
    // The job seeker's chat id is usable: not empty and not "0".
    static bool canChat(const JobResumeModel& resume);

    std::shared_ptr<ui::Button> onlineChatButton;
    std::shared_ptr<JobChatMgr> jobChat;
};
