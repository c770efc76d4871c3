#pragma once

#include "recruiting/resumes/bars/JobBaseResumeControlView.h"

// Stand-in for the picture chat's resume bar (detail type 6) until picture chat is built: an
// empty bar of the family that keeps the resume and the screen it was made with.
class JobSeePicControlView : public JobBaseResumeControlView {
public:
    std::string typeName() const override { return "JobSeePicControlView"; }
};
