#pragma once

#include "ui/PickerView.h"
#include "widgets/IMBaseViewController.h"
#include "widgets/simplelist/JobSimpleListViewController.h"

#include <any>
#include <memory>
#include <optional>
#include <string>
#include <vector>

// The interview day and time chooser: three wheels, the next 30 days from today, the hours and
// the minutes. In a bottom pop-up it shows that pop-up itself (216 points, its title, "确认").
// On confirm the delegate gets `selectedFinishWithType` with an fd::Value dictionary
// {"timedata": "12月13日14时30分", "selectdata": ["1", "14", "30"]} and type 0.
class JobCalendarViewController : public IMBaseViewController,
                                  public ui::PickerViewDataSource,
                                  public ui::PickerViewDelegate {
public:
    static constexpr double kPickerHeight = 216;
    static constexpr double kRowHeight = 44;
    static constexpr int kDays = 30;

    // `selected`: the wheels' row indexes as decimal texts (none: today, now).
    static std::shared_ptr<JobCalendarViewController> initWithDataWithSelectedData(
        const std::any& data, std::optional<std::vector<std::string>> selected);
    std::string typeName() const override { return "JobCalendarViewController"; }

    std::weak_ptr<JobSimpleListDelegate> jobSimpleListDelegate;
    std::shared_ptr<ui::PickerView> pickerView;
    std::vector<std::vector<std::string>> listData;
    std::optional<std::vector<std::string>> selectedListData;
    bool isChange = false;

    void viewDidLoad() override;
    void initChildren();
    void loadData();
    // Confirm: hands the time text and the selection to the delegate, then closes.
    void rightButtonClickHandler();
    // The time text of the selection ("0分" adds nothing).
    std::string timeText() const;

    int numberOfComponentsInPickerView(ui::PickerView&) override { return 3; }
    int numberOfRowsInComponent(ui::PickerView&, int component) override;
    std::optional<std::string> titleForRow(ui::PickerView&, int row, int component) override;
    std::optional<double> rowHeightForComponent(ui::PickerView&, int) override { return kRowHeight; }
    void didSelectRow(ui::PickerView&, int row, int component) override;
    // The wheel's share of the screen width: 40 % for the days, 30 % for hours and minutes.
    static double widthForComponent(int component);
};
