#pragma once

#include "positions/optimize/JobBatchdoOptimizedProxy.h"
#include "positions/optimize/JobOptimizeCourseViewCellData.h"
#include "positions/optimize/JobOptimizeGlobalDataModel.h"
#include "positions/optimize/complete/JobOptimizeCompleteViewCellData.h"
#include "positions/optimize/views/TextAnimationView.h"
#include "ui/TableView.h"
#include "widgets/IMBaseViewController.h"

#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace fd { class Timer; }
namespace ui {
class Button;
class Label;
}
class OptimizationAnimationView;

// The one-tap optimisation: sends one batch request per row, in order, ticking each row off as
// its reply comes, while the count-up plays; then marks the shared state optimised (4) and opens
// the result screen. Opened with its rows and the opener's shared model, pushed transparent (its
// own clear bar carries the title and the back button).
class JobOptimizeCourseViewController : public IMBaseViewController,
                                        public ui::TableViewDataSource,
                                        public ui::TableViewDelegate,
                                        public JobBatchdooptimizedDelegate,
                                        public OptimizetionAnimationDelegate {
public:
    using Rows = std::vector<std::shared_ptr<JobOptimizeCourseViewCellData>>;
    static constexpr double kHeaderHeight = 180;
    static constexpr double kShowDelay = 0.1;
    static constexpr double kResultDelay = 0.75;
    static constexpr int kResultRowLimit = 10;

    JobOptimizeCourseViewController() = default;
    ~JobOptimizeCourseViewController() override;
    std::string typeName() const override { return "JobOptimizeCourseViewController"; }

    // Both before the screen is pushed; at least one row.
    const Rows& dataSource() const { return dataSource_; }
    void setDataSource(Rows rows) { dataSource_ = std::move(rows); }
    const std::shared_ptr<JobOptimizeGlobalDataModel>& optimizeGlobalDataModel() const { return optimizeGlobalDataModel_; }
    void setOptimizeGlobalDataModel(std::shared_ptr<JobOptimizeGlobalDataModel> model) {
        optimizeGlobalDataModel_ = std::move(model);
    }

    void viewDidLoad() override;
    // The back button: pops this screen.
    void backAction() override;

    const std::shared_ptr<ui::TableView>& tableView() const { return tableView_; }
    const std::shared_ptr<OptimizationAnimationView>& animationView() const { return animationView_; }
    const std::shared_ptr<ui::View>& headerBar() const { return headerBar_; }
    const std::shared_ptr<ui::Label>& titleLabel() const { return titleLabel_; }
    const std::shared_ptr<ui::Button>& backButton() const { return backButton_; }
    // The request of the row now out (or of the last one sent).
    const std::shared_ptr<JobBatchdoOptimizedProxy>& batchdoOptimizedProxy() const { return batchdoOptimizedProxy_; }
    // The rows whose request came back, by type, in the order they came back.
    const std::vector<std::pair<std::string, std::shared_ptr<JobOptimizeCourseViewCellData>>>& optimizeCompleteItem() const {
        return optimizeCompleteItem_;
    }

    // The row after `row` in the list (none for the last or an unknown one); after none, the first.
    std::shared_ptr<JobOptimizeCourseViewCellData> nextRow(const std::shared_ptr<JobOptimizeCourseViewCellData>& row) const;
    // The result screen's sections for the rows that came back: one per refresh kind.
    static std::vector<std::shared_ptr<JobOptimizeCompleteViewCellData>> resultSections(
        const std::vector<std::pair<std::string, std::shared_ptr<JobOptimizeCourseViewCellData>>>& done);

    int numberOfRowsInSection(ui::TableView&, int section) override;
    std::shared_ptr<ui::TableViewCell> cellForRowAtIndexPath(ui::TableView&, ui::IndexPath path) override;

    void requestOnSuccess(const std::shared_ptr<JobOptimizeCourseViewCellData>& row) override;
    void requestOnFailure(const std::string& message) override;
    void completeAnimation(uint64_t type) override;

private:
    void buildTable();
    void buildHeaderBar();
    void initData();
    void batchdoOptimized(const std::shared_ptr<JobOptimizeCourseViewCellData>& row);
    void showResult(uint64_t type);

    Rows dataSource_;
    std::shared_ptr<JobOptimizeGlobalDataModel> optimizeGlobalDataModel_;
    std::shared_ptr<ui::TableView> tableView_;
    std::shared_ptr<JobBatchdoOptimizedProxy> batchdoOptimizedProxy_;
    std::shared_ptr<OptimizationAnimationView> animationView_;
    std::shared_ptr<ui::View> headerBar_;
    std::shared_ptr<ui::Label> titleLabel_;
    std::shared_ptr<ui::Button> backButton_;
    std::shared_ptr<fd::Timer> showTimer_, resultTimer_;
    bool isLoad_ = false;
    std::vector<std::pair<std::string, std::shared_ptr<JobOptimizeCourseViewCellData>>> optimizeCompleteItem_;
};
