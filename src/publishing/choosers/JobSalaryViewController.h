#pragma once

#include "net/location/IMPubPersonalizedProxy.h"
#include "ui/PickerView.h"
#include "widgets/simplelist/JobSimpleListViewController.h"

#include <memory>
#include <string>

// The salary-level chooser: a one-column picker of the salary levels (list type 201). Given no
// rows it loads the levels from the recruiting dictionaries; the level whose `salid` equals the
// selected id starts chosen. In a bottom pop-up it shows that pop-up itself (216 points, its
// title, a "完成" button). On finish the delegate gets `selectedFinishWithType` with the
// chosen `std::shared_ptr<IMPubSalaryLevelsDataModel>` itself, "/月" appended to its
// `salstring` unless it is "面议", and 201; then the pop-up closes (or the screen pops).
// Rows' `userData` holds the level (`std::shared_ptr<IMPubSalaryLevelsDataModel>`).
class JobSalaryViewController : public JobSimpleListViewController,
                                public ui::PickerViewDataSource,
                                public ui::PickerViewDelegate {
public:
    static constexpr long kListType = 201;
    static constexpr double kPickerHeight = 216;
    static constexpr double kPickerRowHeight = 44;

    // `selectedId`: the `salid` to start on (empty: the first level).
    static std::shared_ptr<JobSalaryViewController> initWithDataWithSelectedData(const Rows& data,
                                                                                 const std::string& selectedId);
    JobSalaryViewController(const Rows& data, const std::string& selectedId);
    std::string typeName() const override { return "JobSalaryViewController"; }

    std::shared_ptr<ui::PickerView> pickerView;
    std::shared_ptr<IMPubPersonalizedProxy> personalizedProxy;
    // The row shown as chosen: the selected id's (the last matching level), then the wheel's.
    int selectedIndex = 0;

    void viewDidLoad() override;
    void initChildren() override;
    void loadData() override;
    // The "完成" button: reports the level under the picker's selection.
    void finishSelect();
    // The last row whose level the selected id names; `fallback` when none does.
    int selectedRow(int fallback) const;

    int numberOfComponentsInPickerView(ui::PickerView&) override { return 1; }
    int numberOfRowsInComponent(ui::PickerView&, int) override { return static_cast<int>(listData.size()); }
    std::optional<std::string> titleForRow(ui::PickerView&, int row, int component) override;
    std::optional<double> rowHeightForComponent(ui::PickerView&, int) override { return kPickerRowHeight; }
    void didSelectRow(ui::PickerView&, int row, int) override { selectedIndex = row; }

private:
    void showList();
    void fillList(const std::vector<std::shared_ptr<IMPubSalaryLevelsDataModel>>& levels, bool success);
    std::string selectedId_;
};
