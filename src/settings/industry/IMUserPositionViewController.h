#pragma once

#include "foundation/Value.h"
#include "ui/TableView.h"
#include "widgets/IMBaseViewController.h"

#include <memory>
#include <string>

// The industry switch: the five industries with a check mark on the current one; another is
// chosen after a confirmation, in memory only.
class IMUserPositionViewController : public IMBaseViewController,
                                     public ui::TableViewDataSource,
                                     public ui::TableViewDelegate {
public:
    std::string typeName() const override { return "IMUserPositionViewController"; }

    void viewDidLoad() override;
    void initData();
    void initTableView();
    // The confirmation's answer for the chosen industry (1: switch).
    void switchIndustry(int64_t industryId, int buttonIndex);

    std::shared_ptr<ui::TableView> tableView;
    fd::Value industryArray;

    int numberOfRowsInSection(ui::TableView&, int) override;
    std::shared_ptr<ui::TableViewCell> cellForRowAtIndexPath(ui::TableView& table, ui::IndexPath path) override;
    std::optional<double> heightForRowAtIndexPath(ui::TableView&, ui::IndexPath) override { return 40; }
    void didSelectRowAtIndexPath(ui::TableView& table, ui::IndexPath path) override;
};
