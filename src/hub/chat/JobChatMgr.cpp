/*
 * Opens a conversation screen and fills it in as data arrives. With a resume at hand it looks up
 * the position behind it and shows that as a card; without one it fetches the resume by the
 * contact's uid. Both answers come back through weak callbacks and act on the current chat, which
 * the back button clears. resumeData is what the right button opens.
 */
#include "hub/chat/JobChatMgr.h"

#include "chat/model/IMChatResumeModel.h"
#include "resumes/JobResumeDetailViewController.h"
#include "storage/memory/IMMemMgr.h"
#include "ui/NavigationController.h"
#include "widgets/IMUIUtility.h"

#include <cstdlib>

std::shared_ptr<JobChatResumeProxy> JobChatMgr::resumeProxy() {
    if (!proxy) proxy = JobChatResumeProxy::create();
    return proxy;
}

void JobChatMgr::showChatViewWithDataWithResume(ui::ViewController& caller, const IMChatInputParamModel& params,
                                                std::shared_ptr<JobResumeModel> resume) {
    // Tested before anything is created, so a refused call leaves the current chat and resume as
    // they were.
    if (params.uid_int64() == IMMemMgr::sharedInstance().uid_64()) {
        IMUIUtility::showFailedHintCompletionBlock("聊天对象不能是自己", nullptr);
        return;
    }
    chat = ui::make<IMChatViewController>();
    chat->imChatViewControllerDelegate = shared_from_this();
    chat->setRightBarHidden(true);
    chat->contactObj = std::make_shared<IMChatInputParamModel>(params);
    // The button starts disabled, and updateResumeData enables it once a resume with a usable url
    // is known.
    chat->changeRightButtonClickState(false);
    chat->initRightButtonWithImage("简历", "");
    // The toolkit's tab bar follows the pushed screen's own flag.
    chat->hidesBottomBarWhenPushed = caller.hidesBottomBarWhenPushed;
    if (auto* nav = caller.navigationController()) nav->pushViewController(chat, true);

    std::weak_ptr<JobChatMgr> weak = shared_from_this();
    if (resume) {
        updateResumeData(resume);
        // A missing type counts as 0. For types 0 and 1 no position is looked up, so no card
        // appears.
        if (resume->type.value_or(0) < 2) return;
        std::string id;
        // The flag tells the request which id it gets: 1 for infoid, 2 for resumeid. infoid wins
        // when both are set.
        int flag = 1;
        if (resume->infoid) {
            id = std::to_string(*resume->infoid);
        } else if (resume->resumeid) {
            id = std::to_string(*resume->resumeid);
            flag = 2;
        } else {
            return;
        }
        // An id of 0 means there is nothing to look up. An infoid of 0 ends here even if a
        // resumeid exists, because the choice is already made.
        if (!JobResumeModel::isUsableText(std::optional<std::string>(id)) || id == "0") return;
        resumeProxy()->getJobInfoWithFlagBlock(id, flag, [weak](std::shared_ptr<JobPositionDataModel> job, bool ok) {
            auto self = weak.lock();
            if (self && ok && job) self->updateJobData(job);
        });
        return;
    }
    resumeProxy()->getResumeInfoBlock(params.uid.value_or(""), [weak](std::shared_ptr<JobResumeModel> found, bool ok) {
        auto self = weak.lock();
        if (self && ok && found) self->updateResumeData(found);
    });
}

// Only ever enables the button. A resume without a usable url is still kept, and its type still
// goes into the job card.
void JobChatMgr::updateResumeData(std::shared_ptr<JobResumeModel> resume) {
    resumeData = std::move(resume);
    if (resumeData && JobResumeModel::isUsableText(resumeData->resumeurl) && chat) chat->changeRightButtonClickState(true);
}

void JobChatMgr::updateJobData(const std::shared_ptr<JobPositionDataModel>& job) {
    if (!job || !chat || !chat->msgProxy) return;  // the screen never loaded
    auto card = std::make_shared<IMChatResumeModel>();
    card->jobName = job->jobtitle;
    card->jobUpDate = job->updatetime;
    card->cityStr = job->cityname;
    if (job->jobtype) card->jobType = std::to_string(*job->jobtype);
    // This comes from the resume and not from the position, which is why updateResumeData runs
    // before the position is requested.
    if (resumeData && resumeData->type) card->jobTypeId = std::to_string(*resumeData->type);
    card->jobLife = job->years;
    card->jobSalary = job->sal;
    card->company = job->companyname;
    card->tid = job->jobid;
    card->url = job->joburl;
    chat->getDataSourseWityTypeAndModel(8, card);
}

void JobChatMgr::imChatViewControllerDelegateRightBtnClick() {
    if (!chat) return;
    auto detail = JobResumeDetailViewController::initViewControllerWithType(resumeData, 4);
    detail->setReportFromType(123);
    // Replaces the value copied from the caller when the conversation was opened.
    chat->hidesBottomBarWhenPushed = true;
    detail->hidesBottomBarWhenPushed = true;
    if (auto* nav = chat->navigationController()) nav->pushViewController(detail, true);
}
