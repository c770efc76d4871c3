#pragma once

#include "foundation/ObserverToken.h"
#include "foundation/ValueFwd.h"
#include "widgets/menu/IMPullDownMenu.h"
#include "widgets/refresh/IMBasePullToRefreshViewController.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

class JobCanInviteView;
class JobInviteTalentManage;
class JobResumeModel;
namespace ui {
class Button;
}

// The invite tab's first page, "批量抢": the job seekers near the employer, to be grabbed
// within the quota the server keeps (`jobGrabLeft` of the user state). Rows can be marked one
// by one or as many as the quota allows at once, narrowed to one position, and grabbed
// together (the already-grabbed screen follows) or one at a time (the logo flies to the
// "已抢" button). The tab makes it once with itself as host, adds its view and hands it the
// tab's talent invitation manager, which does every request.
class JobCanInviteViewController : public IMBasePullToRefreshViewController,
                                   public ui::TableViewDataSource,
                                   public IMPullDownMenuDelegate {
public:
    using Talents = std::vector<std::shared_ptr<JobResumeModel>>;
    using InviteClickBlock = std::function<void(ui::Button& statusButton)>;
    static constexpr int kButtonTagBase = 800;
    static constexpr double kRowHeight = 75;
    static constexpr int64_t kFromNearby = 136;
    static constexpr const char* kInviteSuccess = "InviteTalenSuccess";
    static constexpr const char* kRefreshAlertText = "refreshAlretText";

    static std::shared_ptr<JobCanInviteViewController> initWithCurrentController(
        const std::shared_ptr<IMBaseViewController>& host);
    ~JobCanInviteViewController() override;
    std::string typeName() const override { return "JobCanInviteViewController"; }

    void loadView() override;
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;

    void setJobInviteTalentManage(const std::shared_ptr<JobInviteTalentManage>& manage) { jobInviteTalentManage = manage; }
    // Called after each successful single grab with the row's grab button; nil is ignored.
    void inviteClickBlock(InviteClickBlock block);
    // A fresh load, unfiltered: counts its marks and rebuilds the position filter ("不限").
    void setTmpCanInviteArray(const Talents& talents);
    // The rows to show; with none, all loaded rows, or the empty state when none were loaded.
    void setJobCanInviteArray(const Talents& talents);
    // The bar from the marks and the quota.
    void updateFootView();
    void requestDataForReloadPage();

    // ---- actions
    void selectedallClickHandler();
    void submitClickHandler();
    void checkButtonClick(ui::Button& checkButton);
    void jobCellInviteButtonClickHandler(ui::Button& statusButton);
    void otherHandleForReloadPage();
    // The shown row of a row button (tag minus BASE); nullptr outside the rows.
    std::shared_ptr<JobResumeModel> cellItemDataBaseNumber(const ui::View& control, int base) const;

    // ---- table and filter
    int numberOfRowsInSection(ui::TableView&, int section) override;
    std::shared_ptr<ui::TableViewCell> cellForRowAtIndexPath(ui::TableView&, ui::IndexPath path) override;
    std::optional<double> heightForRowAtIndexPath(ui::TableView&, ui::IndexPath) override { return kRowHeight; }
    void didSelectRowAtIndexPath(ui::TableView&, ui::IndexPath path) override;
    void pullDownMenuDidSelectRowAtColumnRow(IMPullDownMenu& menu, long column, long row) override;
    void hyloRefreshTableHeaderDidTriggerRefresh(HyloRefreshTableHeaderView& header) override;

    std::shared_ptr<JobCanInviteView> jobCanInviteView;
    Talents jobCanInviteArray;
    Talents tmpCanInviteArray;
    std::vector<std::string> menuData;
    std::weak_ptr<IMBaseViewController> currentViewController;
    std::weak_ptr<JobInviteTalentManage> jobInviteTalentManage;
    InviteClickBlock aBlock;

    int32_t selectedCount = 0;
    unsigned selectType = 0;

    // The quota alert's message: "job_grab_limit" with the total quota.
    static std::string quotaMessage();

private:
    JobCanInviteViewController() = default;
    void showQuotaAlert();
    // Both grabs: SINGLE is the tapped grab button (none for the marked rows).
    void handleInviteReply(const fd::Value& reply, bool success, const Talents& submitted,
                           const std::shared_ptr<ui::Button>& single);
    void grabSucceeded(const fd::Value& result, const Talents& submitted, const std::shared_ptr<ui::Button>& single);
    void showPublishAlert();
    void showRefreshAlert();
    // The logo starts over the grabbed row (its rectangle in the table) and flies to "已抢".
    void flyFrom(const ui::Rect& row);
    // The bar's line: "job_grab_list_alertselected" with the number left in orange.
    static std::string fillMarkup(int64_t left);
    std::shared_ptr<JobCanInviteViewController> self();
    fd::ObserverToken reloadObserver_;
};
