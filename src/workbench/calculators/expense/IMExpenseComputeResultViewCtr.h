/*
 * Declares a table screen that is filled from outside: its user sets price, area and itemDatas,
 * and the table reads the rows back through the data source methods. The view comes into being
 * with the first setter call or with loadView, whichever runs first.
 */
#pragma once

#include "ui/TableView.h"
#include "widgets/IMBaseViewController.h"
#include "workbench/calculators/expense/IMExpenseComputeResultViewCellItemData.h"

#include <memory>
#include <string>
#include <vector>

class IMExpenseComputeResultView;

// The tax and fee calculator's result screen; it only shows what it is given.
class IMExpenseComputeResultViewCtr : public IMBaseViewController,
                                      public ui::TableViewDataSource,
                                      public ui::TableViewDelegate {
public:
    static constexpr const char* kTitle = "计算结果";
    std::string typeName() const override { return "IMExpenseComputeResultViewCtr"; }
    void loadView() override;
    void viewDidLoad() override;

    double price() const { return price_; }
    void setPrice(double price);
    double area() const { return area_; }
    void setArea(double area);

    int numberOfRowsInSection(ui::TableView&, int) override { return static_cast<int>(itemDatas.size()); }
    std::shared_ptr<ui::TableViewCell> cellForRowAtIndexPath(ui::TableView& table, ui::IndexPath path) override;

    // Row i of the table is element i. After a change once the table has loaded, reload it so that
    // its row count matches.
    std::vector<IMExpenseComputeResultViewCellItemData> itemDatas;
    // Null until makeView has run.
    std::shared_ptr<IMExpenseComputeResultView> resultView;

private:
    void makeView();
    double price_ = 0, area_ = 0;
};
