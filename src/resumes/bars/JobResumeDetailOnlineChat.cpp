/*
 * Builds a one-button half bar that opens a chat, and the parameters describing that chat. A tap
 * is reported first, then canChat decides between a hint and the conversation. chatParameters and
 * canChat are static and use just their arguments, so another bar can open the same conversation
 * without creating this view.
 */
#include "resumes/bars/JobResumeDetailOnlineChat.h"

#include "hub/chat/JobChatMgr.h"
#include "resumes/bars/JobGrabControlView.h"

#include "net/report/JobReport.h"
#include "base/screen/ColorAdditions.h"
#include "base/screen/FontAdditions.h"
#include "foundation/Bundle.h"
#include "foundation/Value.h"
#include "ui/Button.h"
#include "widgets/IMBaseViewController.h"
#include "widgets/IMUIUtility.h"
#include "hub/support/RecruitingBasics.h"

#include <vector>

namespace {
// A string-table format with its "%@" places filled in order.
std::string fill(const std::string& format, const std::vector<std::string>& values) {
    // For "a %@ b %@" and the one value "X" the result is "a X b ": places without a value become
    // empty, and surplus values are dropped. The search runs over the format alone, so a "%@"
    // inside a value is kept as text.
    std::string out;
    size_t at = 0, next = 0, i = 0;
    while ((next = format.find("%@", at)) != std::string::npos) {
        out += format.substr(at, next - at);
        out += i < values.size() ? values[i++] : std::string();
        at = next + 2;
    }
    return out + format.substr(at);
}

// Keeps unusable text out of the chat messages by turning it into an empty string.
std::string usableOrEmpty(const std::optional<std::string>& value) {
    return JobResumeModel::isUsableText(value) ? *value : std::string();
}
}  // namespace

void JobResumeDetailOnlineChat::initResumeControlViewWithViewController(
    std::shared_ptr<JobResumeModel> resume, const std::shared_ptr<IMBaseViewController>& screen) {
    JobBaseResumeControlView::initResumeControlViewWithViewController(std::move(resume), screen);
    const std::string title = recruiting::localized("job_resume_detail_onlinechat");
    becomeHalfBar(title);
    onlineChatButton = ui::Button::withType(ui::ButtonType::Custom);
    onlineChatButton->setTitle(title);
    onlineChatButton->titleLabel().setFont(FontAdditions::imBigFont());
    onlineChatButton->setTitleColor(ColorAdditions::imQvOrangeColor());
    onlineChatButton->setTitleColor(ColorAdditions::imMidLightGrayColor(), ui::StateHighlighted);
    onlineChatButton->setFrame(ui::Rect(0, 0, frame().width(), frame().height()));
    std::weak_ptr<JobResumeDetailOnlineChat> weak =
        std::static_pointer_cast<JobResumeDetailOnlineChat>(shared_from_this());
    onlineChatButton->addTarget(this, [weak](ui::Control&) {
        if (auto self = weak.lock()) self->onlineChatButtonHander();
    }, ui::TouchUpInside);
    addSubview(onlineChatButton);
}

bool JobResumeDetailOnlineChat::canChat(const JobResumeModel& resume) {
    return resume.uid && !resume.uid->empty() && *resume.uid != "0";
}

// Does not check the chat id: callers test canChat first, as the uid is copied even when it is
// missing.
IMChatInputParamModel JobResumeDetailOnlineChat::chatParameters(const JobResumeModel& resume, int64_t fromType) {
    IMChatInputParamModel params;
    params.uid = resume.uid;
    params.account = resume.name;
    if (fromType == 3) {
        // The grab card: the grab bar's choice of form and name, worded by the string table.
        const JobGrabControlView::GrabCard card = JobGrabControlView::grabCardTexts(resume);
        IMChatInputDataObjGrab grab;
        grab.grabNameMsg = fill(recruiting::localized("job_grab_chat_name"), {card.name});
        // The order of the values has to match the places in each format: business, details,
        // position for the resume form; distance, position for the other.
        grab.grabInfoMsg =
            card.resumeForm ? fill(recruiting::localized("job_grab_chat_resumeinfo"),
                                   {usableOrEmpty(resume.business), card.details, usableOrEmpty(resume.applyposition)})
                            : fill(recruiting::localized("job_grab_chat_info"),
                                   {usableOrEmpty(resume.grab_distance), usableOrEmpty(resume.applyposition)});
        // Passed on as stored, possibly unset, while the texts above use an empty string for an
        // unusable position.
        grab.applyposition = resume.applyposition;
        params.source = 7;
        params.dataObj = grab;
    } else {
        params.source = 4;
        // Position and type joined by "{;}": "Cook" with type 2 gives "Cook{;}2", and with both
        // missing "{;}0" remains.
        params.dataObj = usableOrEmpty(resume.applyposition) + "{;}" + std::to_string(resume.type.value_or(0));
    }
    return params;
}

void JobResumeDetailOnlineChat::onlineChatButtonHander() {
    // Reported before the check, so taps on job seekers who cannot be reached count too.
    JobReport::jobPUReportWithDictionary("tjob_jlxq_zaixjt_click",
                                         fd::Value{{"fromtype", std::to_string(reportFromType())}});
    if (!resumeInfo || !canChat(*resumeInfo)) {
        IMUIUtility::showFailedHintCompletionBlock(recruiting::localized("job_resume_detail_onlinechat_nouid"),
                                                   nullptr);
        return;
    }
    auto screen = viewController.lock();
    if (!screen) return;
    screen->hidesBottomBarWhenPushed = true;
    // Held in a member so that the manager lives on after this handler returns.
    jobChat = JobChatMgr::create();
    jobChat->showChatViewWithDataWithResume(*screen, chatParameters(*resumeInfo, fromType()), resumeInfo);
}
