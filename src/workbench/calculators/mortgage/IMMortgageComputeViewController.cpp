/*
 * Runs the calculator's input form for three loan kinds, each with its own row list that is filled
 * on first use and kept afterwards. cellDataArr_ points at the list on show, and the table builds
 * its cells from it. Text typed by the user lives only in the cells until saveCellDataWithArr
 * copies it into the rows, so that call comes before a switch of kind, a chooser or a computation.
 * It also remembers the rows by role, and initDataWithType uses these to carry term, method,
 * amount and rate choice to the next kind.
 */
#include "workbench/calculators/mortgage/IMMortgageComputeViewController.h"

#include "base/ValueReading.h"
#include "base/screen/ColorAdditions.h"
#include "base/screen/FontAdditions.h"
#include "foundation/Bundle.h"
#include "foundation/TextFormat.h"
#include "ui/Button.h"
#include "ui/Label.h"
#include "ui/NavigationController.h"
#include "ui/Screen.h"
#include "ui/SegmentedControl.h"
#include "widgets/IMUIUtility.h"
#include "workbench/calculators/mortgage/IMMortgageComputeResultVC.h"
#include "workbench/calculators/mortgage/IMMortgageComputeVCCell.h"
#include "workbench/calculators/mortgage/IMMortgageInfoViewController.h"
#include "workbench/calculators/mortgage/IMMortgageVCFooterView.h"

#include <stdexcept>

namespace {
using Model = IMMortgageComputeModel;

std::shared_ptr<Model> amountRow(const char* title, int64_t tag) {
    return Model::initWithTypeAndTitleAndDetailAndTagAndCellDataType(Model::kAmountRow, title, "", tag, Model::kAmount);
}
std::shared_ptr<Model> choiceRow(const char* title, const char* text, int64_t tag, int dataType, int chosen) {
    auto row = Model::initWithTypeAndTitleAndDetailAndTagAndCellDataType(Model::kChoiceRow, title, text, tag, dataType);
    // detailType must name the same item as the text: the chooser takes it as its mark.
    row->detailType = chosen;
    return row;
}
// Index 20 stands for 20 years, which at 12 months a year is the 240 in the text.
std::shared_ptr<Model> termRow(int64_t tag) { return choiceRow("按揭年限: ", "20年(240期)", tag, Model::kTerm, 20); }
std::shared_ptr<Model> rateRow(int64_t tag) { return choiceRow("贷款利率: ", "基准利率", tag, Model::kRateChoice, 0); }
std::shared_ptr<Model> methodRow(int64_t tag) { return choiceRow("还款方式: ", "等额本息", tag, Model::kRepayment, 0); }

std::shared_ptr<Model> at(const IMMortgageComputeViewController::Rows& rows, size_t i) {
    // Gives null past the end; both carry and the cell's setDataModel accept null.
    return i < rows.size() ? rows[i] : nullptr;
}
}  // namespace

void IMMortgageComputeViewController::viewDidLoad() {
    IMBaseViewController::viewDidLoad();
    setTitle(fd::Bundle::main().localizedString("house_assistent"));
    view()->setBackgroundColor(ui::Color::whiteColor());
    const ui::Size screen = ui::Screen::main().size();
    auto self = std::static_pointer_cast<IMMortgageComputeViewController>(shared_from_this());
    // The control callbacks below capture this weak pointer, because a strong one stored in
    // controls that the screen owns would keep the screen alive.
    std::weak_ptr<IMMortgageComputeViewController> weak = self;

    segmentedControl = ui::make<ui::SegmentedControl>(ui::Rect(10, 10, screen.width - 20, kSegmentHeight));
    // Each title is appended at the current count, so segments 0, 1 and 2 stand in the order of
    // kinds 1, 2 and 3, as segmentedAction relies on.
    for (const char* title : {" 商业贷款 ", " 公积金贷款 ", " 组合贷款 "})
        segmentedControl->insertSegmentWithTitle(title, segmentedControl->numberOfSegments(), false);
    segmentedControl->setSelectedSegmentIndex(0);
    segmentedControl->setTintColor(ColorAdditions::imQvOrangeColor());
    // The system control's outline in its tint.
    segmentedControl->layer().setBorderWidth(1);
    segmentedControl->layer().setBorderColor(ColorAdditions::imQvOrangeColor());
    segmentedControl->layer().setCornerRadius(4);
    segmentedControl->layer().setMasksToBounds(true);
    segmentedControl->setTitleTextAttributes({FontAdditions::im32pxFont(), ColorAdditions::imQvOrangeColor()},
                                             ui::StateNormal);
    segmentedControl->addTarget(
        this,
        [weak](ui::Control& control) {
            if (auto s = weak.lock()) s->segmentedAction(static_cast<ui::SegmentedControl&>(control));
        },
        ui::ValueChanged);
    view()->addSubview(segmentedControl);

    // The control ends at 40, so the table starts at 50.
    const double top = segmentedControl->frame().maxY() + 10;
    tableView = ui::make<ui::TableView>(ui::Rect(0, top, screen.width, screen.height - 64 - top),
                                        ui::TableViewStyle::Plain);
    tableView->setScrollEnabled(false);
    footerView = ui::make<IMMortgageVCFooterView>(screen.width);
    footerView->computeBtn->addTarget(
        this, [weak](ui::Control&) { if (auto s = weak.lock()) s->computeResult(); }, ui::TouchUpInside);
    tableView->setTableFooterView(footerView);
    tableView->dataSource = std::shared_ptr<ui::TableViewDataSource>(self, static_cast<ui::TableViewDataSource*>(this));
    tableView->setDelegate(std::shared_ptr<ui::TableViewDelegate>(self, static_cast<ui::TableViewDelegate*>(this)));
    view()->addSubview(tableView);

    // Comes last because it sets the footer's note and reloads the table, and it skips either one
    // that does not exist yet. The kind matches segment 0 and the initial mortgageType.
    initDataWithType(kCommercial);
}

void IMMortgageComputeViewController::touchesBegan(const ui::Touch& touch) {
    view()->endEditing(true);
    IMBaseViewController::touchesBegan(touch);
}

// Returns a reference to a member list, so initDataWithType can fill it in place and keep its
// address. A kind other than the two named gives the commercial list.
IMMortgageComputeViewController::Rows& IMMortgageComputeViewController::rowsOfKind(int kind) {
    switch (kind) {
    case kProvidentFund: return cellPublicDataArr;
    case kCombined: return cellMixDataArr;
    default: return cellBusnessDataArr;
    }
}

void IMMortgageComputeViewController::fillRows(Rows& rows, int kind) {
    // The order of rows here is a contract: initDataWithType and saveCellDataWithArr pick rows by
    // these positions, and the tags repeat them. A row added or moved here must be changed there
    // too.
    switch (kind) {
    case kProvidentFund: rows = {amountRow("贷款金额: ", 0), termRow(1), methodRow(2)}; break;
    case kCombined:
        rows = {amountRow("商业贷款: ", 0), amountRow("公积金贷款: ", 1), termRow(2), rateRow(3), methodRow(4)};
        break;
    default: rows = {amountRow("贷款金额: ", 0), termRow(1), rateRow(2), methodRow(3)}; break;
    }
}

void IMMortgageComputeViewController::initDataWithType(int kind) {
    Rows& rows = rowsOfKind(kind);
    // Only an empty list is filled, so a kind visited before keeps its own rows, such as the two
    // amounts of a combined loan.
    if (rows.empty()) fillRows(rows, kind);
    if (footerView) footerView->alertLab->setText(kind == kCommercial ? "" : kFundNote);
    // A null argument leaves out a role. The fund has no rate row, and the combined loan has two
    // amounts, so neither takes the single remembered one.
    switch (kind) {
    case kProvidentFund: makeDataSameWithYearWithTypeWithMoneyWithRate(at(rows, 1), at(rows, 2), at(rows, 0), nullptr); break;
    case kCombined: makeDataSameWithYearWithTypeWithMoneyWithRate(at(rows, 2), at(rows, 4), nullptr, at(rows, 3)); break;
    default: makeDataSameWithYearWithTypeWithMoneyWithRate(at(rows, 1), at(rows, 3), at(rows, 0), at(rows, 2)); break;
    }
    // The list is switched before the reload, since the data source methods read through this
    // pointer.
    cellDataArr_ = &rows;
    if (tableView) tableView->reloadData();
}

void IMMortgageComputeViewController::makeDataSameWithYearWithTypeWithMoneyWithRate(
    const std::shared_ptr<IMMortgageComputeModel>& year, const std::shared_ptr<IMMortgageComputeModel>& type,
    const std::shared_ptr<IMMortgageComputeModel>& money, const std::shared_ptr<IMMortgageComputeModel>& rate) {
    auto carry = [](const std::shared_ptr<Model>& into, const std::shared_ptr<Model>& from, bool choice) {
        // The remembered row can be the target itself: after commercial, fund and commercial
        // again, modelRate still points at the commercial rate row.
        if (!into || !from || into == from) return;
        into->detail = from->detail;
        // An amount has no chosen item, so only its text is carried.
        if (choice) into->detailType = from->detailType;
    };
    carry(year, modelYear, true);
    carry(type, modelType, true);
    carry(money, modelMoney, false);
    carry(rate, modelRate, true);
}

void IMMortgageComputeViewController::saveCellDataWithArr(const Rows& rows) {
    try {
        for (size_t i = 0; i < rows.size(); ++i) {
            auto* cell = tableView ? dynamic_cast<IMMortgageComputeVCCell*>(
                                         tableView->cellForRowAtIndexPath({0, static_cast<int>(i)}))
                                   : nullptr;
            // A row for which the table returns no input cell keeps the text it already has.
            if (!cell) continue;
            Model& row = *rows.at(i);
            if (row.type == Model::kAmountRow && cell->textField) row.detail = cell->textField->text();
            else if (row.type == Model::kChoiceRow && cell->detailLab) row.detail = cell->detailLab->text();
        }
        // Roles are remembered by pointer, not by copy. The fund leaves modelRate alone and the
        // combined loan leaves modelMoney alone, so a rate chosen under commercial survives a
        // visit to the fund and reaches the combined loan.
        switch (mortgageType) {
        case kProvidentFund:
            modelYear = rows.at(1), modelType = rows.at(2), modelMoney = rows.at(0);
            break;
        case kCombined:
            modelYear = rows.at(2), modelType = rows.at(4), modelRate = rows.at(3);
            break;
        default:
            modelYear = rows.at(1), modelType = rows.at(3), modelMoney = rows.at(0), modelRate = rows.at(2);
            break;
        }
    } catch (const std::exception& error) {
        IMUIUtility::showOkAlertViewTitleMesageCallback(
            "ok", "error", fd::format("line:%d,method:%s,reason:%s", __LINE__, __func__, error.what()), nullptr);
    }
}

void IMMortgageComputeViewController::segmentedAction(ui::SegmentedControl& control) {
    // Must run while mortgageType still names the kind being left, because it decides which
    // positions are remembered; only then is the kind changed and its list shown.
    saveCellDataWithArr(*cellDataArr_);
    mortgageType = control.selectedSegmentIndex() + 1;
    initDataWithType(mortgageType);
}

void IMMortgageComputeViewController::updateData() {
    if (tableView) tableView->reloadData();
}

int IMMortgageComputeViewController::numberOfRowsInSection(ui::TableView&, int) {
    return static_cast<int>(cellDataArr_->size());
}

std::shared_ptr<ui::TableViewCell> IMMortgageComputeViewController::cellForRowAtIndexPath(ui::TableView&,
                                                                                         ui::IndexPath path) {
    // A new cell is made for each request and starts from the row's stored text, so unsaved typing
    // would be lost on a reload.
    auto cell = ui::make<IMMortgageComputeVCCell>();
    cell->setDataModel(at(*cellDataArr_, static_cast<size_t>(path.row)));
    return cell;
}

void IMMortgageComputeViewController::didSelectRowAtIndexPath(ui::TableView& table, ui::IndexPath path) {
    view()->endEditing(true);
    table.deselectRowAtIndexPath(path, true);
    // Saved before the chooser opens, since updateData later rebuilds the cells from the rows.
    saveCellDataWithArr(*cellDataArr_);
    auto row = at(*cellDataArr_, static_cast<size_t>(path.row));
    if (!row || row->type != Model::kChoiceRow) return;
    auto chooser = std::make_shared<IMMortgageInfoViewController>();
    chooser->dataType = row->cellDataType;
    chooser->mortgageVC = std::static_pointer_cast<IMMortgageComputeViewController>(shared_from_this());
    // The chooser receives the row object itself, not a copy, along with the index it should mark.
    chooser->mortgageModel = row;
    chooser->markIndex = row->detailType;
    chooser->hidesBottomBarWhenPushed = true;
    if (auto* navigation = navigationController()) navigation->pushViewController(chooser, true);
}

void IMMortgageComputeViewController::computeResult() {
    view()->endEditing(true);
    // The amounts are checked in the rows, so the cells' text has to be copied there first.
    saveCellDataWithArr(*cellDataArr_);
    for (const auto& row : *cellDataArr_) {
        // Each amount row must read as a non-zero integer, so a combined loan needs both amounts.
        // The first that fails raises the alert, and no result screen is made.
        if (row->type == Model::kAmountRow && ValueReading::textIntValue(row->detail) == 0) {
            IMUIUtility::showOkAlertViewTitleMesageCallback("确定", kAmountAlertTitle, "", nullptr);
            return;
        }
    }
    auto result = std::make_shared<IMMortgageComputeResultVC>();
    // Record and kind are set before the push, because the result screen builds its header from
    // them when its view loads.
    result->resultModel = mortgageType == kProvidentFund ? returnPublecResultModel()
                          : mortgageType == kCombined    ? returnMixedResultModel()
                                                         : returnBusinessResultModel();
    result->mortgageType = mortgageType;
    result->hidesBottomBarWhenPushed = true;
    if (auto* navigation = navigationController()) navigation->pushViewController(result, true);
}
