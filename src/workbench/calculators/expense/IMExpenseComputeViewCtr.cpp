/*
 * Runs the input screen and works out the costs. viewDidLoad builds the row descriptions and
 * connects the table and the button; a tap then arrives in computeExpenseWithTabelView, which
 * reads the cells, computes the result rows and pushes a result screen. The calculations are
 * static and depend on their arguments alone, with price per square metre and area in square
 * metres. Amounts stay in double until amountText formats them.
 */
#include "workbench/calculators/expense/IMExpenseComputeViewCtr.h"

#include "base/IMUtility.h"
#include "base/ValueReading.h"
#include "foundation/Value.h"
#include "ui/NavigationController.h"
#include "ui/Screen.h"
#include "workbench/calculators/expense/IMExpenseComputeResultViewCtr.h"
#include "workbench/calculators/expense/IMExpenseComputeViewCell.h"

void IMExpenseComputeViewCtr::loadView() {
    const ui::Size screen = ui::Screen::main().size();
    computeView = ui::make<IMExpenseComputeView>(ui::Rect(0, 0, screen.width, screen.height - 64));
    setView(computeView);
}

void IMExpenseComputeViewCtr::viewDidLoad() {
    IMBaseViewController::viewDidLoad();
    setTitle(kTitle);
    // The rows must exist before reloadData asks for their count and contents.
    initData();
    auto self = std::static_pointer_cast<IMExpenseComputeViewCtr>(shared_from_this());
    computeView->delegate = std::shared_ptr<IMExpenseComputeViewDelegate>(self, static_cast<IMExpenseComputeViewDelegate*>(this));
    auto& table = *computeView->itemView;
    table.dataSource = std::shared_ptr<ui::TableViewDataSource>(self, static_cast<ui::TableViewDataSource*>(this));
    table.setDelegate(std::shared_ptr<ui::TableViewDelegate>(self, static_cast<ui::TableViewDelegate*>(this)));
    table.reloadData();
}

void IMExpenseComputeViewCtr::initData() {
    // The tag, not the position, tells the inputs apart later, so rows can be reordered as long as
    // each keeps its tag.
    itemDatas = {{"单价：", "请输入单价", "元/m²", kPriceTag}, {"面积：", "请输入面积", "m²", kAreaTag}};
}

std::shared_ptr<ui::TableViewCell> IMExpenseComputeViewCtr::cellForRowAtIndexPath(ui::TableView& table,
                                                                                 ui::IndexPath path) {
    auto cell = std::dynamic_pointer_cast<IMExpenseComputeViewCell>(
        table.dequeueReusableCellWithIdentifier(IMExpenseComputeViewCell::kIdentifier));
    if (!cell) cell = IMExpenseComputeViewCell::cell();
    const auto& item = itemDatas.at(static_cast<size_t>(path.row));
    cell->setTitleText(item.titleText);
    cell->setContentHintText(item.contentHintText);
    cell->setUnitText(item.unitText);
    // A reused cell still carries its former tag, so this must be set each time or a value could
    // be read as the wrong input.
    cell->cellTag = item.cellTag;
    return cell;
}

void IMExpenseComputeViewCtr::didSelectRowAtIndexPath(ui::TableView& table, ui::IndexPath path) {
    table.deselectRowAtIndexPath(path, false);
}

void IMExpenseComputeViewCtr::computeExpenseWithTabelView(ui::TableView& table) {
    std::string priceText, areaText;
    for (int row = 0; row < table.numberOfRowsInSection(0); ++row) {
        auto* cell = dynamic_cast<IMExpenseComputeViewCell*>(table.cellForRowAtIndexPath({0, row}));
        // A row without a cell of this type is skipped, which leaves its text empty.
        if (!cell) continue;
        cell->contentField->resignFirstResponder();
        if (cell->cellTag == kPriceTag) priceText = cell->contentText();
        else if (cell->cellTag == kAreaTag) areaText = cell->contentText();
    }
    const double price = ValueReading::textDoubleValue(priceText);
    const double area = ValueReading::textDoubleValue(areaText);
    auto result = std::make_shared<IMExpenseComputeResultViewCtr>();
    // The figures and rows are handed over before the push, so they are in place when the result
    // screen loads its table.
    result->setPrice(price);
    result->setArea(area);
    result->itemDatas = computeExpenseWithPriceAndArea(price, area);
    result->hidesBottomBarWhenPushed = true;
    if (auto* navigation = navigationController()) navigation->pushViewController(result, true);
}

std::string IMExpenseComputeViewCtr::amountText(double amount) {
    // Single precision holds about seven significant digits, so large amounts move slightly:
    // 1234567.89 becomes 1234567.875 before it is formatted.
    return IMUtility::numberToStringFractionDigits(fd::Value(static_cast<double>(static_cast<float>(amount))), 2);
}

std::vector<IMExpenseComputeResultViewCellItemData> IMExpenseComputeViewCtr::computeExpenseWithPriceAndArea(
    double price, double area) {
    const double deed = calculateDeedTaxWithPriceAndArea(price, area);
    const double assessment = calculateAssessmentTaxWithPriceAndArea(price, area);
    const double notary = calculateNotariaFeeWithPriceAndArea(price, area);
    const double other = calculateOtherFeeWithArea(area);
    // The last row adds up the taxes and fees without the house price. For a price of 10000 and an
    // area of 100, the price is 1000000, the deed tax 15000, the assessment 1000, the notary fee
    // 2750 and the other fees 590, so the sum is 19340.
    return {{"房屋总价：", amountText(price * area), "元"},
            {"契       税：", amountText(deed), "元"},
            {"评  估 税：", amountText(assessment), "元"},
            {"公  证 费：", amountText(notary), "元"},
            {"其他费用：", amountText(other), "元"},
            {"税费总计：", amountText(deed + assessment + notary + other), "元"}};
}

double IMExpenseComputeViewCtr::calculateDeedTaxWithPriceAndArea(double price, double area) {
    // The area picks one rate for the whole price, not for the part above a limit. The limits
    // belong to the higher rate: 90 gives 0.015 and 140 gives 0.03.
    const double rate = area >= 140 ? 0.03 : area >= 90 ? 0.015 : area > 0 ? 0.01 : 0;
    return price * area * rate;
}

double IMExpenseComputeViewCtr::calculateAssessmentTaxWithPriceAndArea(double price, double area) {
    // t is the total price in units of 10000 yuan, while the result is in yuan.
    const double t = price * area / 10000;
    if (t <= 0) return 0;
    if (t < 50) return 300;
    if (t < 100) return 500;
    // Equals 0.1 percent of the price. The amount steps up at the limit: just under 100 costs 500,
    // and exactly 100 costs 1000.
    return t * 10;
}

double IMExpenseComputeViewCtr::calculateNotariaFeeWithPriceAndArea(double price, double area) {
    const double t = price * area / 10000;
    if (t <= 0) return 0;
    if (t <= 6) return 200;
    if (t <= 50) return t * 30;
    // From here on each bracket charges its rate on the part above its lower limit and adds the
    // fee reached at that limit. At 50 that is 50 * 30 = 1500, and at 500 it is 450 * 25 + 1500 =
    // 12750, so changing one rate means recomputing the constants after it.
    if (t <= 500) return (t - 50) * 25 + 1500;
    if (t <= 1000) return (t - 500) * 20 + 12750;
    if (t <= 2000) return (t - 1000) * 15 + 22750;
    if (t <= 5000) return (t - 2000) * 10 + 37750;
    if (t <= 10000) return (t - 5000) * 5 + 67750;
    // The same as (t - 10000) * 1 + 92750, which carries on from the previous bracket's end value.
    return t + 82750;
}

// An area of 100 gives 250 + 340 = 590; the fixed part is dropped too when there is no area.
double IMExpenseComputeViewCtr::calculateOtherFeeWithArea(double area) { return area <= 0 ? 0 : area * 2.5 + 340; }
