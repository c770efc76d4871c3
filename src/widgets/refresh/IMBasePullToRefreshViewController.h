#pragma once

#include "ui/TableView.h"
#include "widgets/IMBaseViewController.h"
#include "widgets/refresh/HyloRefreshTableFooterView.h"
#include "widgets/refresh/HyloRefreshTableHeaderView.h"

// The base of the paged list screens: one pull-to-refresh header above the list and, while
// more pages exist, one load-more footer below its content. A list screen makes itself its
// table's delegate (so the drag calls reach this base), calls createRefreshTableHeader, and
// after each request calls doneReloadingTableViewData and doneMoreLoadingTableViewData.
class IMBasePullToRefreshViewController : public IMBaseViewController,
                                          public ui::TableViewDelegate,
                                          public HyloRefreshTableHeaderDelegate,
                                          public HyloRefreshTableFooterDelegate {
public:
    std::string typeName() const override { return "IMBasePullToRefreshViewController"; }

    bool reloading = false;
    bool moreLoading = false;
    std::shared_ptr<HyloRefreshTableHeaderView> refreshHeaderView;
    std::shared_ptr<HyloRefreshTableFooterView> moreLoadFooterView;

    // ---- set-up
    void createRefreshTableHeader(ui::ScrollView& scrollView);
    // Places the footer at the larger of the content height and the frame height; makes it
    // the first time (or when it left its superview), moves it afterwards.
    void setMoreLoadTableFooter(ui::ScrollView& scrollView);
    void removeMoreLoadFooterView(ui::ScrollView& scrollView);

    // ---- finishing: each acts (0.1 s later) only while its own flag is set
    void doneReloadingTableViewData(ui::ScrollView& scrollView);
    void delayToDoneReloadingTableViewData(ui::ScrollView& scrollView);
    void doneMoreLoadingTableViewData(ui::ScrollView& scrollView);
    void delayToDoneMoreLoadingTableViewData(ui::ScrollView& scrollView);

    // ---- header and footer delegate
    void hyloRefreshTableHeaderDidTriggerRefresh(HyloRefreshTableHeaderView&) override { reloading = true; }
    bool hyloRefreshTableHeaderDataSourceIsLoading(HyloRefreshTableHeaderView&) override { return reloading; }
    std::optional<double> hyloRefreshTableHeaderDataSourceLastUpdated(HyloRefreshTableHeaderView&) override;
    void hyloRefreshTableFooterDidTriggerRefresh(HyloRefreshTableFooterView&) override { moreLoading = true; }
    bool hyloRefreshTableFooterDataSourceIsLoading(HyloRefreshTableFooterView&) override { return moreLoading; }
    std::optional<double> hyloRefreshTableFooterDataSourceLastUpdated(HyloRefreshTableFooterView&) override;

    // ---- scroll view delegate: the footer is kept below the content (rows measured as they
    // come near change its height), then the call is forwarded to the header and the footer
    void scrollViewDidScroll(ui::ScrollView& scrollView) override;
    void scrollViewDidEndDraggingWillDecelerate(ui::ScrollView& scrollView, bool decelerate) override;

    // Leaves the screen and marks the header freed, so its pending finish is skipped.
    void backAction() override;

private:
    template <class T>
    std::weak_ptr<T> weakSelfAs();
    // Runs `finish` with the scroll view after 0.1 s, if both still exist.
    void afterShortDelay(const std::string& key, ui::ScrollView& scrollView,
                         void (IMBasePullToRefreshViewController::*finish)(ui::ScrollView&));
};
