#pragma once

#include "widgets/IMBaseViewController.h"
#include "widgets/segment/JobSegmentCustomView.h"

#include <memory>
#include <string>

class JobCandidateListViewController;
class JobDlResumeViewController;
class JobGroupViewController;
class JobPostResumeViewController;

// The manager tab's "求职者" page: a row of segments over the lists of job seekers that concern
// the employer. Members (isvip 1) also see "分组". Each list is made the first time its
// segment is chosen and then kept; choosing it again brings its view to the front.
class JobseekerTabViewController : public IMBaseViewController, public JobSegmentDelegate {
public:
    std::string typeName() const override { return "JobseekerTabViewController"; }

    std::weak_ptr<ui::ViewController> currentViewController;
    void setCurrentViewController(const std::shared_ptr<ui::ViewController>& screen) { currentViewController = screen; }

    void viewDidLoad() override;
    std::shared_ptr<JobSegmentCustomView> jobSegmentView();
    std::shared_ptr<ui::View> backView();
    void jobSegmentSelectIndexTitle(int index, const std::string& title) override;

    std::shared_ptr<JobPostResumeViewController> jobPostResumeVC;
    std::shared_ptr<JobDlResumeViewController> jobDlResumeVC;
    std::shared_ptr<JobGroupViewController> jobGroupVC;
    std::shared_ptr<JobCandidateListViewController> jobCandidateListVC;

private:
    void bringToFront(ui::ViewController& screen);
    std::shared_ptr<JobSegmentCustomView> segmentView_;
    std::shared_ptr<ui::View> backView_;
};
