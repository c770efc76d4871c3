#pragma once

#include "foundation/ValueFwd.h"
#include "ui/Color.h"
#include "ui/TableView.h"
#include "widgets/IMBaseViewController.h"

#include <memory>
#include <string>

class JobCircleProxy;
namespace ui {
class NavigationController;
}
class JobNoDataView;

// "举报": the report reasons from the server; one is chosen and the report sent for the post.
class JobCircleReportViewController : public IMBaseViewController,
                                      public ui::TableViewDataSource,
                                      public ui::TableViewDelegate {
public:
    static std::shared_ptr<JobCircleReportViewController> init();
    std::string typeName() const override { return "JobCircleReportViewController"; }

    void setStateid(std::string stateid) { stateid_ = std::move(stateid); }
    void viewDidLoad() override;
    // The bar is white while the screen shows; the screen below gets its own colour back.
    void viewWillAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;
    void requestReasons();
    void chooseRow(int row);
    void report();
    void close();
    bool reportEnabled() const;

    int numberOfRowsInSection(ui::TableView&, int) override;
    std::shared_ptr<ui::TableViewCell> cellForRowAtIndexPath(ui::TableView& table, ui::IndexPath path) override;
    std::optional<double> heightForRowAtIndexPath(ui::TableView&, ui::IndexPath) override { return 44; }
    std::optional<double> heightForHeaderInSection(ui::TableView&, int) override { return 35; }
    std::shared_ptr<ui::View> viewForHeaderInSection(ui::TableView&, int) override;
    void didSelectRowAtIndexPath(ui::TableView& table, ui::IndexPath path) override;

    std::shared_ptr<ui::TableView> tableView;
    std::shared_ptr<JobNoDataView> jobNoDataView;
    std::shared_ptr<JobCircleProxy> proxy;
    int chosen = -1;
    size_t reasonCount() const;

private:
    std::weak_ptr<JobCircleReportViewController> weakSelf();
    void showNoData(bool show);
    void setReportEnabled(bool enabled);
    std::string stateid_;
    std::shared_ptr<fd::Value> reasons_;
    std::optional<ui::Color> barBelow_;
    std::weak_ptr<ui::NavigationController> barOwner_;  // a popped screen no longer knows its navigation
};
