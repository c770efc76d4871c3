#pragma once

#include "widgets/IMBaseViewController.h"
#include "widgets/segment/JobSegmentCustomView.h"

#include <memory>
#include <string>
#include <vector>

class JobseekerTabViewController;

// Stand-in for the manager tab's root until position management brings it: the bar's switch
// "职  位" / "求职者"; the positions side is empty, "求职者" shows the job-seeker tab, made once
// with this screen as the one it pushes through. Records the segments chosen.
class JobMainMgrViewController : public IMBaseViewController, public JobSegmentDelegate {
public:
    std::string typeName() const override { return "JobMainMgrViewController"; }
    void viewDidLoad() override;
    // 0 "职  位", 1 "求职者".
    void setSelectIndex(int index);
    // What an apply push and the phone-check link do to the manager tab's stack: its top screen,
    // when it is this screen, shows "求职者".
    static void showJobSeekersOnTopOf(ui::ViewController* managerStack);
    void jobSegmentSelectIndexTitle(int index, const std::string& title) override;

    std::shared_ptr<JobSegmentCustomView> segmentView;
    std::shared_ptr<JobseekerTabViewController> jobseekerTab;
    std::vector<int> chosenSegments;
};
