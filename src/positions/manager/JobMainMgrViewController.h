#pragma once

#include "foundation/Observable.h"
#include "positions/list/JobOptimizeDelegate.h"
#include "positions/optimize/JobOptimizedItemsProxy.h"
#include "positions/optimize/complete/JobControllerIdentity.h"
#include "positions/optimize/views/JobBaseOptimizeView.h"
#include "positions/manager/JobManagerTabEntry.h"
#include "widgets/refresh/IMBasePullToRefreshViewController.h"
#include "widgets/segment/JobSegmentCustomView.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace fd { class Timer; }
namespace ui {
class TableView;
}
class JobOptimizeGlobalDataModel;
class JobOptimizeView;
class JobPositionMgrViewController;
class JobseekerTabViewController;

// The manager tab's root: the bar's switch between the employer's positions ("职  位") and the
// job-seeker page ("求职者"), the publish button, and the account-optimisation check, whose state
// the position list's strip reads and whose course a tap on the strip opens. The check starts
// when the screen is made (the desk makes it at entry). Main thread.
class JobMainMgrViewController : public IMBasePullToRefreshViewController,
                                 public JobOptimizeditemsDelegate,
                                 public JobSegmentDelegate,
                                 public JobOptimizeDelegate,
                                 public JobBaseOptimizeViewDelegate,
                                 public JobControllerIdentity,
                                 public JobManagerTabScreen {
public:
    static constexpr const char* kControllerId = "JobMainMgrViewController";
    static constexpr double kBannerHeight = 159;
    static constexpr double kRecheckDelay = 0.75;
    static constexpr double kSegmentWidth = 170;

    // Makes the screen and starts the first check.
    static std::shared_ptr<JobMainMgrViewController> create();
    // Makes the desk's manager tab with this screen (start-up).
    static void install();
    JobMainMgrViewController() = default;
    ~JobMainMgrViewController() override;
    std::string typeName() const override { return "JobMainMgrViewController"; }
    std::string controllerId() const override { return controllerId_; }
    void setControllerId(std::string id) { controllerId_ = std::move(id); }

    // ---- screen
    void loadView() override;
    void viewDidLoad() override;
    // The publish button.
    void clickRightBtn();

    // ---- segments
    int64_t selectIndex() const { return selectIndex_; }
    void setSelectIndex(int64_t index) { selectIndex_ = index; }
    // Stores the index and selects that segment, which runs the callback.
    void setSelectType(int64_t index) override;
    // Made on first use; every fetch selects `selectIndex` on it.
    std::shared_ptr<JobSegmentCustomView> jobSegmentView();
    void jobSegmentSelectIndexTitle(int index, const std::string& title) override;
    // Each made on first use, pushing through this screen.
    std::shared_ptr<JobPositionMgrViewController> jobPositionMgrVC();
    std::shared_ptr<JobseekerTabViewController> jobseekerTabVC();

    // ---- optimisation
    void getOptimizeItems();
    void goJobOneOptimize() override;
    void optimizeButtonTapHandlerWithOptimizeView(JobBaseOptimizeView& view) override;
    void requestOnSuccess(const JobOptimizeItemsByType& items) override;
    void requestOnFailure(const std::string& message) override;
    // Renders a state on the banner and the list's strip (nothing before the view is loaded).
    void setOptimizeViewProperty(uint64_t state);
    // The strip's text for a state of the model (by its lists).
    static std::string stateText(const JobOptimizeGlobalDataModel& model);

    const std::shared_ptr<JobOptimizeView>& optimizeView() const { return optimizeView_; }
    const std::shared_ptr<JobOptimizedItemsProxy>& optimizeProxy() const { return optimizeProxy_; }
    const std::shared_ptr<JobOptimizeGlobalDataModel>& optimizeGlobalDataModel() const { return optimizeGlobalDataModel_; }
    bool showTag() const { return showTag_; }
    bool recheckPending() const { return static_cast<bool>(delayTimer_); }

    // Declared for a menu of JobMainMgrTableViewCell rows; nothing fills or shows them.
    std::vector<fd::Value> listData;
    std::shared_ptr<ui::TableView> mainView;

private:
    void init();
    void initOptimizeView();
    void startCourse();

    std::string controllerId_;
    int64_t selectIndex_ = 0;
    std::shared_ptr<JobSegmentCustomView> jobSegmentView_;
    std::shared_ptr<JobPositionMgrViewController> jobPositionMgrVC_;
    std::shared_ptr<JobseekerTabViewController> jobseekerTabVC_;
    std::shared_ptr<JobOptimizeView> optimizeView_;
    std::shared_ptr<JobOptimizedItemsProxy> optimizeProxy_;
    std::shared_ptr<JobOptimizeGlobalDataModel> optimizeGlobalDataModel_;
    fd::ObservationId stateObservation_ = 0;
    bool showTag_ = false;
    std::shared_ptr<fd::Timer> delayTimer_;
};
