#pragma once

#include "foundation/ObserverToken.h"
#include "foundation/Value.h"
#include "posting/screens/IMPubChooseSimpleListViewController.h"
#include "posting/screens/IMPubChooseWorkPlaceViewController.h"
#include "publishing/rows/JobNormalPublishTableViewCell.h"
#include "publishing/rows/JobPublishCellModel.h"
#include "publishing/rows/JobQuickPublishSummayViewController.h"
#include "publishing/templates/JobNormalPublishNameViewController.h"
#include "storage/models/IMPubAddressDataModel.h"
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
class IMPubJobTypeDataModel;
class JobMonkeyKingManager;
class JobNormalPublishProxy;
class JobPublishModel;

// The normal publish form: one vacancy as a list of rows whose set follows a form template
// (the picked job name and whether the account has a company), filled from the draft, the
// picked job, the device's place and the choosers. The bottom button publishes; the right
// button leaves, with or without saving the form as the draft.
class JobNormalPublishViewController : public IMBaseViewController,
                                       public ui::TableViewDataSource,
                                       public ui::TableViewDelegate,
                                       public JobNormalPublishNameDelegate,
                                       public JobSimpleListDelegate,
                                       public IMPubChooseSimpleListDelegate,
                                       public IMPubChooseWorkPlaceDelegate,
                                       public JobQuickPublishSummayDelegate,
                                       public JobNormalPublishTableViewCellDelegate,
                                       public IMActionSheetDelegate {
public:
    using Rows = std::vector<std::shared_ptr<JobSimpleListCellModel>>;

    static constexpr const char* kCellIdentify = "JobNormalPublishTableViewCell";
    static constexpr double kFooterHeight = 70;

    // `data`: the draft (an object; anything else counts as none).
    static std::shared_ptr<JobNormalPublishViewController> initWithData(const fd::Value& data);
    ~JobNormalPublishViewController() override;
    std::string typeName() const override { return "JobNormalPublishViewController"; }

    std::shared_ptr<ui::TableView> listView;
    Rows listData;
    fd::Value draftData = fd::Value::object();
    std::shared_ptr<IMPubAddressDataModel> loactionAddressModel;  // the device's place
    std::shared_ptr<IMPubAddressDataModel> addressModel;          // the place picked in the chooser
    double cellTotailHeight = 0;
    std::shared_ptr<JobPublishCellModel> currentCellData;
    std::shared_ptr<IMPopupView> popView;
    int64_t publishTemplateId = 0;
    std::shared_ptr<JobPublishModel> selectedData;
    bool isChanged = false;
    std::shared_ptr<JobNormalPublishProxy> jobPubProxy;
    int64_t scrollIndex = 0;
    bool isShowKeyboard = false;
    std::shared_ptr<IMPubJobTypeDataModel> typeData;
    std::shared_ptr<ui::Button> publishButton;

    void viewDidLoad() override;

    // ---- rows
    // Builds the template's rows (isDefalt false) or refreshes the picked job's values (true).
    void initListDataIsDefalt(int64_t templateId, bool isDefalt);
    // A new row of the type with its first value.
    std::shared_ptr<JobPublishCellModel> publishData(int64_t type);
    // The types a template shows, in display order (the work place in template 0 only when
    // `isChanged`).
    std::vector<int64_t> rowTypesOfTemplate(int64_t templateId) const;
    // The shown row of a type (nullptr when not shown).
    std::shared_ptr<JobPublishCellModel> rowOfType(int64_t type) const;
    // Writes one row (or, for a type without row, the draft's or picked job's values) into `dictionary`.
    void draftsDataWithDraftDictionaryWithIndex(const std::shared_ptr<JobPublishCellModel>& row, fd::Value& dictionary,
                                                int64_t type);
    // After the shown rows: the category of the picked job where the template has no category
    // row, and with `withDefaults` the phone, work place and contact person the template hides.
    void writeRowsNotShown(fd::Value& dictionary, bool withDefaults);
    bool hasCompany() const;

    // ---- choosers and taps
    void tapRow(size_t index);
    void showWorkplaceViewControllerWithAddressData(bool changed, const std::shared_ptr<IMPubAddressDataModel>& start);
    void rightButtonClickHandler();
    void saveDraft();

    // JobNormalPublishNameDelegate
    std::string cityId() override;
    void jobNameSelectedData(const std::shared_ptr<JobPublishModel>& item) override;
    // JobSimpleListDelegate
    void selectedFinishWithType(const std::any& data, long type) override;
    // IMPubChooseSimpleListDelegate
    void selectSimpleListWithIdAreaText(const std::string& itemId, const std::string& text) override;
    // IMPubChooseWorkPlaceDelegate
    void finishWorkPlaceWithDetailModel(const std::shared_ptr<IMPubAddressDataModel>& place) override;
    // JobQuickPublishSummayDelegate
    void jobQuickPublishWithSummay(const std::string& summary) override;
    // JobNormalPublishTableViewCellDelegate
    void textFieldShouldReturn() override;
    void textFieldDidEditBegin(int64_t type) override;
    // IMActionSheetDelegate
    void actionSheetClickedButtonAtIndex(IMActionSheet& sheet, int index) override;

    // ---- keyboard and location
    void willShowKeyboard(const fd::Value& info);
    void willhiddenKeyboard(const fd::Value& info);
    void scrollToIndex();
    void locationManager(const fd::Value& info);

    // ---- submission
    void submitClickHandler();
    void submitJobWithDictionary(const fd::Value& initial);
    void monkeyKingConfirmPressedWithDict(const fd::Value& dict) override;
    static std::string changeStringSplice(const std::string& text, const std::string& code);
    std::shared_ptr<JobMonkeyKingManager> jobMonkeyManager();

    // ui::TableViewDataSource / Delegate
    int numberOfRowsInSection(ui::TableView&, int) override { return static_cast<int>(listData.size()); }
    std::shared_ptr<ui::TableViewCell> cellForRowAtIndexPath(ui::TableView& table, ui::IndexPath path) override;
    std::optional<double> heightForRowAtIndexPath(ui::TableView&, ui::IndexPath path) override;
    void didSelectRowAtIndexPath(ui::TableView& table, ui::IndexPath path) override;

private:
    bool isType1Draft() const;
    double visibleHeight(double keyboard) const;
    void reloadList();
    void refreshRows();
    void showWorkPlaceRowAtOnce();
    void publishReply(const fd::Value& result, const std::string& message, bool success, fd::Value sent);
    void publishSucceeded(const fd::Value& result, fd::Value sent);
    void rememberPublished(fd::Value sent);
    std::shared_ptr<IMPubAddressDataModel> submitAddress();
    std::shared_ptr<JobNormalPublishViewController> self();

    std::shared_ptr<JobMonkeyKingManager> jobMonkeyManager_;
    fd::ObserverToken locationToken_, keyboardShowToken_, keyboardHideToken_;
};
