#pragma once

#include "resumes/bars/JobBaseResumeControlView.h"

class JobResumeDetailLookUpPhone;

// The bar of a detail opened from the other resume lists (detail type 2): the look-up-phone
// half bar, centred.
class JobOtherControlView : public JobBaseResumeControlView {
public:
    std::string typeName() const override { return "JobOtherControlView"; }
    void initResumeControlViewWithViewController(std::shared_ptr<JobResumeModel> resume,
                                                 const std::shared_ptr<IMBaseViewController>& screen) override;
    void setReportFromType(int64_t type) override;

    std::shared_ptr<JobResumeDetailLookUpPhone> lookupPhoneView;
};
