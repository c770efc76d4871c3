/*
 * Declares the resume list screen, which is its own table data source and the delegate of its
 * proxy, its cells and the detail screen. Make it with create, give it a position, then show it;
 * the views are null until viewDidLoad.
 */
#pragma once

#include "resumes/position/JobPositionResumeProxy.h"
#include "resumes/JobNormalResumeCell.h"
#include "resumes/JobResumeDetailViewController.h"
#include "storage/models/JobPositionDataModel.h"
#include "storage/models/JobResumeModel.h"
#include "widgets/refresh/IMBasePullToRefreshViewController.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

// A forward declaration is enough for the shared_ptr field; the .cpp includes the full class.
class IMWebView;
namespace ui {
class Label;
}

// The resumes job seekers sent for one of the employer's positions, 20 a page, with
// pull-to-refresh and load-more. A row opens the resume detail; its call button dials.
class JobPositionResumeViewController : public IMBasePullToRefreshViewController,
                                        public ui::TableViewDataSource,
                                        public JobPositionResumeProxyDelegate,
                                        public JobNormalResumeCellDelegate,
                                        public JobResumeDetailDelegate {
public:
    // Shown when no dialable number is left after filtering.
    static constexpr const char* kBadPhoneText = "电话号码验证失败，请刷新列表重试";

    // Use this instead of the constructor, which leaves resumeProxy null and cellHeight 0.
    static std::shared_ptr<JobPositionResumeViewController> create();
    JobPositionResumeViewController() = default;
    // What create does after making the screen: title, list proxy, row height.
    void init();
    std::string typeName() const override { return "JobPositionResumeViewController"; }

    // Call it before the view loads, because viewDidLoad sends the first request with this
    // position. Setting it later does not reload the list.
    void setPositionItem(std::shared_ptr<JobPositionDataModel> position) { positionItem = std::move(position); }

    std::shared_ptr<JobPositionDataModel> positionItem;
    std::shared_ptr<JobPositionResumeProxy> resumeProxy;
    // Table row n is element n, so reload the table after a change here.
    std::vector<std::shared_ptr<JobResumeModel>> resumeList;
    // The page the footer will ask for next, not the last one loaded.
    int currentPageNum = 1;
    // Serves as request size, as the test for the last page and as the offset of later pages.
    // Changing it while rows are loaded would put the next page in the wrong place.
    int pageSize = 20;
    int cellHeight = 0;
    std::shared_ptr<ui::TableView> resumeTableView;
    std::shared_ptr<ui::View> noDataView;
    std::shared_ptr<ui::Label> nodataLabel;
    // The detail screen opened last; it is replaced by the next one and not cleared on return.
    std::shared_ptr<JobResumeDetailViewController> resumeDetailViewController;
    std::shared_ptr<IMWebView> callWebview;

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewDidLayoutSubviews() override;
    void reloadListData();

    // List proxy
    void reqPositionResumeListSuccess(const std::optional<ResumeList>& list, int page) override;
    void reqPositionResumeListError(const std::string& message, int page) override;

    // Pull-to-refresh header and load-more footer
    void hyloRefreshTableHeaderDidTriggerRefresh(HyloRefreshTableHeaderView& header) override;
    void hyloRefreshTableFooterDidTriggerRefresh(HyloRefreshTableFooterView& footer) override;

    // Rows
    bool respondsToCallPhone() const override { return true; }
    void callPhoneActionWithPhoneNum(const std::optional<std::string>& phone) override;

    // Detail screen
    void jobResumeReadStateChange(const std::shared_ptr<JobResumeModel>& resume) override;
    void jobResumeDelete(const std::shared_ptr<JobResumeModel>& resume) override;

    // Table
    int numberOfRowsInSection(ui::TableView&, int) override { return static_cast<int>(resumeList.size()); }
    std::shared_ptr<ui::TableViewCell> cellForRowAtIndexPath(ui::TableView& table, ui::IndexPath path) override;
    std::optional<double> heightForRowAtIndexPath(ui::TableView&, ui::IndexPath) override { return cellHeight; }
    void didSelectRowAtIndexPath(ui::TableView& table, ui::IndexPath path) override;

private:
    // Defined in the .cpp, so it can be used only there.
    template <class T>
    std::shared_ptr<T> selfAs();
    void buildNoDataView();
    ui::Rect noDataFrame();
    void showTable(bool shown);
    void placeFirstPage(const ResumeList& list);
    // Expects page 2 or higher: the offset is (page - 1) * pageSize, and page 1 goes to
    // placeFirstPage.
    void placeLaterPage(const ResumeList& list, int page);
};
