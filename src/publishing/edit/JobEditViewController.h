#pragma once

#include "foundation/ObserverToken.h"
#include "foundation/Value.h"
#include "posting/screens/IMPubChooseSimpleListViewController.h"
#include "posting/screens/IMPubChooseWorkPlaceViewController.h"
#include "publishing/edit/JobPositionListRefreshing.h"
#include "publishing/rows/JobNormalPublishTableViewCell.h"
#include "publishing/rows/JobQuickPublishSummayViewController.h"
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
class JobMonkeyKingManager;
class JobPubEditProxy;
class JobPubJobInfoProxy;
class JobPubReqDataModel;
struct IMPubAddressDataModel;
namespace ui {
class Button;
}

// Changes a published vacancy: loads its data, shows eleven fixed rows (the normal form's
// kinds without the company name), lets the user change them with the form's choosers, checks
// them, warns once when the chosen work place lies in another city than the device, and sends
// the modification. Success refreshes the position list and closes the screen; a refusal for
// the phone runs the binding and sends again. Presented in a navigation controller of its own.
class JobEditViewController : public IMBaseViewController,
                              public ui::TableViewDataSource,
                              public ui::TableViewDelegate,
                              public IMPubChooseWorkPlaceDelegate,
                              public IMActionSheetDelegate,
                              public JobSimpleListDelegate,
                              public IMPubChooseSimpleListDelegate,
                              public JobNormalPublishTableViewCellDelegate,
                              public JobQuickPublishSummayDelegate {
public:
    static constexpr double kContentHeight = 593;  // 169 + 424
    static constexpr double kFooterHeight = 70;
    static constexpr const char* kSendingText = "修改中...";

    static std::shared_ptr<JobEditViewController> initWithData(const std::string& jobId);
    explicit JobEditViewController(std::string jobId);
    ~JobEditViewController() override;
    std::string typeName() const override { return "JobEditViewController"; }

    void setJobPositionMgrVC(const std::shared_ptr<JobPositionListRefreshing>& screen) { jobPositionMgrVC = screen; }

    std::string jobId;
    std::weak_ptr<JobPositionListRefreshing> jobPositionMgrVC;
    std::shared_ptr<ui::TableView> listView;
    std::vector<std::shared_ptr<JobSimpleListCellModel>> listData;
    std::string cellIdentify = JobNormalPublishTableViewCell::kIdentifier;
    std::shared_ptr<IMPubAddressDataModel> loactionAddressModel;
    std::shared_ptr<IMPubAddressDataModel> addressModel;
    double cellTotailHeight = 0;
    std::shared_ptr<JobPubReqDataModel> editModel;
    std::shared_ptr<JobPublishCellModel> currentCellData;
    std::shared_ptr<IMPopupView> popView;
    std::shared_ptr<JobPubJobInfoProxy> jobInfoProxy;
    std::shared_ptr<JobPubEditProxy> jobEditProxy;
    bool isChanged = false;
    int64_t scrollIndex = 0;
    bool isShowKeyboard = false;
    std::shared_ptr<JobMonkeyKingManager> jobMonkeyManager;
    std::shared_ptr<ui::Button> submitButton;

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;

    // The footer button.
    void submitClickHandler();
    // Writes and checks the rows over BASE (null: nothing), then warns or sends.
    void submitWithDictionary(const fd::Value& base);
    void submitJob(fd::Value params);
    // The right bar button: offers to leave.
    void backClickhandler();
    void showWorkplaceViewController(const std::shared_ptr<IMPubAddressDataModel>& place);

    // A list row of TYPE made from the manager's base row and filled from the loaded vacancy.
    std::shared_ptr<JobSimpleListCellModel> publishData(int64_t type);
    // Writes one row into PARAMS ("a missing value removes the key").
    void submitDataWithDraftDictionaryWithIndex(const JobPublishCellModel& row, fd::Value& params, int64_t type);
    // LIST with CODE appended: "%@|%@", or CODE alone when LIST is empty.
    static std::string changeStringSplice(const std::string& list, const std::string& code);
    // What is wrong with a row's value, or nothing.
    static std::optional<std::string> checkRow(const JobPublishCellModel& row);
    // The change list of PARAMS against the loaded vacancy, codes 1 to 11.
    std::string changeList(const fd::Value& params) const;

    // Chooser answers.
    void selectedFinishWithType(const std::any& data, long type) override;
    void selectSimpleListWithIdAreaText(const std::string& itemId, const std::string& text) override;
    void jobQuickPublishWithSummay(const std::string& summary) override;
    void finishWorkPlaceWithDetailModel(const std::shared_ptr<IMPubAddressDataModel>& place) override;
    // Row cells.
    void textFieldShouldReturn() override;
    void textFieldDidEditBegin(int64_t type) override;
    void actionSheetClickedButtonAtIndex(IMActionSheet& sheet, int index) override;
    void monkeyKingConfirmPressedWithDict(const fd::Value& dict) override;
    void locationManager(const fd::Value& userInfo);

    // The table.
    int numberOfRowsInSection(ui::TableView&, int) override { return static_cast<int>(listData.size()); }
    std::shared_ptr<ui::TableViewCell> cellForRowAtIndexPath(ui::TableView& table, ui::IndexPath path) override;
    std::optional<double> heightForRowAtIndexPath(ui::TableView& table, ui::IndexPath path) override;
    void didSelectRowAtIndexPath(ui::TableView& table, ui::IndexPath path) override;

    // The row model of TYPE (nullptr when none).
    std::shared_ptr<JobPublishCellModel> rowOfType(int64_t type) const;

private:
    void loadJobInfo();
    void takeJobInfo(const fd::Value& result);
    void initListData();
    void showInPopup(const std::shared_ptr<ui::ViewController>& chooser);
    void keyboardWillShow(const fd::Value& userInfo);
    void keyboardWillHide(const fd::Value& userInfo);
    void applyScrolling(double keyboardHeight);
    void scrollToIndex(bool animated = true);
    double barHeight() const;
    std::shared_ptr<JobEditViewController> self();

    fd::ObserverToken locationToken_, keyboardShowToken_, keyboardHideToken_;
};
