#pragma once

#include "positions/optimize/complete/ExpandTableViewHead.h"
#include "positions/optimize/complete/JobOptimizeCompleteViewCellData.h"
#include "positions/optimize/views/JobOptimizeView.h"
#include "ui/TableView.h"
#include "widgets/IMBaseViewController.h"

#include <memory>
#include <vector>

class JobOptimizeCompleteView;

// The end of the one-tap optimisation: on success the banner "优化完成！" with the promise of up to
// 120 % and the refreshed positions in foldable sections; on failure the banner asking for a new
// check. Its back button and banner button go back to the manager tab, past the course.
class JobOptimizeCompleteViewController : public IMBaseViewController,
                                          public ui::TableViewDataSource,
                                          public ui::TableViewDelegate,
                                          public ExpandTableViewHeadDelegate,
                                          public JobOptimizeViewDelegate {
public:
    using Heads = std::vector<std::shared_ptr<JobOptimizeCompleteViewCellData>>;

    std::string typeName() const override { return "JobOptimizeCompleteViewController"; }

    // Before the view loads.
    bool state() const { return state_; }
    void setState(bool succeeded) { state_ = succeeded; }
    const Heads& dataSource() const { return dataSource_; }
    // Stores the heads and reloads the table (loading the view if needed).
    void setDataSource(Heads heads);
    std::shared_ptr<JobOptimizeCompleteView> completeView();

    void loadView() override;
    void viewDidLoad() override;
    void backAction() override;
    // Pops to the manager tab, found in the stack by its controller id; nothing when none is there.
    void backManageView();

    int numberOfSectionsInTableView(ui::TableView&) override;
    int numberOfRowsInSection(ui::TableView&, int section) override;
    std::shared_ptr<ui::TableViewCell> cellForRowAtIndexPath(ui::TableView&, ui::IndexPath path) override;
    std::optional<double> heightForRowAtIndexPath(ui::TableView&, ui::IndexPath) override { return 43; }
    std::optional<double> heightForHeaderInSection(ui::TableView&, int) override { return 40; }
    std::optional<double> heightForFooterInSection(ui::TableView&, int) override { return 0.1; }
    std::shared_ptr<ui::View> viewForHeaderInSection(ui::TableView&, int section) override;

    void headOnTouchAndSection(ExpandTableViewHead& head, int64_t section) override;
    void optimizeButtonTapHandlerWithOptimizeView(JobBaseOptimizeView& view) override;
    void customOptimizeButtonOnTouchWithOptimizeView(JobOptimizeView&) override {}

    static constexpr const char* kManagerId = "JobMainMgrViewController";

private:
    bool state_ = false;
    Heads dataSource_;
};
