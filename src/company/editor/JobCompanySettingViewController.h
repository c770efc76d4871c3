#pragma once

#include "net/upload/MutableImageUpLoadProxy.h"
#include "company/photos/IMPublishProgressView.h"
#include "company/rows/JobCompanyInputCell.h"
#include "pictures/IMImageChooseView.h"
#include "posting/screens/IMPubChooseWorkPlaceViewController.h"
#include "company/profile/JobCompanyProxy.h"
#include "company/entries/JobCompanySettingEntry.h"
#include "foundation/ObserverToken.h"
#include "ui/TableView.h"
#include "widgets/IMBaseViewController.h"
#include "widgets/simplelist/JobSimpleListViewController.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace fd {
class Timer;
}
namespace ui {
class ActivityIndicatorView;
class Button;
class ImageView;
class Label;
class ScrollView;
}  // namespace ui
class IMCompanyModel;
class IMPopupView;
class IMSettingOptionItem;
class JobCompanyImageChooseView;

// The company profile editor: photos over nine rows in three groups (type, trades, nature, size;
// welfare, address, introduction; contact and phone). Loads the profile, edits each row through
// its chooser, checks, uploads new photos, asks about changed welfare and saves.
class JobCompanySettingViewController : public IMBaseViewController,
                                        public JobCompanySettingScreen,
                                        public ui::TableViewDataSource,
                                        public ui::TableViewDelegate,
                                        public JobCompanyDelegate,
                                        public JobCompanyUpdateDelegate,
                                        public JobSimpleListDelegate,
                                        public IMPubChooseWorkPlaceDelegate,
                                        public JobCompanyInputCellDelegate,
                                        public IMImageChooseViewDelegate,
                                        public MutableImageUpLoadProxyDelegate,
                                        public IMPublishProgressViewDelegate {
public:
    enum Row : size_t { kType, kTrade, kNature, kSize, kWelfare, kAddress, kSummary, kContact, kPhone, kRowCount };
    static constexpr double kRowHeight = 43;
    static constexpr double kHeaderHeight = 37;
    static constexpr size_t kMaxPhotos = 8;
    static constexpr const char* kCompanyPerKey = "Job_CompanyInfo_per";

    static std::shared_ptr<JobCompanySettingViewController> initWithCompanyName(std::optional<std::string> name);
    // Makes the real editor wherever the libraries below ask for one.
    static void install();
    ~JobCompanySettingViewController() override;
    std::string typeName() const override { return "JobCompanySettingViewController"; }

    // A text that is present, not empty, not "(null)" and not "null" in any case.
    static bool usableText(const std::optional<std::string>& text);
    static bool matchesPhonePattern(const std::string& phone);

    std::vector<std::shared_ptr<IMSettingOptionItem>> dataArray;
    std::shared_ptr<IMCompanyModel> sumbitModel;
    bool isChanged = false;
    std::optional<std::string> welfareIdData;
    std::shared_ptr<JobCompanyProxy> proxy;
    std::shared_ptr<IMPopupView> popView;
    ui::TableViewCell* foucsCell = nullptr;
    int64_t indexRow = -1, section = -1;

    // Photos and upload.
    std::shared_ptr<JobCompanyImageChooseView> imageChooseView;
    std::vector<std::shared_ptr<IMImageDragGridItem>> imageModelArray, imageUploadArray;
    std::vector<std::string> imageUploadDatas;
    int64_t imageNumbers = 0;
    bool isFail = false;
    std::shared_ptr<MutableImageUpLoadProxy> upLoadProxy;
    std::shared_ptr<IMPublishProgressView> progressView;
    int64_t imageChooseHeight = 88;
    double alertHeight = 26;
    std::shared_ptr<fd::Timer> companyTimer;
    std::shared_ptr<ui::View> nameView, topLine;
    std::shared_ptr<ui::Label> nameLabel;
    std::shared_ptr<ui::ActivityIndicatorView> loadingView;
    std::shared_ptr<ui::ImageView> loadCompletedImage, failImage;

    std::shared_ptr<ui::ScrollView> scrollView;
    std::shared_ptr<ui::TableView> tableView;
    std::shared_ptr<ui::Button> graySaveButton, saveButton;
    std::vector<fd::ObserverToken> keyboardTokens_;

    void viewDidLoad() override;
    void backAction() override;
    void saveButtonClickHandler();
    bool isUnlocked() const;

    // Table
    int numberOfSectionsInTableView(ui::TableView&) override;
    int numberOfRowsInSection(ui::TableView&, int section) override;
    std::shared_ptr<ui::TableViewCell> cellForRowAtIndexPath(ui::TableView& table, ui::IndexPath path) override;
    std::optional<double> heightForRowAtIndexPath(ui::TableView&, ui::IndexPath) override { return kRowHeight; }
    std::optional<double> heightForHeaderInSection(ui::TableView&, int) override { return kHeaderHeight; }
    std::optional<double> heightForFooterInSection(ui::TableView&, int) override { return 0.01; }
    std::shared_ptr<ui::View> viewForHeaderInSection(ui::TableView&, int section) override;
    void didSelectRowAtIndexPath(ui::TableView& table, ui::IndexPath path) override;
    void scrollViewWillBeginDragging(ui::ScrollView&) override;

    // Requests and choosers
    void reqCompanyGetSuccess(const std::shared_ptr<IMCompanyModel>& company) override;
    void reqCompanyGetFail(const std::shared_ptr<IMCompanyModel>& company) override;
    void reqCompanyUpdateError(bool success, const fd::Value& resultOrMessage) override;
    void updateTypeItemDataIndex(const JobCompanyOptions& list, int64_t index) override;
    void selectedFinishWithType(const std::any& data, long type) override;
    void finishWorkPlaceWithDetailModel(const std::shared_ptr<IMPubAddressDataModel>& place) override;
    void inputChange(bool changed) override;
    void inputBeganEditing(JobCompanyInputCell& cell) override;
    // While the keyboard shows, the list ends at its top and the edited row stays above it.
    void keyboardWillShow(const fd::Value& userInfo);
    void keyboardWillHide();
    void bringEditedRowIntoView();

    // Saving steps
    void companyWelfareUpdate();
    void companyUpdate();

    // Photos
    void imageSelectViewControlViewSelectButtonOnTap(IMImageChooseView&) override;
    void imageSelectViewAndAddItem(IMImageChooseView&, const std::shared_ptr<IMImageDragGridItem>&) override;
    void imageSelectViewAndRemoveItem(IMImageChooseView&, const std::shared_ptr<IMDragGridItem>&) override;
    void imageSelectViewAndUpdateItem(IMImageChooseView&, const std::shared_ptr<IMImageDragGridItem>&) override;
    void imageSelectViewItemIndexChange(IMImageChooseView&) override;
    void imageSelectViewLayoutCompleteMeasuringSize(IMImageChooseView&, ui::Size size) override;
    void imageSelectViewAndIMImageDragGridItemViewLoadComplete(IMImageChooseView&, IMImageDragGridItemView&) override;
    void imageSelectViewAndIMImageDragGridItemViewLoadFail(IMImageChooseView&, IMImageDragGridItemView&) override;
    void uploadSuccessFromIndexAndUrl(int64_t index, const std::string& url) override;
    void uploadFailFromIndex(int64_t index) override;
    void uploadCompleteAndUserData(const std::optional<std::vector<std::string>>& urls,
                                   const std::any& userData) override;
    void alertViewOnCancel() override;
    void updateImageChooseStatusWithAlertText(const std::string& text, bool success);
    void companyImageUpdate(const std::vector<std::string>& urls);
    void updateProgress();
    void hiddenAlert();
    void hiddenAlertAnimation();
    void makeConstraints();
    // The photos of the loaded profile into the grid (or the status band when there are none).
    void loadPhotos(const IMCompanyModel& company);
    // The photo step of saving: uploads the new photos first, else goes on to the welfare step.
    void savePhotos();
    // The photo list text of the update.
    std::string photoListText() const;

    // Row 5's address record (none while the row is empty).
    std::shared_ptr<IMPubAddressDataModel> workPlace;

private:
    void buildRows();
    void fillRows(const IMCompanyModel& company);
    void setLocked(bool locked);
    void markFailedRow(size_t index);
    void reportWithSuffix(const std::string& name);
    std::shared_ptr<JobCompanySettingViewController> self();
    std::weak_ptr<JobCompanySettingViewController> weakSelf();
    int64_t photosMade_ = 0;
    bool unlocked_ = false;
    // Positions, among the new photos, of those whose upload failed.
    std::vector<int64_t> failedUploads_;
    // Row 4 holds a list (loaded or chosen), even an empty one.
    bool welfareListed_ = false;
};
