#pragma once

#include "ui/TableView.h"
#include "widgets/IMBaseViewController.h"
#include "workbench/calculators/mortgage/IMMortgageComputeModel.h"
#include "workbench/calculators/mortgage/IMMortgageResultModel.h"

#include <memory>
#include <string>
#include <vector>

namespace ui {
class SegmentedControl;
}
class IMMortgageVCFooterView;

// The mortgage calculator's input screen: loan kind, amounts, term, rate choice and repayment
// method; the compute button checks the amounts and pushes the result. It also holds the
// computations themselves (IMMortgageCompute.cpp).
class IMMortgageComputeViewController : public IMBaseViewController,
                                        public ui::TableViewDataSource,
                                        public ui::TableViewDelegate {
public:
    using Rows = std::vector<std::shared_ptr<IMMortgageComputeModel>>;
    // Loan kinds (`mortgageType`).
    static constexpr int kCommercial = 1;
    static constexpr int kProvidentFund = 2;
    static constexpr int kCombined = 3;
    static constexpr const char* kFundNote = "公积金贷款额度最高不超过104万";
    static constexpr const char* kAmountAlertTitle = "请输入贷款金额";
    static constexpr double kSegmentHeight = 30;
    static constexpr double kRowHeight = 44;

    std::string typeName() const override { return "IMMortgageComputeViewController"; }
    void viewDidLoad() override;
    void touchesBegan(const ui::Touch& touch) override;

    // Fills the kind's rows on first use, sets the note, carries the remembered rows over and
    // shows the kind's rows.
    void initDataWithType(int kind);
    // Copies the remembered rows' texts (and, but for the amount, their choices) into the
    // given rows of the new list; null rows are skipped.
    void makeDataSameWithYearWithTypeWithMoneyWithRate(const std::shared_ptr<IMMortgageComputeModel>& year,
                                                       const std::shared_ptr<IMMortgageComputeModel>& type,
                                                       const std::shared_ptr<IMMortgageComputeModel>& money,
                                                       const std::shared_ptr<IMMortgageComputeModel>& rate);
    // What the cells show goes back into the rows; the current kind's rows are remembered.
    void saveCellDataWithArr(const Rows& rows);
    void segmentedAction(ui::SegmentedControl& control);
    void computeResult();
    // Shows the rows again (after a chooser's pick).
    void updateData();
    const Rows& cellDataArr() const { return *cellDataArr_; }

    int numberOfRowsInSection(ui::TableView&, int section) override;
    std::shared_ptr<ui::TableViewCell> cellForRowAtIndexPath(ui::TableView& table, ui::IndexPath path) override;
    std::optional<double> heightForRowAtIndexPath(ui::TableView&, ui::IndexPath) override { return kRowHeight; }
    void didSelectRowAtIndexPath(ui::TableView& table, ui::IndexPath path) override;

    // ---- computations
    // 6 for index 0, else 12 x index.
    static int computeMortgageMonthWith(int termIndex);
    // The commercial annual rate for the term, times the rate choice's factor.
    static float businessRateWithIndexWithMonthes(int rateIndex, int months);
    // Sets the record's rate to the provident-fund rate for its months.
    static void makePublicRate(IMMortgageResultModel& record);
    // Fills total, interest and the monthly payments from principal, months, rate and method.
    static IMMortgageResultModel returnMortgageResultModel(IMMortgageResultModel record);
    IMMortgageResultModel returnBusinessResultModel() const;
    IMMortgageResultModel returnPublecResultModel() const;
    IMMortgageResultModel returnMixedResultModel() const;

    int mortgageType = kCommercial;
    Rows cellBusnessDataArr, cellPublicDataArr, cellMixDataArr;
    // The rows last saved of each role, carried from kind to kind.
    std::shared_ptr<IMMortgageComputeModel> modelYear, modelType, modelMoney, modelRate;
    std::shared_ptr<ui::SegmentedControl> segmentedControl;
    std::shared_ptr<ui::TableView> tableView;
    std::shared_ptr<IMMortgageVCFooterView> footerView;

private:
    Rows& rowsOfKind(int kind);
    static void fillRows(Rows& rows, int kind);
    Rows* cellDataArr_ = &cellBusnessDataArr;
};
