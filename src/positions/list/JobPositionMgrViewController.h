#pragma once

#include "foundation/ObserverToken.h"
#include "positions/detail/JobPositionDetailDelegate.h"
#include "positions/list/JobOptimizeDelegate.h"
#include "positions/rows/JobPositionManagementView.h"
#include "publishing/edit/JobPositionListRefreshing.h"
#include "positions/requests/JobPositionMgrProxy.h"
#include "ui/TableView.h"
#include "widgets/menu/IMPullDownMenu.h"
#include "widgets/refresh/IMBasePullToRefreshViewController.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class IMReCharge;
class JobFastPositionDataModel;
class JobFastRecruitProxy;
class JobNoDataView;
namespace ui {
class Button;
class ImageView;
class Label;
}  // namespace ui

// The employer's posted positions: the fast-hire ones first, then the ordinary ones in pages
// of 20, one section each (the row and its action bar), under a bar of pull-down filters and,
// when the manager tab asks for it, a one-line optimisation strip. Every action of the bars is
// carried out here. The manager tab hosts it: `currentViewController` pushes and presents what
// the list opens, and the list's view lives in the tab's content area.
class JobPositionMgrViewController : public IMBasePullToRefreshViewController,
                                     public ui::TableViewDataSource,
                                     public JobPositionMgrProxyDelegate,
                                     public IMPullDownMenuDelegate,
                                     public JobPositionManagemengtDelegate,
                                     public JobPositionDetailDelegate,
                                     public JobPositionListRefreshing {
public:
    static constexpr const char* kRefreshInterviewNotification = "RefreshInterviewList";
    static constexpr const char* kFastPublishNotification = "FastPublishRefreshList";
    static constexpr const char* kRefreshSuccessText = "刷新成功!";
    static constexpr const char* kFastEditText = "Zvell职位暂不支持手机修改，可拨打客服电话修改";
    static constexpr double kFilterHeight = 40.5;
    static constexpr double kOptimizeHeight = 44;
    static constexpr double kFooterHeight = 50;

    // Made by create (title, notifications, proxies, page 1 and no filters).
    static std::shared_ptr<JobPositionMgrViewController> create();
    JobPositionMgrViewController() = default;
    ~JobPositionMgrViewController() override;
    void initData();
    std::string typeName() const override { return "JobPositionMgrViewController"; }

    // ---- state
    std::shared_ptr<ui::View> headView;
    bool isResponsePosition = false, isResponseFastPosition = false;
    int32_t pageSize = 20;
    int32_t currentPageNum = 1;
    std::weak_ptr<ui::ViewController> currentViewController;
    std::weak_ptr<JobOptimizeDelegate> delegate;
    JobPositionMgrProxyDelegate::MenuList menuItems;
    std::vector<std::shared_ptr<JobPositionDataModel>> positionList;
    std::vector<std::shared_ptr<JobFastPositionDataModel>> fastPositionList;
    std::shared_ptr<ui::View> optimizeBackView;
    std::shared_ptr<ui::Label> optimizeLabel;
    // Lies over the strip and goes by the strip's text.
    std::shared_ptr<ui::Button> optimizeButton;
    std::optional<std::string> optimizeText;
    std::shared_ptr<IMPullDownMenu> jobFilterMenu;
    uint64_t positionType = JobPositionMgrProxy::kNoFilter;
    uint64_t positionState = JobPositionMgrProxy::kNoFilter;
    uint64_t positionClass = JobPositionMgrProxy::kNoFilter;
    std::shared_ptr<JobPositionMgrProxy> jobPositionMgrProxy;
    std::shared_ptr<JobPositionDataModel> updateApplyTimePosition;
    std::shared_ptr<ui::TableView> positionListTableView;
    std::shared_ptr<JobNoDataView> noDataView;
    std::shared_ptr<JobFastRecruitProxy> jobFastRecruitProxy;
    std::shared_ptr<IMReCharge> reCharge;

    void setCurrentViewController(const std::shared_ptr<ui::ViewController>& screen) { currentViewController = screen; }
    void setDelegate(std::weak_ptr<JobOptimizeDelegate> d) { delegate = std::move(d); }

    // ---- screen
    void viewDidLoad() override;

    // ---- loading
    // Page 1 and the fast-hire list only (the notifications).
    void requestData();
    // Page 1 of the ordinary list with the filters.
    void refreshTableView() override;
    // Both answered flags cleared, page 1 of the ordinary list and the fast-hire list.
    void reloadListData();
    void requestFastPositionListData();
    // The fast-hire list's answer.
    void fastPositionListFinished(const fd::Value& result, bool success);

    // ---- optimisation strip
    void showOneOptimize(const std::string& text);
    void hideOneOptimize();

    // ---- actions
    void closePositionWithData(const std::shared_ptr<JobPositionDataModel>& position);
    void recoverPositionWithData(const std::shared_ptr<JobPositionDataModel>& position);
    void menuClickCallBackActionTitle(const std::shared_ptr<IMBaseObjectModel>& item, const std::string& title) override;
    void menuCallBackDetail(const std::shared_ptr<IMBaseObjectModel>& item);
    void clickPublishBtn();
    void PayQvRecharge() override;

    // ---- position requests
    void reqPositionListSuccess(const PositionList& list) override;
    // A reply is placed by the page it asked for; one sent before the list last started again at
    // page 1 (filter, pull, notification, reload) is dropped, and its page asked again when the
    // list has not asked for anything since.
    void reqPositionListSuccessForPage(const PositionList& list, int32_t page, uint64_t ticket) override;
    void reqPositionListErrorForPage(const std::string& message, int32_t page, uint64_t ticket) override;
    void reqPositionTypeSuccess(const MenuList& menus) override;
    void reqPositionRefreshSuccess(const fd::Value& ids) override;
    void reqPositionSuccessWithDataType(const std::string& message, const std::string& tag) override;
    void reqPositionErrorWithDataType(const std::string& message, const std::string& tag) override;

    // ---- filters
    void pullDownMenuWillPullDownAtColumn(IMPullDownMenu& menu, long column) override;
    void pullDownMenuDidSelectRowAtColumnRow(IMPullDownMenu& menu, long column, long row) override;

    // ---- detail
    void updateTableView(const std::shared_ptr<IMBaseObjectModel>& item) override;

    // ---- pull-to-refresh
    void hyloRefreshTableHeaderDidTriggerRefresh(HyloRefreshTableHeaderView& header) override;
    void hyloRefreshTableFooterDidTriggerRefresh(HyloRefreshTableFooterView& footer) override;

    // ---- table
    int numberOfSectionsInTableView(ui::TableView&) override;
    int numberOfRowsInSection(ui::TableView&, int) override { return 1; }
    std::shared_ptr<ui::TableViewCell> cellForRowAtIndexPath(ui::TableView& table, ui::IndexPath path) override;
    std::optional<double> heightForRowAtIndexPath(ui::TableView&, ui::IndexPath) override;
    std::optional<double> heightForHeaderInSection(ui::TableView&, int) override { return 0.01; }
    std::optional<double> heightForFooterInSection(ui::TableView&, int) override { return kFooterHeight; }
    std::shared_ptr<ui::View> viewForFooterInSection(ui::TableView& table, int section) override;
    void didSelectRowAtIndexPath(ui::TableView& table, ui::IndexPath path) override;

    // The record of a section: a fast-hire one first, then an ordinary one; null past both.
    std::shared_ptr<IMBaseObjectModel> recordOfSection(int section) const;

private:
    template <class T>
    std::shared_ptr<T> selfAs();
    void createPositionListContent();
    void createOptimizeView();
    void keepFilterMenuInHead();
    void startFirstPage();
    void requestPositionPage(int32_t page);
    void placePositionPage(const PositionList& list, int32_t page);
    void supersededPage(int32_t page);
    void updateNoDataView();
    void endHeaderWhenBothAnswered();
    void menuCallBackClose(const std::shared_ptr<JobPositionDataModel>& position);
    void menuCallBackOpen(const std::shared_ptr<JobPositionDataModel>& position);
    void positionAction(const std::shared_ptr<JobPositionDataModel>& position, const std::string& title);
    void fastPositionAction(const std::shared_ptr<JobFastPositionDataModel>& position, const std::string& title);
    void callFastService(const std::shared_ptr<JobFastPositionDataModel>& position);
    ui::NavigationController* hostNavigation() const;
    void pushOnHost(const std::shared_ptr<ui::ViewController>& screen);
    double listHeight() const;

    fd::ObserverToken interviewObserver_, fastPublishObserver_;
    double rowHeight_ = 75;
    // Bumped each time the list starts again at page 1; requests carry it as their ticket.
    uint64_t listSerial_ = 0, sentSerial_ = 0;
};
