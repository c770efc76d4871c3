/*
 * Turns a tap into a resume download and writes the answer back into the shared resume model. The
 * tap handler makes this bar the download's delegate, and the answer returns through
 * resumeDownloadSuccessBack. That method updates the model first, then has the detail screen
 * switch bars, and last tells the screen's delegate, so both work with the new number.
 */
#include "resumes/bars/JobResumeDetailLookUpPhone.h"

#include "resumes/JobResumeDetailViewController.h"

#include "base/ValueReading.h"
#include "net/report/JobReport.h"
#include "base/screen/ColorAdditions.h"
#include "base/screen/FontAdditions.h"
#include "foundation/Bundle.h"
#include "foundation/Value.h"
#include "ui/Button.h"

void JobResumeDetailLookUpPhone::initResumeControlViewWithViewController(
    std::shared_ptr<JobResumeModel> resume, const std::shared_ptr<IMBaseViewController>& screen) {
    JobBaseResumeControlView::initResumeControlViewWithViewController(std::move(resume), screen);
    initData();
}

// The button takes its size from frame(), so becomeHalfBar has to come before the button is laid
// out.
void JobResumeDetailLookUpPhone::initData() {
    const std::string title = fd::Bundle::main().localizedString("job_resume_detail_lookupphone");
    becomeHalfBar(title);
    lookUpPhoneButton = ui::Button::withType(ui::ButtonType::Custom);
    lookUpPhoneButton->setTitle(title);
    lookUpPhoneButton->titleLabel().setFont(FontAdditions::imBigFont());
    lookUpPhoneButton->setTitleColor(ColorAdditions::imQvOrangeColor());
    lookUpPhoneButton->setTitleColor(ColorAdditions::imMidLightGrayColor(), ui::StateHighlighted);
    lookUpPhoneButton->setFrame(ui::Rect(0, 0, frame().width(), frame().height()));
    std::weak_ptr<JobResumeDetailLookUpPhone> weak =
        std::static_pointer_cast<JobResumeDetailLookUpPhone>(shared_from_this());
    lookUpPhoneButton->addTarget(this, [weak](ui::Control&) {
        if (auto self = weak.lock()) self->lookUpPhoneButtonHander();
    }, ui::TouchUpInside);
    addSubview(lookUpPhoneButton);
}

void JobResumeDetailLookUpPhone::lookUpPhoneButtonHander() {
    JobReport::jobPUReportWithDictionary("tjob_jlxq_chaklxfs_click",
                                         fd::Value{{"fromtype", std::to_string(reportFromType())}});
    auto screen = viewController.lock();
    if (!screen) return;
    // Stays empty when the resume or its id is missing; the download is started all the same.
    std::optional<std::string> rid;
    if (resumeInfo && resumeInfo->resumeid) rid = std::to_string(*resumeInfo->resumeid);
    auto download = JobResumeDownloadView::initWithResumeId(rid);
    download->fromType = 1;
    download->delegate = std::static_pointer_cast<JobResumeDetailLookUpPhone>(shared_from_this());
    // Comes last, so that fromType and the delegate are in place when the download gets its
    // screen.
    download->setCurrentControll(screen);
}

void JobResumeDetailLookUpPhone::resumeDownloadSuccessBack(const fd::Value& reply) {
    // The screen replaces this bar; keep it until the call ends.
    auto keep = shared_from_this();
    if (!resumeInfo) return;
    // A reply that is no object, or has no "phoneNumber", is treated like a null number: the
    // stored phone is cleared.
    fd::Value phone = reply.is_object() && reply.contains("phoneNumber") ? reply.at("phoneNumber") : fd::Value();
    // Text is taken as it is; a number or other non-null value is turned into text first.
    if (phone.is_string()) resumeInfo->phone = phone.get<std::string>();
    else if (phone.is_null()) resumeInfo->phone.reset();
    else resumeInfo->phone = ValueReading::description(phone);
    // Set for every reply that gets here, even one without a number, and before the screen check,
    // so the model is up to date whatever screen holds the bar.
    resumeInfo->isdownload = 1;
    auto screen = std::dynamic_pointer_cast<JobResumeDetailViewController>(viewController.lock());
    if (!screen) return;
    screen->showResumeDetailOfPhone();
    if (auto d = screen->delegate.lock()) d->jobResumeHasPhone(resumeInfo);
}

void JobResumeDetailLookUpPhone::showBuyPageAlertViewWithBuyUrl(const JobBuyResumeMdObj& buy, const fd::Value& buyUrl) {
    if (auto screen = std::dynamic_pointer_cast<JobResumeDetailViewController>(viewController.lock()))
        screen->showBuyPageAlertViewWithBuyUrl(buy, buyUrl);
}
