#pragma once

#include "chat/model/IMChatInputParamModel.h"
#include "chat/screen/IMChatViewController.h"
#include "hub/chat/JobChatResumeProxy.h"
#include "storage/models/JobPositionDataModel.h"
#include "storage/models/JobResumeModel.h"

#include <memory>

namespace ui {
class ViewController;
}

// Opens a conversation with a job seeker: pushes the conversation screen with a "简历" button,
// fetches the seeker's resume or the position behind it, enables the button when a resume page
// exists and shows the position as a job card. Each caller keeps its own; the screen holds it
// weakly, as its delegate. Main thread.
class JobChatMgr : public IMChatViewControllerDelegate, public std::enable_shared_from_this<JobChatMgr> {
public:
    static std::shared_ptr<JobChatMgr> create() { return std::shared_ptr<JobChatMgr>(new JobChatMgr()); }

    // `caller`'s navigation controller receives the conversation.
    void showChatViewWithDataWithResume(ui::ViewController& caller, const IMChatInputParamModel& params,
                                        std::shared_ptr<JobResumeModel> resume);
    void updateResumeData(std::shared_ptr<JobResumeModel> resume);
    void updateJobData(const std::shared_ptr<JobPositionDataModel>& job);

    void imChatViewControllerDelegateRightBtnClick() override;
    void imChatViewControllerDelegateBackBtnClick() override { chat.reset(); }
    bool respondsToCustomCard() const override { return true; }

    std::shared_ptr<IMChatViewController> chat;
    std::shared_ptr<JobChatResumeProxy> proxy;
    std::shared_ptr<JobResumeModel> resumeData;

private:
    JobChatMgr() = default;
    std::shared_ptr<JobChatResumeProxy> resumeProxy();
};
