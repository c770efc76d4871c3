#pragma once

#include "foundation/Value.h"
#include "publishing/batch/JobBatchShopViewController.h"
#include "widgets/IMBaseViewController.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class JobPublishModel;
class JobResumeModel;

// Stand-ins for screens of the next issues: each is a base screen with its title that keeps
// what it was opened with; a presented one (the root of the flow it was presented in) has a
// "取消" button that dismisses the flow.
class JobPublishingStandIn : public IMBaseViewController {
public:
    void viewDidLoad() override;
    virtual std::string standInTitle() const = 0;
    // Presented as the root of a flow: "取消" on the left dismisses the flow.
    bool presentedFlowRoot = true;
};

// Invitations: the job seekers invited at once after a publication (pushed).
class JobAlreadyInviteViewController : public JobPublishingStandIn {
public:
    static std::shared_ptr<JobAlreadyInviteViewController> initWithData(
        std::vector<std::shared_ptr<JobResumeModel>> invited);
    std::string typeName() const override { return "JobAlreadyInviteViewController"; }
    std::string standInTitle() const override { return "已邀请的求职者"; }
    std::vector<std::shared_ptr<JobResumeModel>> invited;
    int64_t fromType = 0;
};
