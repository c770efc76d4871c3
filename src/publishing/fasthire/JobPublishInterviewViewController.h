#pragma once

#include "publishing/fasthire/JobPublishInterviewCell.h"
#include "publishing/rows/JobQuickPublishSummayViewController.h"
#include "ui/Button.h"
#include "ui/TableView.h"
#include "widgets/IMBaseViewController.h"
#include "widgets/sheet/IMActionSheet.h"
#include "widgets/simplelist/JobSimpleListViewController.h"

#include <any>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class IMPopupView;
class IMPubSalaryLevelsDataModel;
class JobFastHirePublishModel;
class JobFastRecruitProxy;
class JobPublishCellModel;
class JobPublishModel;

// The fast-hire publishing form: six rows prefilled from one of the account's positions (job
// title, salary, welfare, description, interview count, interview questions), the publish
// button and "取消". On success it posts "FastPublishRefreshList", closes, and the publishing
// manager shows its success page with the number of interviews.
class JobPublishInterviewViewController : public IMBaseViewController,
                                          public ui::TableViewDataSource,
                                          public ui::TableViewDelegate,
                                          public JobPublishInterviewCellDelegate,
                                          public JobQuickPublishSummayDelegate,
                                          public JobSimpleListDelegate,
                                          public IMActionSheetDelegate {
public:
    static constexpr const char* kRefreshNotification = "FastPublishRefreshList";
    static constexpr int kMaxInterviews = 20;
    static constexpr long kCountListType = 213;
    static constexpr double kFooterHeight = 90;

    static std::shared_ptr<JobPublishInterviewViewController> initWithDataLastCount(
        std::shared_ptr<JobPublishModel> item, int64_t lastCount);
    std::string typeName() const override { return "JobPublishInterviewViewController"; }

    std::shared_ptr<JobPublishModel> selItemData;
    int64_t lastCount = 0;
    std::shared_ptr<JobFastHirePublishModel> jobFastHirePublishReqData;
    std::shared_ptr<JobFastRecruitProxy> reqProxy;
    std::vector<std::shared_ptr<JobSimpleListCellModel>> dataArray;
    std::shared_ptr<ui::TableView> tableView;
    std::shared_ptr<ui::Button> publishButton;
    std::shared_ptr<IMPopupView> popView;

    void viewDidLoad() override;
    void initData();
    // The publish button.
    void publishInter();
    // The navigation bar's "取消".
    void cancel();
    // The row record of a row number (nullptr past the rows).
    std::shared_ptr<JobPublishCellModel> rowModel(int64_t type) const;
    // The interview counts offered: 1 up to `lastCount`, never beyond 20 ("%d人", "%d").
    std::vector<std::shared_ptr<IMPubSalaryLevelsDataModel>> countChoices() const;
    // The success page's text for a number of interviews.
    static std::string succeedMessage(int count);

    void selectedFinishWithType(const std::any& data, long type) override;
    void jobQuickPublishWithSummay(const std::string& summary) override;
    void actionSheetClickedButtonAtIndex(IMActionSheet& sheet, int index) override;

    int numberOfRowsInSection(ui::TableView&, int) override { return static_cast<int>(dataArray.size()); }
    std::shared_ptr<ui::TableViewCell> cellForRowAtIndexPath(ui::TableView& table, ui::IndexPath path) override;
    std::optional<double> heightForRowAtIndexPath(ui::TableView&, ui::IndexPath path) override;
    void didSelectRowAtIndexPath(ui::TableView& table, ui::IndexPath path) override;

private:
    std::shared_ptr<JobPublishInterviewViewController> self();
    void showInPopup(const std::shared_ptr<ui::ViewController>& chooser);
    void publishFinished(const fd::Value& result, bool success);
};
