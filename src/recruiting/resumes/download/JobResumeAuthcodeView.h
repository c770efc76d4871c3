#pragma once

#include "recruiting/resumes/download/JobResumeDownloadModel.h"

#include "ui/View.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

class JobResumeDownloadProxy;

class JobResumeAuthcodeDelegate {
public:
    virtual ~JobResumeAuthcodeDelegate() = default;
    virtual void resumeAuthcodeConfirmPressedWithModel(const std::shared_ptr<JobResumeDownloadModel>& model) = 0;
};

// Stand-in for the verification-code dialog until resume search brings it: it shows the
// number, asks for the SMS as it opens and records what it is told; confirm() stands for the
// user typing a code and confirming.
class JobResumeAuthcodeView : public ui::View {
public:
    std::string typeName() const override { return "JobResumeAuthcodeView"; }

    static std::shared_ptr<JobResumeAuthcodeView> showFromSuperViewDelegateModel(
        const std::shared_ptr<ui::View>& superview, std::weak_ptr<JobResumeAuthcodeDelegate> delegate,
        std::shared_ptr<JobResumeDownloadModel> model);

    void appearFeedbackErrorMsg(const std::string& text) { errors.push_back(text); }
    void dismiss();
    // A non-empty code goes into the model and to the delegate.
    void confirm(const std::string& code);

    std::weak_ptr<JobResumeAuthcodeDelegate> delegate;
    std::shared_ptr<JobResumeDownloadModel> model;
    std::vector<std::string> errors;
    std::optional<bool> smsSent;  // the SMS request's outcome, once it came
    bool dismissed = false;

private:
    std::shared_ptr<JobResumeDownloadProxy> proxy_;
};
