#pragma once

#include "foundation/Value.h"
#include "publishing/manager/JobPublishListProxy.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace ui {
class ViewController;
}
class JobInviteProxy;
class JobNormalPublishViewController;
class JobPublishCellModel;
class JobPublishModel;
class JobPublishTemplateVersion;
class JobResumeModel;

// Every way into publishing a vacancy: the can-publish check and its routing to the normal,
// quick or fast-hire form or the job list pop-up, the batch flow, the template check, the
// normal form's default data, and, after a successful publication, the automatic invitation
// and the success page (JobPublishMgrAfter.cpp). installEntry() puts it behind
// JobPublishEntry for the libraries below. Main thread.
class JobPublishMgr : public JobPublishLimitedDataDelegate, public std::enable_shared_from_this<JobPublishMgr> {
public:
    static constexpr int64_t kLimitedJobTypeId = 574;
    static constexpr int64_t kChooseFastHire = 1;
    static constexpr int64_t kChooseQuick = 2;
    static constexpr const char* kDialogCloseNotification = "im_dialog_close";

    // Made once (building the row template and observing "im_dialog_close").
    static JobPublishMgr& sharePublishManager();
    // Puts the manager behind JobPublishEntry, so the libraries below reach it.
    static void installEntry();

    // The entry-point code, shared with JobPublishEntry.
    int64_t fromType() const;
    void setFromType(int64_t from);

    void loadPublishLimitedData(const std::shared_ptr<ui::ViewController>& controller);
    void showBatchPublishViewController(const std::shared_ptr<ui::ViewController>& controller);
    void publishTemplateVersion();

    // The unsent draft (type 1), else the last publication's defaults (type 0, welfare items
    // joined by ", "), else null; also kept in draftsData.
    fd::Value draftsDataForDefault();
    // A new, not presented normal form for `data`, or for the default data when it is null.
    std::shared_ptr<JobNormalPublishViewController> normalPublishWithData(const fd::Value& data);

    void showNormalPublishViewController();
    void showQuickPublishViewController(const std::shared_ptr<JobPublishModel>& model);
    void showFastHirePublishViewController(const std::shared_ptr<JobPublishModel>& model);
    void showJobListViewControll(int64_t chooseType);
    void showChooseFastHireViewControll(const std::string& message);
    void showChooseFastHireOrQuickJobViewControll();
    void notifyUserKickout();

    void setCompanyPercentFlag(int64_t flag) { companyPercentFlag = flag; }

    void reqPublishLimitedDataSuccessResultMsg(const fd::Value& result, const std::string& message) override;
    void reqPublishLimitedDataFail(const std::string& message) override;

    // ---- after publishing (JobPublishMgrAfter.cpp)
    // jobId as the reply gave it (null when missing: formatted "(null)").
    void showPreferViewController(const fd::Value& jobId);
    void showPublishSucceedView();
    void showPublishSucceedView(const std::string& message);
    std::string getDistanceStr(const std::shared_ptr<JobResumeModel>& candidate);
    void reqPreferListSuccess(const std::vector<std::shared_ptr<JobResumeModel>>& candidates);
    void reqPreferListError(const std::string& message);
    void reqPreferResultSuccess(const std::vector<std::shared_ptr<JobResumeModel>>& candidates);
    void reqPreferResultError();
    void showInvateTalentViewContrller(const std::vector<std::shared_ptr<JobResumeModel>>& invited);
    void showJobManagerViewController();
    void showCompanySettingViewController();

    // ---- state
    std::weak_ptr<ui::ViewController> currentController;
    int64_t companyPercentFlag = 0;
    // The normal form's 12 rows, type i at index i.
    std::vector<std::shared_ptr<JobPublishCellModel>> jobBaseListData;
    std::shared_ptr<JobPublishListProxy> proxy;
    std::vector<std::shared_ptr<JobPublishModel>> jobListData;
    int64_t ordersCount = 0;
    fd::Value draftsData;
    std::shared_ptr<JobInviteProxy> jobInviteProxy;
    std::vector<std::shared_ptr<JobResumeModel>> preferListData;
    std::shared_ptr<JobPublishTemplateVersion> dataTemplateVersion;
    bool isLoading = false;
    bool isPresenting = false;
    std::string jobid;

    // A new run's state (nothing loading or presented, no screen, lists empty, code 0).
    void resetForTesting();

private:
    JobPublishMgr() = default;
    void buildJobBaseListData();
};
