#pragma once

#include "resumes/bars/JobInviteResumeBar.h"

#include <string>

// The job list bar of a detail opened from the resume search list (detail type 1). Its job
// choice panel is built anew for every list.
class JobSearchControlView : public JobInviteResumeBar {
public:
    std::string typeName() const override { return "JobSearchControlView"; }

    // Opens the job choice panel for the jobs, over the bar's screen.
    void createdJobListView(const fd::Value& jobs) override;

    void pushJobByResumeSuccss();
    void pushSucceedListViewWithResumeData(const JobResumeDetailPushResumeDataModel& result);
    void publishAlertClickHandlerWithMessageWithYesTextWithNoTest(const std::string& title, const std::string& message,
                                                                 const std::string& yes, const std::string& no);

protected:
    double dividerLeft(double screenWidth) const override { return screenWidth / 2; }
    void jobsArrived(const fd::Value& jobs) override;
};
