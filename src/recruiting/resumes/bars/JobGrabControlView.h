#pragma once

#include "recruiting/resumes/bars/JobBaseResumeControlView.h"

// The grab bar of a detail opened from the invite tab's talents (detail type 3).
class JobGrabControlView : public JobBaseResumeControlView {
public:
    std::string typeName() const override { return "JobGrabControlView"; }
    void initResumeControlViewWithViewController(std::shared_ptr<JobResumeModel> resume,
                                                 const std::shared_ptr<IMBaseViewController>& screen) override;
};
