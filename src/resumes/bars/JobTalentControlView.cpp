/*
 * Invites the job seeker through a preference request and swaps the left half of the bar from the
 * invite button to online chat. The right half stays the look-up-phone bar. A tap shows the
 * loading sign and sends the request; the proxy answers through one of the two result methods, and
 * both hide the sign. The resume's ispush value decides which left half shows at the start, and a
 * successful answer sets it to 1.
 */
#include "resumes/bars/JobTalentControlView.h"

#include "resumes/JobResumeDetailViewController.h"
#include "resumes/bars/JobResumeDetailLookUpPhone.h"
#include "resumes/bars/JobResumeDetailOnlineChat.h"

#include "base/screen/ColorAdditions.h"
#include "base/screen/FontAdditions.h"
#include "foundation/Bundle.h"
#include "foundation/Log.h"
#include "ui/Button.h"
#include "widgets/IMUIUtility.h"
#include "hub/support/RecruitingBasics.h"

void JobTalentControlView::initResumeControlViewWithViewController(std::shared_ptr<JobResumeModel> resume,
                                                                   const std::shared_ptr<IMBaseViewController>& screen) {
    JobBaseResumeControlView::initResumeControlViewWithViewController(resume, screen);
    const double half = frame().width() / 2;
    invitationButton = ui::Button::withType(ui::ButtonType::Custom);
    invitationButton->setFrame(ui::Rect(0, 0, half, 50));
    invitationButton->setTitle(recruiting::localized("job_resume_detail_invitation"));
    invitationButton->titleLabel().setFont(FontAdditions::imBigFont());
    invitationButton->setTitleColor(ColorAdditions::imQvOrangeColor());
    invitationButton->setTitleColor(ColorAdditions::imMidLightGrayColor(), ui::StateHighlighted);
    std::weak_ptr<JobTalentControlView> weak = std::static_pointer_cast<JobTalentControlView>(shared_from_this());
    invitationButton->addTarget(this, [weak](ui::Control&) {
        if (auto self = weak.lock()) self->invitationButtonHander();
    }, ui::TouchUpInside);
    addSubview(invitationButton);

    // The halves are centred across their half, at y 15.
    onlineChatView = initResumeControlView<JobResumeDetailOnlineChat>(resumeInfo, screen);
    const ui::Rect chat = onlineChatView->frame();
    // The half bars come with their own size, so they are placed after creation. In a bar 375 wide
    // half is 187.5; a chat view 100 wide starts at 43.75, and a look-up view of that width at
    // 231.25.
    onlineChatView->setFrame(ui::Rect((half - chat.width()) / 2, 15, chat.width(), chat.height()));
    addSubview(onlineChatView);
    lookupPhoneView = initResumeControlView<JobResumeDetailLookUpPhone>(resumeInfo, screen);
    const ui::Rect look = lookupPhoneView->frame();
    lookupPhoneView->setFrame(ui::Rect(half + (half - look.width()) / 2, 15, look.width(), look.height()));
    addSubview(lookupPhoneView);

    // The delegate is set during init, so it is ready before a tap can send a request.
    preferProxy = JobPreferProxy::create();
    preferProxy->delegate = std::static_pointer_cast<JobTalentControlView>(shared_from_this());

    // Starting a quarter point left of the middle centres the half-point line on it.
    auto middle = ui::make<ui::View>(ui::Rect(half - 0.25, 12, 0.5, 25));
    middle->setBackgroundColor(ColorAdditions::imSepLineColor());
    addSubview(middle);
    // Needs both left-half views to exist, so it follows their creation. A missing ispush counts
    // as 0, not invited.
    showInvited(resumeInfo && resumeInfo->ispush.value_or(0) != 0);
}

void JobTalentControlView::setReportFromType(int64_t type) {
    JobBaseResumeControlView::setReportFromType(type);
    if (onlineChatView) onlineChatView->setReportFromType(type);
    if (lookupPhoneView) lookupPhoneView->setReportFromType(type);
}

// The two views share the left half, so exactly one of them is visible.
void JobTalentControlView::showInvited(bool invited) {
    invitationButton->setHidden(invited);
    onlineChatView->setHidden(!invited);
}

void JobTalentControlView::invitationButtonHander() {
    // Leaves before the loading sign appears; without a request no answer would come to hide it.
    if (!resumeInfo) return;
    IMUIUtility::showLoading(recruiting::localized("Loading"));
    preferProxy->reqPreferResultWithUids(resumeInfo->uid);
}

void JobTalentControlView::reqPreferResultSuccess(const std::vector<std::shared_ptr<JobResumeModel>>& resumes) {
    IMUIUtility::hideLoading();
    auto screen = std::dynamic_pointer_cast<JobResumeDetailViewController>(viewController.lock());
    // The delegate hears of the invitation before the code below changes ispush and sortid on this
    // bar's resume.
    if (screen)
        if (auto d = screen->delegate.lock()) d->JobInvitedWithResumes(resumes);
    showInvited(true);
    if (resumeInfo) {
        resumeInfo->ispush = 1;
        // The sort id is taken over just when the answer holds exactly one resume and it is not
        // null. With none or several it is not clear which entry belongs to this bar, so the old
        // id stays.
        if (resumes.size() == 1 && resumes[0])
            resumeInfo->sortid = resumes[0]->sortid;
        else
            FD_LOG("invited %zu job seekers; the sort id stays", resumes.size());
    }
    IMUIUtility::showOkAlertViewTitleMesageCallback(
        kConfirmButton, "", recruiting::localized("job_resume_detail_invitation_success_message"), nullptr);
}

// The invite button stays visible and ispush is unchanged, so the employer can try again.
void JobTalentControlView::reqPreferResultError() {
    IMUIUtility::hideLoading();
    IMUIUtility::showOkAlertViewTitleMesageCallback(
        kConfirmButton, "", recruiting::localized("job_resume_detail_invitation_fail_message"), nullptr);
}
