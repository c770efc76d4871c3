#pragma once

#include "resumes/bars/JobBaseResumeControlView.h"

#include "ui/MessageComposeViewController.h"

#include <memory>

class IMWebView;
class JobChatMgr;
namespace ui {
class Button;
class Label;
}

// The bar of a resume whose phone number is known: the number, and picture buttons to call it,
// text it and chat with the job seeker. Only the number's dialling characters are dialled or
// texted; a number with none gets the "nophone" alert. A job seeker without a chat id is not
// chatted with.
class JobPhoneNumberControlView : public JobBaseResumeControlView, public ui::MessageComposeViewControllerDelegate {
public:
    std::string typeName() const override { return "JobPhoneNumberControlView"; }
    ~JobPhoneNumberControlView() override;
    void initResumeControlViewWithViewController(std::shared_ptr<JobResumeModel> resume,
                                                 const std::shared_ptr<IMBaseViewController>& screen) override;

    void callButtonHander();
    void smsButtonHander();
    void chatButtonHander();
    void messageComposeViewControllerDidFinishWithResult(ui::MessageComposeViewController& controller,
                                                         ui::MessageComposeResult result) override;

    std::shared_ptr<ui::Label> phoneLabel;
    std::shared_ptr<ui::Button> callButton, smsButton, chatButton;
    // The hidden web view of the last call; a new call replaces it.
    std::shared_ptr<IMWebView> callWebview;
    std::shared_ptr<JobChatMgr> jobChat;
    std::shared_ptr<ui::MessageComposeViewController> messageViewController;

private:
    // The number's dialling characters without blanks; empty when none is left.
    std::string dialledNumber() const;
    std::shared_ptr<ui::Button> makeButton(double x, const char* image, const std::string& key, void (JobPhoneNumberControlView::*action)());
};
