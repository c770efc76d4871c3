/*
 * Shows a resume's phone number beside three buttons: call, text message and online chat. The
 * initializer places everything from the current frame width, and makeButton() ties each button to
 * its handler. Calling and texting both take their number from dialledNumber() and stop with a
 * hint when it is empty, while chat depends on canChat() instead. The message composer reports
 * back to this bar, which then has it dismissed.
 */
#include "recruiting/resumes/bars/JobPhoneNumberControlView.h"

#include "recruiting/chat/JobChatMgr.h"
#include "recruiting/resumes/bars/JobResumeDetailOnlineChat.h"

#include "base/net/phone/IMUtilityPhone.h"
#include "base/net/phone/JobUtility.h"
#include "base/net/report/JobReport.h"
#include "base/screen/ColorAdditions.h"
#include "base/screen/FontAdditions.h"
#include "foundation/Bundle.h"
#include "foundation/Value.h"
#include "ui/Button.h"
#include "ui/Label.h"
#include "widgets/IMBaseViewController.h"
#include "widgets/IMUIUtility.h"

namespace {
std::string text(const std::string& key) { return fd::Bundle::main().localizedString(key); }
constexpr double kButtonWidth = 50;
}  // namespace

// The composer is shared and may outlive the bar, so its link back to the bar is cleared here.
JobPhoneNumberControlView::~JobPhoneNumberControlView() {
    if (messageViewController) messageViewController->messageComposeDelegate.reset();
}

// Builds one 50-wide column at x, with the button at y 3 to 33 and its caption at 33 to 47. Both
// take their text from the same key, so the accessibility label matches the visible caption. Only
// the button is returned; the caption is held by the view tree.
std::shared_ptr<ui::Button> JobPhoneNumberControlView::makeButton(double x, const char* image, const std::string& key,
                                                                   void (JobPhoneNumberControlView::*action)()) {
    auto button = ui::Button::withType(ui::ButtonType::Custom);
    button->setFrame(ui::Rect(x, 3, kButtonWidth, 30));
    // When the image is missing the button still works and keeps its label and caption.
    if (auto picture = ui::Image::named(image))
        button->setImage(IMUIUtility::scaleImageToSizeSize(*picture, ui::Size{28, 28}));
    button->setAccessibilityLabel(text(key));
    // shared_from_this() needs the bar to be owned by a shared_ptr already, so this cannot run
    // from a constructor. The weak copy keeps the handler from holding its own parent alive.
    std::weak_ptr<JobPhoneNumberControlView> weak = std::static_pointer_cast<JobPhoneNumberControlView>(shared_from_this());
    button->addTarget(this, [weak, action](ui::Control&) {
        if (auto self = weak.lock()) ((*self).*action)();
    }, ui::TouchUpInside);
    addSubview(button);
    auto caption = ui::make<ui::Label>(ui::Rect(x, 33, kButtonWidth, 14));
    caption->setFont(ui::Font::systemFont(10));
    caption->setTextColor(ColorAdditions::imMidLightGrayColor());
    caption->setTextAlignment(ui::TextAlignment::Center);
    caption->setText(text(key));
    addSubview(caption);
    return button;
}

void JobPhoneNumberControlView::initResumeControlViewWithViewController(
    std::shared_ptr<JobResumeModel> resume, const std::shared_ptr<IMBaseViewController>& screen) {
    // The base goes first because the label below reads resumeInfo, which is not assigned here.
    JobBaseResumeControlView::initResumeControlViewWithViewController(resume, screen);
    const double width = frame().width();
    // The frame must have its width by now. At 320 the label spans 15 to 165 and the buttons start
    // at 165, 215 and 265, leaving 5 free at the right edge.
    phoneLabel = ui::make<ui::Label>(ui::Rect(15, 0, width - 15 - 3 * kButtonWidth - 5, 50));
    phoneLabel->setFont(FontAdditions::im36pxFont());
    phoneLabel->setTextColor(ColorAdditions::imDarkGrayColor());
    phoneLabel->setText(resumeInfo ? resumeInfo->phone.value_or("") : std::string());
    addSubview(phoneLabel);
    callButton = makeButton(width - 3 * kButtonWidth - 5, "job_callphone_normal", "job_resume_detail_phone",
                            &JobPhoneNumberControlView::callButtonHander);
    smsButton = makeButton(width - 2 * kButtonWidth - 5, "share_short_message", "job_resume_detail_sms",
                           &JobPhoneNumberControlView::smsButtonHander);
    chatButton = makeButton(width - kButtonWidth - 5, "im_message_normal", "job_resume_detail_onlinechat",
                            &JobPhoneNumberControlView::chatButtonHander);
}

// Returns an empty string when there is no resume or its phone is not usable text, which the
// callers treat as "no number". Otherwise it keeps the dialable characters and drops the spaces
// among them.
std::string JobPhoneNumberControlView::dialledNumber() const {
    if (!resumeInfo || !JobResumeModel::isUsableText(resumeInfo->phone)) return std::string();
    std::string out;
    for (char c : IMUtilityPhone::dialableCharacters(*resumeInfo->phone))
        if (c != ' ') out.push_back(c);
    return out;
}

void JobPhoneNumberControlView::callButtonHander() {
    // Reported before the number is checked, so taps that end in the hint are counted too.
    JobReport::jobPUReportWithDictionary("tjob_jlxq_dadh_click", fd::Value{{"fromtype", std::to_string(reportFromType())}});
    const std::string number = dialledNumber();
    if (number.empty()) {
        IMUIUtility::showFailedHintCompletionBlock(text("nophone"), nullptr);
        return;
    }
    JobUtility::makeCallWithView(fd::Value(number), *this);
}

void JobPhoneNumberControlView::smsButtonHander() {
    const std::string number = dialledNumber();
    if (number.empty()) {
        IMUIUtility::showFailedHintCompletionBlock(text("nophone"), nullptr);
        return;
    }
    // Checked after the number, so a resume without one gets the "nophone" hint even on a device
    // that cannot send texts.
    if (!ui::MessageComposeViewController::canSendText()) {
        IMUIUtility::showFailedHintCompletionBlock("无Sim卡或您的设备不支持发送短信", nullptr);
        return;
    }
    auto screen = viewController.lock();
    if (!screen) return;
    // Each tap makes a new composer with the current number. The member keeps it reachable for the
    // destructor.
    messageViewController = std::make_shared<ui::MessageComposeViewController>();
    messageViewController->messageComposeDelegate =
        std::static_pointer_cast<JobPhoneNumberControlView>(shared_from_this());
    messageViewController->recipients = {number};
    screen->presentViewController(messageViewController, true);
}

void JobPhoneNumberControlView::messageComposeViewControllerDidFinishWithResult(ui::MessageComposeViewController& controller,
                                                                                ui::MessageComposeResult) {
    // The result is not looked at: sent, cancelled and failed all close the composer. With no
    // presenter left there is nothing to dismiss.
    if (auto* presenter = controller.presentingViewController()) presenter->dismissViewController(true);
}

void JobPhoneNumberControlView::chatButtonHander() {
    if (!resumeInfo || !JobResumeDetailOnlineChat::canChat(*resumeInfo)) {
        IMUIUtility::showFailedHintCompletionBlock(text("job_resume_detail_onlinechat_nouid"), nullptr);
        return;
    }
    auto screen = viewController.lock();
    if (!screen) return;
    screen->hidesBottomBarWhenPushed = true;
    // Held in a member so that the chat manager lives on after this method returns; the next tap
    // replaces it.
    jobChat = JobChatMgr::create();
    jobChat->showChatViewWithDataWithResume(*screen, JobResumeDetailOnlineChat::chatParameters(*resumeInfo, fromType()),
                                            resumeInfo);
}
