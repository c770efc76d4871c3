#pragma once

#include "resumes/JobBaseResumeCell.h"

#include <memory>
#include <string>

namespace ui {
class Button;
}

class JobNormalResumeCellDelegate {
public:
    virtual ~JobNormalResumeCellDelegate() = default;
    // Whether the delegate takes callPhoneActionWithPhoneNum (it is optional).
    virtual bool respondsToCallPhone() const { return false; }
    virtual void callPhoneActionWithPhoneNum(const std::optional<std::string>& phone) {}
};

// The row of the delivered-resume lists: name with the delivery tag, summary, applied position,
// delivery date and a call button.
class JobNormalResumeCell : public JobBaseResumeCell {
public:
    using JobBaseResumeCell::JobBaseResumeCell;
    std::string typeName() const override { return "JobNormalResumeCell"; }

    std::weak_ptr<JobNormalResumeCellDelegate> delegate;
    std::shared_ptr<ui::Label> subtitleLabel, otherLabel;
    std::shared_ptr<ui::Button> callButton;
    std::shared_ptr<JobResumeCellDataModel> dataModel;

    void createdChildren() override;
    void makeConstraints() override;
    void initDataWithIndex(std::shared_ptr<JobResumeCellDataModel> data, int64_t index);
    void callPhone();

protected:
    void layoutChildren() override;
};
