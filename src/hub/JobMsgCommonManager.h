#pragma once

#include "hub/JobMsgBaseManager.h"

#include <cstdint>
#include <memory>

class IMBaseViewController;
class JobMsgCompanyView;
class JobMsgProxy;
class JobPubJobInfoProxy;

// The message tab's start-up work that belongs to no kind: the message parameters and the
// company-profile prompt, the latest published vacancy kept as the publishing draft, and on
// the first starts batch publishing or the company type, else a due operation pop-up.
// Started by the hub before its kinds, never registered as one; it outlives the hub's clear.
// Main thread: the start-up steps run on the main queue after initData returns, because the
// connection, the HTTP client and the user state belong to the main thread.
class JobMsgCommonManager : public JobMsgBaseManager {
public:
    // showType
    static constexpr int64_t kShown = -2;
    static constexpr int64_t kNone = -1;
    static constexpr int64_t kBatchPublish = 0;
    static constexpr int64_t kCompanyType = 1;
    static constexpr int64_t kOperationWindow = 2;

    std::string className() const override { return "JobMsgCommonManager"; }

    void initData() override;
    // Shows this start's first-run screen once (and ends the hub's loading view).
    void reloadData() override;

    void hasJob();
    bool showBatchViewController();
    void loadLastPublishData();
    void reportFirstInit();

    std::shared_ptr<JobMsgCompanyView> jobMsgCompanyView();
    void goLook();
    // The screen prompts are shown on; when none is kept, the hub's tab screen (kept weakly).
    std::shared_ptr<IMBaseViewController> currentVC();
    void setCurrentVC(const std::shared_ptr<IMBaseViewController>& screen) { currentVC_ = screen; }
    // While the company bar shows over the message list, the list's last rows end above it.
    void keepListFootClear(bool barShown);

    std::shared_ptr<JobMsgProxy> jobMsgProxy();
    std::shared_ptr<JobPubJobInfoProxy> jobInfoProxy();

    bool isComplete = false;
    int64_t showType = kShown;

private:
    void runStart();

    std::shared_ptr<JobMsgProxy> jobMsgProxy_;
    std::shared_ptr<JobPubJobInfoProxy> jobInfoProxy_;
    std::shared_ptr<JobMsgCompanyView> companyView_;
    std::weak_ptr<IMBaseViewController> currentVC_;
};
