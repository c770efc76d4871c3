#pragma once

#include "recruiting/resumes/bars/JobBaseResumeControlView.h"

// The job list bar of a detail opened from the resume search list (detail type 1).
class JobSearchControlView : public JobBaseResumeControlView {
public:
    std::string typeName() const override { return "JobSearchControlView"; }
    void initResumeControlViewWithViewController(std::shared_ptr<JobResumeModel> resume,
                                                 const std::shared_ptr<IMBaseViewController>& screen) override;
};
