#pragma once

#include "resumes/bars/JobBaseResumeControlView.h"
#include "resumes/download/JobResumeDownloadView.h"

#include <memory>

namespace ui {
class Button;
}

// The look-up-phone half bar: starts the resume download and, once the phone number is known,
// lets the detail screen show the phone bar and tells the screen's delegate.
class JobResumeDetailLookUpPhone : public JobBaseResumeControlView, public JobResumeDownloadDelegate {
public:
    std::string typeName() const override { return "JobResumeDetailLookUpPhone"; }
    void initResumeControlViewWithViewController(std::shared_ptr<JobResumeModel> resume,
                                                 const std::shared_ptr<IMBaseViewController>& screen) override;
    void initData();

    void lookUpPhoneButtonHander();
    void resumeDownloadSuccessBack(const fd::Value& reply) override;
    bool respondsToShowBuyPage() const override { return true; }
    // Handed on only when the bar's screen is a resume detail screen.
    void showBuyPageAlertViewWithBuyUrl(const JobBuyResumeMdObj& buy, const fd::Value& buyUrl) override;

    std::shared_ptr<ui::Button> lookUpPhoneButton;
};
