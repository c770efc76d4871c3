#pragma once

#include "storage/tables/job/JobDBAssistantProxy.h"
#include "widgets/IMBaseViewController.h"

#include <memory>

// Stand-in for job posting's small-job page until that feature lands: a titled base screen
// that keeps the notice it was opened with.
class JobSmallJobWebViewController : public IMBaseViewController {
public:
    JobSmallJobWebViewController() { setTitle("微招聘"); }
    std::string typeName() const override { return "JobSmallJobWebViewController"; }
    std::shared_ptr<JobDBAssistantModel> dbModel;
};
