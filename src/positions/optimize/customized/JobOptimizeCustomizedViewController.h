#pragma once

#include "positions/optimize/JobOptimizeCourseViewCellData.h"
#include "positions/optimize/JobOptimizeGlobalDataModel.h"
#include "positions/optimize/JobYesterdaydataProxy.h"
#include "positions/optimize/customized/JobOptimizeCustomizedViewCellData.h"
#include "positions/optimize/views/JobOptimizeView.h"
#include "ui/TableView.h"
#include "widgets/IMBaseViewController.h"

#include <memory>
#include <string>
#include <vector>

class JobOptimizeCustomizedView;

// "定制优化": the positions the check found, kind by kind, each ticked or not, under yesterday's
// figures and the banner; the banner's button hands the ticked ones to the optimisation course.
// The opener sets a model the check has filled before the view loads.
class JobOptimizeCustomizedViewController : public IMBaseViewController,
                                            public ui::TableViewDataSource,
                                            public ui::TableViewDelegate,
                                            public JobYesterdaydataDelegate,
                                            public JobOptimizeViewDelegate {
public:
    using Rows = std::vector<std::shared_ptr<JobOptimizeCustomizedViewCellData>>;
    static constexpr int kShownPositions = 3;
    static constexpr const char* kNothingChosen = "亲，至少需要选择一条职位哦！";

    std::string typeName() const override { return "JobOptimizeCustomizedViewController"; }

    std::shared_ptr<JobOptimizeGlobalDataModel> optimizeGlobalDataModel;
    const Rows& dataSource() const { return dataSource_; }
    std::shared_ptr<JobYesterdaydataProxy> yesterdaydataProxy;
    std::shared_ptr<JobOptimizeCustomizedView> customizedView();

    void loadView() override;
    void viewDidLoad() override;

    // What the footer's button does: the section's remaining positions take the footer's place.
    void showAllWithFooter(const std::shared_ptr<JobOptimizeCustomizedViewCellData>& footer);
    // Every row of the list with the section's code (compared as integers) takes the state.
    void selectedTypeChangedData(const std::shared_ptr<JobOptimizeCustomizedViewCellData>& row, bool selected);
    // A course row of the given kind and text.
    static std::shared_ptr<JobOptimizeCourseViewCellData> createCourseViewCellData(const std::string& type,
                                                                                  const std::string& title);
    // The course rows the ticked positions make, in kind order ("0", "1", "2", then the rest).
    std::vector<std::shared_ptr<JobOptimizeCourseViewCellData>> courseRows() const;

    int numberOfRowsInSection(ui::TableView&, int section) override;
    std::shared_ptr<ui::TableViewCell> cellForRowAtIndexPath(ui::TableView&, ui::IndexPath path) override;
    std::optional<double> heightForRowAtIndexPath(ui::TableView&, ui::IndexPath path) override;
    void didSelectRowAtIndexPath(ui::TableView&, ui::IndexPath path) override;

    void yesterdaydataRequestOnSuccessAndDelivernums(const fd::Value& browsnums, const fd::Value& delivernums) override;
    void yesterdaydataRequestOnFailure(const std::string&) override {}

    void optimizeButtonTapHandlerWithOptimizeView(JobBaseOptimizeView& view) override;
    void customOptimizeButtonOnTouchWithOptimizeView(JobOptimizeView&) override {}

private:
    void initCustomizedView();
    void appendSection(const std::string& type, const JobOptimizePositionList& positions, const std::string& title,
                       const std::string& remark);
    void togglePosition(size_t index);
    static std::shared_ptr<JobOptimizeCustomizedViewCellData> selectionDataWithSource(
        const JobOptimizePositionDataModel* source, const std::string& type);
    void reload();

    Rows dataSource_;
};
