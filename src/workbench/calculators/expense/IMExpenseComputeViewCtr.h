#pragma once

#include "ui/TableView.h"
#include "widgets/IMBaseViewController.h"
#include "workbench/calculators/expense/IMExpenseComputeResultViewCellItemData.h"
#include "workbench/calculators/expense/IMExpenseComputeView.h"
#include "workbench/calculators/expense/IMExpenseComputeViewCellItemData.h"

#include <memory>
#include <string>
#include <vector>

// The tax and fee calculator: unit price and area in, the costs of buying a home out.
class IMExpenseComputeViewCtr : public IMBaseViewController,
                                public ui::TableViewDataSource,
                                public ui::TableViewDelegate,
                                public IMExpenseComputeViewDelegate {
public:
    static constexpr const char* kTitle = "税费计算器";
    static constexpr const char* kPriceTag = "cellPrice";
    static constexpr const char* kAreaTag = "cellArea";

    std::string typeName() const override { return "IMExpenseComputeViewCtr"; }
    void loadView() override;
    void viewDidLoad() override;
    void initData();

    // Reads both inputs (unreadable counts as 0) and pushes the result.
    void computeExpenseWithTabelView(ui::TableView& table) override;
    // Total, deed tax, assessment, notary, other fees and their sum, formatted.
    static std::vector<IMExpenseComputeResultViewCellItemData> computeExpenseWithPriceAndArea(double price, double area);
    static double calculateDeedTaxWithPriceAndArea(double price, double area);
    static double calculateAssessmentTaxWithPriceAndArea(double price, double area);
    static double calculateNotariaFeeWithPriceAndArea(double price, double area);
    static double calculateOtherFeeWithArea(double area);
    // An amount as the result shows it: narrowed to single precision, two decimals.
    static std::string amountText(double amount);

    int numberOfRowsInSection(ui::TableView&, int) override { return static_cast<int>(itemDatas.size()); }
    std::shared_ptr<ui::TableViewCell> cellForRowAtIndexPath(ui::TableView& table, ui::IndexPath path) override;
    void didSelectRowAtIndexPath(ui::TableView& table, ui::IndexPath path) override;

    std::vector<IMExpenseComputeViewCellItemData> itemDatas;
    std::shared_ptr<IMExpenseComputeView> computeView;
};
