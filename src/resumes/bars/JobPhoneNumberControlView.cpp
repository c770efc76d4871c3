/*
 * Lays out a phone number on the left and three equal buttons in the remaining width, then handles
 * their taps. Calling and texting both take their number from dialledNumber(), so they share one
 * test for a missing number, while the label shows the stored text as it is. The web view, the
 * message composer and the chat manager are kept in members, so they outlive the tap that created
 * them. The init method has to run on a bar already owned by a shared_ptr, because the button
 * actions are bound through shared_from_this().
 */
#include "resumes/bars/JobPhoneNumberControlView.h"

#include "hub/chat/JobChatMgr.h"
#include "resumes/bars/JobResumeDetailOnlineChat.h"

#include "net/phone/IMUtilityPhone.h"
#include "net/report/JobReport.h"
#include "base/screen/ColorAdditions.h"
#include "base/screen/FontAdditions.h"
#include "foundation/Bundle.h"
#include "foundation/Value.h"
#include "ui/Button.h"
#include "ui/Label.h"
#include "widgets/IMBaseViewController.h"
#include "widgets/IMUIUtility.h"
#include "widgets/buttons/IMButtons.h"
#include "widgets/web/IMWebView.h"
#include "hub/support/RecruitingBasics.h"

// The composer can outlive this bar while a screen still presents it, so its delegate is cleared
// here.
JobPhoneNumberControlView::~JobPhoneNumberControlView() {
    if (messageViewController) messageViewController->messageComposeDelegate.reset();
}

// The left 138 points belong to the number and its divider, and the buttons share the rest. In a
// bar 375 wide each is (375 - 138) / 3 = 79 wide, placed at 138, 217 and 296.
std::shared_ptr<ui::Button> JobPhoneNumberControlView::makeButton(double x, const char* image, const std::string& key,
                                                                   void (JobPhoneNumberControlView::*action)()) {
    auto button = ui::make<IMImageButton>();
    button->setFrame(ui::Rect(x, 0, (frame().width() - 138) / 3, 50));
    // Without the picture the button still works, with its title alone.
    if (auto picture = ui::Image::named(image)) button->setImage(picture);
    button->setTitle(recruiting::localized(key));
    button->setImgFont(FontAdditions::imSmallFont());
    button->setTitleColor(ColorAdditions::imQvOrangeColor());
    button->setTitleColor(ColorAdditions::imMidLightGrayColor(), ui::StateHighlighted);
    button->setAccessibilityLabel(recruiting::localized(key));
    // The bar holds the button, so a strong capture would make a cycle and neither would be freed.
    std::weak_ptr<JobPhoneNumberControlView> weak = std::static_pointer_cast<JobPhoneNumberControlView>(shared_from_this());
    button->addTarget(this, [weak, action](ui::Control&) {
        if (auto self = weak.lock()) ((*self).*action)();
    }, ui::TouchUpInside);
    addSubview(button);
    return button;
}

void JobPhoneNumberControlView::initResumeControlViewWithViewController(
    std::shared_ptr<JobResumeModel> resume, const std::shared_ptr<IMBaseViewController>& screen) {
    JobBaseResumeControlView::initResumeControlViewWithViewController(resume, screen);
    phoneLabel = ui::make<ui::Label>(ui::Rect(0, 15, 137.5, 20));
    phoneLabel->setTextAlignment(ui::TextAlignment::Center);
    phoneLabel->setFont(FontAdditions::im36pxFont());
    phoneLabel->setTextColor(ColorAdditions::imDarkGrayColor());
    phoneLabel->setText(resumeInfo ? resumeInfo->phone.value_or("") : std::string());
    addSubview(phoneLabel);
    // The line runs from 137.5 to 138, exactly between the label and the first button.
    auto middle = ui::make<ui::View>(ui::Rect(137.5, 12, 0.5, 25));
    middle->setBackgroundColor(ColorAdditions::imSepLineColor());
    addSubview(middle);
    const double width = (frame().width() - 138) / 3;
    callButton = makeButton(138, "job_phone_icon", "job_resume_detail_phone", &JobPhoneNumberControlView::callButtonHander);
    smsButton = makeButton(138 + width, "job_chat_icon", "job_resume_detail_sms", &JobPhoneNumberControlView::smsButtonHander);
    chatButton = makeButton(138 + 2 * width, "job_sms_icon", "job_resume_detail_onlinechat",
                            &JobPhoneNumberControlView::chatButtonHander);
}

// An empty result stands for no resume, unusable phone text, or text without a dialling character;
// callers test just for empty.
std::string JobPhoneNumberControlView::dialledNumber() const {
    if (!resumeInfo || !JobResumeModel::isUsableText(resumeInfo->phone)) return std::string();
    return IMUtilityPhone::dialledNumber(*resumeInfo->phone);
}

void JobPhoneNumberControlView::callButtonHander() {
    JobReport::jobPUReportWithDictionary("tjob_jlxq_dadh_click", fd::Value{{"fromtype", std::to_string(reportFromType())}});
    // The old web view goes before the number is checked, so a failed call leaves none behind
    // either.
    if (callWebview && callWebview->superview() == this) callWebview->removeFromSuperview();
    const std::string number = dialledNumber();
    if (number.empty()) {
        IMUIUtility::showOkAlertViewTitleMesageCallback(recruiting::localized("knowYes"), "",
                                                        recruiting::localized("nophone"), nullptr);
        return;
    }
    // Loading a tel: address hands the number to the system's dialler; the view is hidden because
    // it has nothing to show.
    callWebview = IMWebView::init();
    callWebview->setHidden(true);
    addSubview(callWebview);
    callWebview->loadRequest("tel:" + number);
}

void JobPhoneNumberControlView::smsButtonHander() {
    auto tell = [](const char* key) {
        IMUIUtility::showOkAlertViewTitleMesageCallback(recruiting::localized("knowYes"), "",
                                                        recruiting::localized(key), nullptr);
    };
    // Checked before the number, so a device that cannot text gets "nomessage" even when the
    // number is missing too.
    if (!ui::MessageComposeViewController::canSendText()) {
        tell("nomessage");
        return;
    }
    const std::string number = dialledNumber();
    if (number.empty()) {
        tell("nophone");
        return;
    }
    auto screen = viewController.lock();
    if (!screen) return;
    messageViewController = std::make_shared<ui::MessageComposeViewController>();
    // Set before presenting, since the composer does not close itself: the callback below has to
    // dismiss it.
    messageViewController->messageComposeDelegate =
        std::static_pointer_cast<JobPhoneNumberControlView>(shared_from_this());
    messageViewController->recipients = {number};
    screen->presentViewController(messageViewController, true);
}

// The result is not looked at: sent, cancelled and failed messages all close the composer in the
// same way.
void JobPhoneNumberControlView::messageComposeViewControllerDidFinishWithResult(ui::MessageComposeViewController& controller,
                                                                                ui::MessageComposeResult) {
    if (auto* presenter = controller.presentingViewController()) presenter->dismissViewController(false);
}

void JobPhoneNumberControlView::chatButtonHander() {
    // A job seeker who cannot be reached gets no hint here, unlike in the online-chat half bar.
    if (!resumeInfo || !JobResumeDetailOnlineChat::canChat(*resumeInfo)) return;
    auto screen = viewController.lock();
    if (!screen) return;
    // Has to be set before the chat is pushed, because the flag is read at the push.
    screen->hidesBottomBarWhenPushed = true;
    jobChat = JobChatMgr::create();
    jobChat->showChatViewWithDataWithResume(*screen, JobResumeDetailOnlineChat::chatParameters(*resumeInfo, fromType()),
                                            resumeInfo);
}
