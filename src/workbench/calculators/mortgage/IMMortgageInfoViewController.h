#pragma once

#include "ui/TableView.h"
#include "widgets/IMBaseViewController.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class IMMortgageComputeModel;
class IMMortgageComputeViewController;

// The calculator's chooser of a term, a rate choice or a repayment method. A pick goes into
// the row, the input screen shows it, and the chooser goes back.
class IMMortgageInfoViewController : public IMBaseViewController,
                                     public ui::TableViewDataSource,
                                     public ui::TableViewDelegate {
public:
    std::string typeName() const override { return "IMMortgageInfoViewController"; }
    void viewDidLoad() override;

    int numberOfRowsInSection(ui::TableView&, int section) override;
    std::shared_ptr<ui::TableViewCell> cellForRowAtIndexPath(ui::TableView& table, ui::IndexPath path) override;
    void didSelectRowAtIndexPath(ui::TableView& table, ui::IndexPath path) override;

    // 1 terms, 2 rate choices, 3 repayment methods.
    int dataType = 1;
    int64_t markIndex = 0;
    std::shared_ptr<IMMortgageComputeModel> mortgageModel;
    std::weak_ptr<IMMortgageComputeViewController> mortgageVC;
    std::vector<std::string> items;
    std::shared_ptr<ui::TableView> tableView;
};
