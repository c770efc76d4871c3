#pragma once

#include "foundation/ObserverToken.h"
#include "foundation/Value.h"
#include "posting/screens/IMPubChooseWorkPlaceViewController.h"
#include "publishing/batch/JobPublishProxy.h"
#include "publishing/rows/JobQuickPublishSummayViewController.h"
#include "ui/TableView.h"
#include "widgets/IMBaseViewController.h"
#include "widgets/sheet/IMActionSheet.h"
#include "widgets/simplelist/JobSimpleListViewController.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class IMPopupView;
class JobMonkeyKingManager;
class JobPubJobInfoProxy;
class JobQuickPublishModel;
struct IMPubAddressDataModel;
namespace ui {
class Button;
}

// Publishes one of the account's earlier jobs again with a short form: the job (fixed), the
// salary, the welfare, the description, and a work-place row once the user agreed to change
// the place because the device is in another city than the last publication. Sent through
// the batch publish request as a list of one. Presented in a navigation controller of its own.
class JobQuickPublishViewController : public IMBaseViewController,
                                      public ui::TableViewDataSource,
                                      public ui::TableViewDelegate,
                                      public JobQuickPublishSummayDelegate,
                                      public JobPublishUpdateDelegate,
                                      public JobSimpleListDelegate,
                                      public IMPubChooseWorkPlaceDelegate,
                                      public IMActionSheetDelegate {
public:
    static constexpr double kRowHeight = 43;
    static constexpr const char* kSuccessNotification = "job_quickpublish_success";

    // data: the picked job as a dictionary (jobid, jobtitle, jobinfo, salid, sal, isSelect).
    static std::shared_ptr<JobQuickPublishViewController> initWithData(const fd::Value& data);
    ~JobQuickPublishViewController() override;
    std::string typeName() const override { return "JobQuickPublishViewController"; }

    fd::Value jobData = fd::Value::object();
    fd::Value companyData = fd::Value::object();
    fd::Value lastPublishData = fd::Value::object();
    std::vector<std::shared_ptr<JobQuickPublishModel>> listData;
    int64_t summayIndex = 3;
    bool isCheck = false;
    std::shared_ptr<IMPubAddressDataModel> locationAddressModel;
    std::shared_ptr<JobQuickPublishModel> addressModel;
    std::shared_ptr<JobPublishProxy> proxy;
    std::shared_ptr<JobPubJobInfoProxy> jobInfoProxy;
    std::shared_ptr<JobMonkeyKingManager> jobMonkeyManager;
    std::shared_ptr<ui::TableView> listView;
    std::shared_ptr<ui::Button> submitBtn;
    std::shared_ptr<IMPopupView> popView;

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;

    // The publish button.
    void submitClickHandler();
    // Sends the job with companyData.
    void submitJob();
    // The change marks of a publish tap ("1|3"...), updating jobData's salid and jobinfo.
    std::string changeMarks();
    void cancelClickHandler();
    void showWorkplaceViewController();

    // Chooser and editor answers.
    void jobQuickPublishWithSummay(const std::string& summary) override;
    void selectedFinishWithType(const std::any& data, long type) override;
    void finishWorkPlaceWithDetailModel(const std::shared_ptr<IMPubAddressDataModel>& place) override;
    // The publish request's outcome.
    void jobQuickPublishUpdateSuccess(const fd::Value& result) override;
    void jobQuickPublishUpdateFailResultMsg(const fd::Value& result, const std::string& message) override;
    void monkeyKingConfirmPressedWithDict(const fd::Value& dict) override;
    void actionSheetClickedButtonAtIndex(IMActionSheet& sheet, int index) override;
    // "JobLoactionSuccess".
    void locationManager(const fd::Value& userInfo);

    // The table.
    int numberOfRowsInSection(ui::TableView&, int) override { return static_cast<int>(listData.size()); }
    std::shared_ptr<ui::TableViewCell> cellForRowAtIndexPath(ui::TableView& table, ui::IndexPath path) override;
    std::optional<double> heightForRowAtIndexPath(ui::TableView& table, ui::IndexPath path) override;
    void didSelectRowAtIndexPath(ui::TableView& table, ui::IndexPath path) override;

    // The row at INDEX (nullptr when none).
    std::shared_ptr<JobQuickPublishModel> rowAt(size_t index) const;

private:
    void loadLastPublishInfo();
    void initListData();
    void layoutForm();
    void showInPopup(const std::shared_ptr<ui::ViewController>& chooser);
    void insertWorkPlaceRow();
    std::shared_ptr<JobQuickPublishViewController> self();

    bool loadingLastInfo_ = false;
    fd::ObserverToken locationToken_;
};
