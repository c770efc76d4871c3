/*
 * Shows a finished loan computation as three table rows between a header of inputs and a footer
 * note. The screen computes nothing: resultModel and mortgageType must be set before the view
 * loads, since viewDidLoad turns them into header lines, and the row callbacks read resultModel
 * again when the table asks. The repayment method decides whether the third row is a single
 * payment or a tall block of months.
 */
#include "workbench/calculators/mortgage/IMMortgageComputeResultVC.h"

#include "base/screen/ColorAdditions.h"
#include "base/screen/FontAdditions.h"
#include "foundation/Bundle.h"
#include "foundation/TextFormat.h"
#include "ui/Label.h"
#include "ui/Screen.h"
#include "workbench/calculators/mortgage/IMMortgageComputeResultVCCell.h"
#include "workbench/calculators/mortgage/IMMortgageComputeResultVCHeaderView.h"

namespace {
// Decides the third row's form for both cellForRowAtIndexPath and heightForRowAtIndexPath, so
// content and height stay in step.
bool equalPrincipal(const IMMortgageResultModel& result) { return result.repaymentType == 1; }
}  // namespace

std::string IMMortgageComputeResultVC::rateText(float rate) {
    // The rate is a fraction: 0.049 becomes 4.9 and prints as "4.90%".
    return fd::format("%.2f%%", static_cast<double>(rate * 100.0f));
}

std::vector<std::string> IMMortgageComputeResultVC::headerLines(const IMMortgageResultModel& result,
                                                                int mortgageType) {
    const std::string months = fd::format("贷款月数 : %d月", static_cast<int>(result.mortgageMonths));
    const std::string method = "还款方式: " + result.mortgageType;
    // Both forms return an even number of lines, which the header view pairs into bands.
    if (mortgageType == 3)
        return {fd::format("商业贷款: %.2f万", result.mortgageBusinessMoney),
                fd::format("公积金贷款: %.2f万", result.mortgagePublicMoney),
                months,
                method,
                "商贷利率: " + rateText(result.mortgageBusinessRate),
                "公积金利率: " + rateText(result.mortgagePublicRate)};
    return {fd::format("贷款金额: %.2f万", result.loanMoney), months, method, "贷款利率: " + rateText(result.mortgageRate)};
}

void IMMortgageComputeResultVC::viewDidLoad() {
    IMBaseViewController::viewDidLoad();
    setTitle(fd::Bundle::main().localizedString("compute_result"));
    const ui::Size screen = ui::Screen::main().size();
    tableView = ui::make<ui::TableView>(ui::Rect(0, 0, screen.width, screen.height - 64), ui::TableViewStyle::Plain);
    tableView->allowsSelection = false;
    headerView = ui::make<IMMortgageComputeResultVCHeaderView>(screen.width);
    headerView->initHeaderViewWithArr(headerLines(resultModel, mortgageType));
    // The header view takes its height from its lines, so it is filled before the table receives
    // it.
    tableView->setTableHeaderView(headerView);
    auto footer = ui::make<ui::Label>(ui::Rect(0, 0, screen.width - 15, 44));
    footer->setTextAlignment(ui::TextAlignment::Right);
    footer->setFont(FontAdditions::imSmallBoldFont());
    footer->setTextColor(ColorAdditions::imGrayColor());
    footer->setText(kFooterText);
    tableView->setTableFooterView(footer);
    // The two pointers made from self share its ownership count but point at the base parts, so a
    // shared_ptr must already own this screen.
    auto self = std::static_pointer_cast<IMMortgageComputeResultVC>(shared_from_this());
    tableView->dataSource = std::shared_ptr<ui::TableViewDataSource>(self, static_cast<ui::TableViewDataSource*>(this));
    tableView->setDelegate(std::shared_ptr<ui::TableViewDelegate>(self, static_cast<ui::TableViewDelegate*>(this)));
    view()->addSubview(tableView);
}

std::shared_ptr<ui::TableViewCell> IMMortgageComputeResultVC::cellForRowAtIndexPath(ui::TableView& table,
                                                                                    ui::IndexPath path) {
    const double width = table.bounds().width();
    switch (path.row) {
    case 0:
        return IMMortgageComputeResultVCCell::initWithTitleAndDetailAndUnit(
            "还款总额:", fd::format("%.2f", resultModel.totalMoney), "万元", width);
    case 1:
        return IMMortgageComputeResultVCCell::initWithTitleAndDetailAndUnit(
            "利息总额:", fd::format("%.2f", resultModel.interestMoney), "万元", width);
    default:
        if (equalPrincipal(resultModel))
            return IMMortgageComputeResultVCCell::initCellViewWithModelAndTitle(resultModel, "月还款额", width);
        // Protects the [0] below: a record with no payment, or with several, gives a blank row.
        if (resultModel.monthMoneyArr.size() != 1) return ui::make<IMMortgageComputeResultVCCell>(width);
        return IMMortgageComputeResultVCCell::initWithTitleAndDetailAndUnit(
            "月还款额:", fd::format("%.2f", resultModel.monthMoneyArr[0]), "元", width);
    }
}

std::optional<double> IMMortgageComputeResultVC::heightForRowAtIndexPath(ui::TableView&, ui::IndexPath path) {
    // The block of months needs 40 for its title and five lines of 25, 165 in all, which fits into
    // 170.
    return path.row == 2 && equalPrincipal(resultModel) ? kMonthsRowHeight : 44;
}
