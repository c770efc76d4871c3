/*
 * Declares the form screen that collects the shop's details in a table and is itself the delegate
 * type for the table, the city picker, the lists, the action sheet and both requests. A creator
 * gets it from a factory and sets the from-type before pushing it, as the shop type grid does with
 * 2. Publishing goes through JobPublishProxy, which answers in jobQuickPublishUpdateSuccess or
 * jobQuickPublishUpdateFailResultMsg. That proxy refers to its delegate weakly, so the screen can
 * own it without the two keeping each other alive.
 */
#pragma once

#include "foundation/NotificationCenter.h"
#include "foundation/ObserverToken.h"
#include "foundation/Value.h"
#include "posting/screens/IMPubChooseCityViewController.h"
#include "publishing/batch/JobBatchEditTableViewCell.h"
#include "publishing/batch/JobBatchProxy.h"
#include "publishing/batch/JobPublishProxy.h"
#include "storage/models/IMPubAddressDataModel.h"
#include "ui/Button.h"
#include "ui/Control.h"
#include "ui/TableView.h"
#include "widgets/IMBaseViewController.h"
#include "widgets/sheet/IMActionSheet.h"
#include "widgets/simplelist/JobSimpleListViewController.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

// Forward declarations are enough here because the header only holds these types in shared_ptr,
// which takes its deleter where the object is created. Code that calls into them needs their full
// headers.
class IMPopupView;
class JobBatchModel;
class JobMonkeyKingManager;

// The batch flow's last step, also the company entry when no company exists: the shop's name,
// phone, welfare, city, area and address, then either the checked jobs published with it
// (mode 1), or only the company saved (mode 2 closes the flow, mode 0 opens company settings).
// Main thread.
class JobBatchShopInfoViewController : public IMBaseViewController,
                                       public ui::TableViewDataSource,
                                       public ui::TableViewDelegate,
                                       public JobBatchDelegate,
                                       public IMPubChooseCityDelegate,
                                       public JobPublishUpdateDelegate,
                                       public JobSimpleListDelegate,
                                       public IMActionSheetDelegate,
                                       public JobBatchEditDelegate {
public:
    // The values follow from the order: kRowName is 0, kRowAddress is 5 and kRowCount, being last,
    // is 6. A new row must go before kRowCount to be counted, and it shifts the number of every
    // row after it.
    enum Row { kRowName = 0, kRowPhone, kRowWelfare, kRowCity, kRowArea, kRowAddress, kRowCount };
    static constexpr double kBandHeight = 43;
    static constexpr double kListBottom = 60;
    // Has the same value as JobPublishProxy::kPostSourceID but is a separate constant, so changing
    // one leaves the other as it was.
    static constexpr int64_t kSourceID = 29000014;

    // Both factories return a shared_ptr, and the screen needs such an owner for weak references
    // to it to work. The shop type grid uses the one without a type id for type "1".
    static std::shared_ptr<JobBatchShopInfoViewController> initWithShopTypeId(const std::string& shopTypeId);
    static std::shared_ptr<JobBatchShopInfoViewController> init();
    ~JobBatchShopInfoViewController() override;
    std::string typeName() const override { return "JobBatchShopInfoViewController"; }

    void setFromType(int64_t type) { fromType = type; }
    void setPublishData(const fd::Value& data);

    std::optional<std::string> shopTypeId;
    // Empty until setFromType is called. An unset value differs from 0, which is a mode of its
    // own, so a reader has to tell the two apart.
    std::optional<int64_t> fromType;
    // Starts as an empty array rather than null, so it can be walked as a list of jobs before
    // anything has been set.
    fd::Value publishData = fd::Value::array();
    std::vector<std::shared_ptr<JobBatchModel>> listData;
    std::shared_ptr<IMPubAddressDataModel> addressModel;
    std::shared_ptr<JobPublishProxy> proxy;
    std::shared_ptr<JobBatchProxy> batchProxy;
    std::shared_ptr<JobMonkeyKingManager> jobMonkeyManager;
    std::shared_ptr<IMPopupView> popUpView;
    bool isKeyboardShow = false, isEditAddress = false, isUpdate = false;
    std::shared_ptr<ui::Control> bgControl;
    std::shared_ptr<ui::TableView> listView;
    std::shared_ptr<ui::Button> submitBtn;

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;
    void backAction() override;

    // ---- steps
    void submitClickHandler();
    void publishPositionData(const fd::Value& extra);
    bool checkCompanyName(const std::string& text);
    bool checkPhone(const std::string& text);
    bool checkAddress(const std::string& text);
    void updateAddressData();
    void locationManager(const fd::Notification& notification);
    void updateVipInfo();
    void cacheCompanyInfo();
    void showJobBatchResult();
    void rightClickHandler();
    void windowResignKeyboard();
    void keyboardWillShow(const fd::Notification& notification);
    void keyboardWillHide();

    // Row i's value text ("" when none).
    std::string rowText(size_t index) const;
    // The last usage event's "from": "103", "138" or "116".
    std::string fromText() const;

    // ---- list
    int numberOfRowsInSection(ui::TableView&, int) override;
    std::shared_ptr<ui::TableViewCell> cellForRowAtIndexPath(ui::TableView&, ui::IndexPath path) override;
    std::optional<double> heightForRowAtIndexPath(ui::TableView&, ui::IndexPath path) override;
    void didSelectRowAtIndexPath(ui::TableView& table, ui::IndexPath path) override;

    // ---- delegates
    void jobQuickPublishUpdateSuccess(const fd::Value& result) override;
    // The result can be null: JobPublishProxy passes null when the request itself failed, and also
    // when a refusing reply has no "result". Check its kind before reading keys from it. The
    // message already has a fallback text applied by the proxy.
    void jobQuickPublishUpdateFailResultMsg(const fd::Value& result, const std::string& message) override;
    void reqJobBatchShopUpdateSuccess(const fd::Value& result) override;
    void reqJobBatchShopUpdateFailErrorMsg(const fd::Value& result, const std::string& message) override;
    void selectCityWithIdCityName(const std::string& cityId, const std::string& cityName) override;
    // The std::any carries no static type, so the reader must cast to exactly the type the sender
    // stored; any other type makes the cast fail.
    void selectedFinishWithType(const std::any& data, long type) override;
    void actionSheetClickedButtonAtIndex(IMActionSheet& sheet, int index) override;
    void isTextViewEdit() override;
    void monkeyKingConfirmPressedWithDict(const fd::Value& dict) override;

private:
    void buildRows();
    double viewHeight() const;
    void report(const char* name, bool withFrom) const;
    void afterCompanySaved(const fd::Value& result);
    void refusal(const fd::Value& result, const std::string& message, bool publish);
    void stopObserving();
    // For callbacks that may outlive the screen: they lock it and stop when it is gone, instead of
    // keeping it alive.
    std::weak_ptr<JobBatchShopInfoViewController> weakSelf();

    fd::ObserverToken location_, keyboardShow_, keyboardHide_;
    std::shared_ptr<IMActionSheet> sheet_;
    size_t jobCount_ = 0;
};
