#pragma once

#include "foundation/NotificationCenter.h"
#include "foundation/ObserverToken.h"
#include "foundation/Timer.h"
#include "foundation/Value.h"
#include "publishing/batch/JobBatchJobSummaryViewController.h"
#include "publishing/batch/JobBatchProxy.h"
#include "ui/Button.h"
#include "ui/TableView.h"
#include "widgets/IMBaseViewController.h"
#include "widgets/sheet/IMActionSheet.h"
#include "widgets/simplelist/JobSimpleListViewController.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class IMPopupView;
class JobBatchModel;

// The batch flow's job list: a shop type's typical vacancies from the server (asked once a
// location attempt ends, or 10 s after loading without one), checked, given salaries and
// summaries, and handed to the shop-information form once the day's count allows them.
// Type id "0" ("other") also offers the normal publishing form. Main thread.
class JobBatchJobsViewController : public IMBaseViewController,
                                   public ui::TableViewDataSource,
                                   public ui::TableViewDelegate,
                                   public JobBatchDelegate,
                                   public JobBatchSummaryDelegate,
                                   public JobSimpleListDelegate,
                                   public IMActionSheetDelegate {
public:
    static constexpr double kBandHeight = 43;
    static constexpr double kBarHeight = 54;
    // Without a location status 1 or 2 the list is asked for this long after loading.
    static constexpr double kLocationWait = 10;
    static constexpr double kLoadingLimit = 10;
    // The accessibility label of the loading view while it waits on the device's location, before
    // the list is asked for: kLocationWait ends that wait without a request in flight.
    static constexpr const char* kAwaitingLocationLabel = "batch_jobs_awaiting_location";

    static std::shared_ptr<JobBatchJobsViewController> initWithTypeId(const std::string& typeId);
    ~JobBatchJobsViewController() override;
    std::string typeName() const override { return "JobBatchJobsViewController"; }

    std::string typeId;
    // Empty until the first successful list; then the vacancies in reply order.
    std::optional<std::vector<std::shared_ptr<JobBatchModel>>> listData;
    std::shared_ptr<ui::TableView> listView;
    std::shared_ptr<ui::Button> checkAllBtn, submitBtn;
    std::shared_ptr<JobBatchProxy> proxy;
    std::shared_ptr<IMPopupView> popView;
    int64_t selectedIndex = 0;
    std::string cityId = "0";
    bool changeSal = false, changeSummary = false;

    void viewDidLoad() override;
    void backAction() override;

    // ---- actions
    void rightClickHandler();
    void checkButtonClickHandler(ui::Button& box);
    void checkAllButtonClickHandler();
    void submitButtonClickHandler();
    void jobNormalPublish();
    void locationManager(const fd::Notification& notification);
    void reqJObBatchJobList();
    // The checked vacancies in list order: jobid, salid, jobinfo, jobtitle.
    fd::Value checkedPublishData() const;
    // Whether a list request is out.
    bool isRequesting() const { return requesting_; }

    // ---- list
    int numberOfRowsInSection(ui::TableView&, int) override;
    std::shared_ptr<ui::TableViewCell> cellForRowAtIndexPath(ui::TableView&, ui::IndexPath path) override;
    std::optional<double> heightForRowAtIndexPath(ui::TableView&, ui::IndexPath) override;
    void didSelectRowAtIndexPath(ui::TableView& table, ui::IndexPath path) override;

    // ---- delegates
    void reqJobBatchJobListSuccess(const fd::Value& result) override;
    void reqJobBatchJobListFail(const std::string& message) override;
    void jobBatchSummaryWithDataIndexPath(const std::string& summary, ui::IndexPath indexPath) override;
    void selectedFinishWithType(const std::any& data, long type) override;
    void actionSheetClickedButtonAtIndex(IMActionSheet& sheet, int index) override;

private:
    void report(const char* name, fd::Value fields = fd::Value::object()) const;
    void reloadVacancy(size_t index);
    void updateCheckAll();
    void handOver(const fd::Value& jobs);
    std::weak_ptr<JobBatchJobsViewController> weakSelf();

    bool requesting_ = false;
    fd::ObserverToken location_;
    std::shared_ptr<fd::Timer> locationWait_, loadingLimit_;
    std::shared_ptr<IMActionSheet> sheet_;
};
