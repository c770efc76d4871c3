#pragma once

#include "resumes/bars/JobInviteResumeBar.h"

#include <string>

// The bar of a resume opened from a picture chat card (detail type 6). Its job choice panel is
// made on the first list and refilled for later ones.
class JobSeePicControlView : public JobInviteResumeBar {
public:
    std::string typeName() const override { return "JobSeePicControlView"; }
    ~JobSeePicControlView() override;

    // Shows the job choice panel for the jobs over the bar's screen (made once, refilled).
    void createdJobListView(const fd::Value& jobs) override;

protected:
    double dividerLeft(double screenWidth) const override { return screenWidth / 2 - 0.25; }
};
