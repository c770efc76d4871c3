#pragma once

#include "resumes/JobBaseResumeCell.h"

#include <memory>
#include <optional>
#include <string>

namespace ui {
class Button;
}

class JobCommonResumeCellDelegate {
public:
    virtual ~JobCommonResumeCellDelegate() = default;
    // Whether the delegate takes callPhoneActionWithModel.
    virtual bool respondsToCallPhoneActionWithModel() const { return true; }
    virtual void callPhoneActionWithModel(const std::optional<std::string>& phone) = 0;
};

// The resume row of the job-seeker groups and the downloaded resumes: the name, one or two
// lines of facts, a time text and a call button for an open resume.
class JobCommonResumeCell : public JobBaseResumeCell {
public:
    using JobBaseResumeCell::JobBaseResumeCell;
    std::string typeName() const override { return "JobCommonResumeCell"; }

    std::shared_ptr<JobResumeCellDataModel> dataModel;
    std::weak_ptr<JobCommonResumeCellDelegate> delegate;
    std::shared_ptr<ui::Label> otherLabel;  // the time text
    std::shared_ptr<ui::Button> imgBtn;     // the call button

    void createdChildren() override;
    void makeConstraints() override;
    void setDataModel(std::shared_ptr<JobResumeCellDataModel> data);
    void callPhone();

protected:
    void layoutChildren() override;
};
