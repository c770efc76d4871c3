#pragma once

#include "ui/TableView.h"
#include "widgets/IMBaseViewController.h"
#include "workbench/calculators/mortgage/IMMortgageResultModel.h"

#include <memory>
#include <string>
#include <vector>

class IMMortgageComputeResultVCHeaderView;

// The mortgage result: the inputs in the header, then total, interest and the monthly payment.
class IMMortgageComputeResultVC : public IMBaseViewController,
                                  public ui::TableViewDataSource,
                                  public ui::TableViewDelegate {
public:
    static constexpr const char* kFooterText = "以上结果仅供参考 . ";
    static constexpr double kMonthsRowHeight = 170;

    std::string typeName() const override { return "IMMortgageComputeResultVC"; }
    void viewDidLoad() override;

    // Six lines for a combined loan, four otherwise.
    static std::vector<std::string> headerLines(const IMMortgageResultModel& result, int mortgageType);
    // A rate as the screen shows it: percent with two decimals.
    static std::string rateText(float rate);

    int numberOfRowsInSection(ui::TableView&, int) override { return 3; }
    std::shared_ptr<ui::TableViewCell> cellForRowAtIndexPath(ui::TableView& table, ui::IndexPath path) override;
    std::optional<double> heightForRowAtIndexPath(ui::TableView&, ui::IndexPath path) override;

    IMMortgageResultModel resultModel;
    int mortgageType = 1;
    std::shared_ptr<ui::TableView> tableView;
    std::shared_ptr<IMMortgageComputeResultVCHeaderView> headerView;
};
