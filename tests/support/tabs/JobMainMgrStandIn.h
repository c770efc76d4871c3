#pragma once

#include "positions/manager/JobManagerTabEntry.h"
#include "widgets/IMBaseViewController.h"
#include "widgets/segment/JobSegmentCustomView.h"

#include <memory>
#include <string>
#include <vector>

class JobseekerTabViewController;

// The manager tab's root in programs without position management (JobManagerTabEntry): the
// bar's switch "职  位" / "求职者"; the positions side is empty, "求职者" shows the job-seeker tab,
// made once with this screen as the one it pushes through. Records the segments chosen.
class JobMainMgrStandIn : public IMBaseViewController, public JobSegmentDelegate, public JobManagerTabScreen {
public:
    std::string typeName() const override { return "JobMainMgrViewController"; }
    void viewDidLoad() override;
    // 0 "职  位", 1 "求职者".
    void setSelectIndex(int index);
    void setSelectType(int64_t index) override { setSelectIndex(static_cast<int>(index)); }
    void jobSegmentSelectIndexTitle(int index, const std::string& title) override;

    std::shared_ptr<JobSegmentCustomView> segmentView;
    std::shared_ptr<JobseekerTabViewController> jobseekerTab;
    std::vector<int> chosenSegments;
};
