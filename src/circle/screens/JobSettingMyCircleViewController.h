/*
 * Declares the circle settings screen, which acts as data source and delegate of its own table and
 * announces changes of its switch under a public notification name.
 */
#pragma once

#include "storage/models/JobModels.h"
#include "ui/Switch.h"
#include "ui/TableView.h"
#include "widgets/IMBaseViewController.h"

#include <memory>
#include <string>

// "我的圈子": the user's circle identity and the switch that turns the circle on or off.
class JobSettingMyCircleViewController : public IMBaseViewController,
                                         public ui::TableViewDataSource,
                                         public ui::TableViewDelegate {
public:
    // Observers should register with this constant; the post carries no sender, only the new state
    // as text.
    static constexpr const char* kSwitchChanged = "MyCircleSwitchChanged";
    static std::shared_ptr<JobSettingMyCircleViewController> init();
    std::string typeName() const override { return "JobSettingMyCircleViewController"; }

    void viewDidLoad() override;
    // Stores the switch's state and tells the circle's stores ("1" or "0").
    void switchChanged(ui::Switch& sender);

    // May be null, in which case the header shows its captions without values.
    std::shared_ptr<JobMyCircleModel> model;
    // The state read when the view loaded. Later flips do not change it, so ask circleSwitch() for
    // the current one.
    bool isSwitch = false;
    std::shared_ptr<ui::TableView> tableView;
    // Null until the table has asked for its first cell.
    std::shared_ptr<ui::Switch> circleSwitch() const { return switch_; }

    int numberOfRowsInSection(ui::TableView&, int) override { return 1; }
    std::shared_ptr<ui::TableViewCell> cellForRowAtIndexPath(ui::TableView& table, ui::IndexPath) override;
    std::optional<double> heightForRowAtIndexPath(ui::TableView&, ui::IndexPath) override { return 50; }
    // Has to agree with the height of the view built in viewForHeaderInSection, as 35 below does
    // with the footer's.
    std::optional<double> heightForHeaderInSection(ui::TableView&, int) override { return 82; }
    std::optional<double> heightForFooterInSection(ui::TableView&, int) override { return 35; }
    std::shared_ptr<ui::View> viewForHeaderInSection(ui::TableView&, int) override;
    std::shared_ptr<ui::View> viewForFooterInSection(ui::TableView&, int) override;

private:
    std::shared_ptr<ui::Switch> switch_;
};
