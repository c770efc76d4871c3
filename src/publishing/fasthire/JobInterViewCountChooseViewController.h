#pragma once

#include "net/location/IMPubDictionaryModels.h"
#include "ui/PickerView.h"
#include "widgets/IMBaseViewController.h"
#include "widgets/simplelist/JobSimpleListViewController.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

// The interview count chooser: a one-column wheel of counts ("%d人", `salid` the count as text).
// The item whose `salid` equals the selected one starts under the wheel (the last such item; the
// first item when none matches). In a bottom pop-up it shows that pop-up itself (216 points, its
// title, a "完成" button); on a navigation stack "完成" goes on the right of the bar. Finishing
// hands the delegate the item itself (`std::shared_ptr<IMPubSalaryLevelsDataModel>`) with type
// 213, then closes the pop-up or pops. An empty list shows a failure hint and nothing else.
class JobInterViewCountChooseViewController : public IMBaseViewController,
                                              public ui::PickerViewDataSource,
                                              public ui::PickerViewDelegate {
public:
    using Items = std::vector<std::shared_ptr<IMPubSalaryLevelsDataModel>>;
    static constexpr long kListType = 213;
    static constexpr double kPickerHeight = 216;
    static constexpr double kPickerRowHeight = 44;

    static std::shared_ptr<JobInterViewCountChooseViewController> initWithDataWithSelectedDataTitle(
        Items data, std::optional<std::string> selected, std::string title);
    std::string typeName() const override { return "JobInterViewCountChooseViewController"; }

    Items listData;
    std::optional<std::string> selectedData;
    std::string viewTitle;
    int64_t selectedIndex = 0;
    std::shared_ptr<ui::PickerView> pickerView;
    std::weak_ptr<JobSimpleListDelegate> jobSimpleListDelegate;

    void viewDidLoad() override;
    // The "完成" button.
    void finishSelect();

    int numberOfComponentsInPickerView(ui::PickerView&) override { return 1; }
    int numberOfRowsInComponent(ui::PickerView&, int) override { return static_cast<int>(listData.size()); }
    std::optional<std::string> titleForRow(ui::PickerView&, int row, int component) override;
    void didSelectRow(ui::PickerView&, int row, int component) override;
    std::optional<double> rowHeightForComponent(ui::PickerView&, int) override { return kPickerRowHeight; }
};
