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

// Position management: the list of the account's positions; counts its reloads.
class JobPositionMgrViewController : public JobPublishingStandIn {
public:
    JobPositionMgrViewController() { presentedFlowRoot = false; }
    std::string typeName() const override { return "JobPositionMgrViewController"; }
    std::string standInTitle() const override { return "职位管理"; }
    void refreshTableView() { ++refreshCount; }
    int refreshCount = 0;
};
