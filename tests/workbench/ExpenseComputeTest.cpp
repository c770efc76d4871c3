/*
 * Checks the home purchase cost calculator at two levels: the fee functions called directly with
 * price and area, and the screens driven by typing and tapping. On screen, a tap on the compute
 * button goes through the input view's delegate and ends in a pushed result screen with six rows
 * of title, amount and unit. Table and rows are compared as the two-decimal text the user reads,
 * so rounding is tested along with the formulas. In the notes beside the cases, t is the total
 * price in yuan divided by 10000.
 */
#include "foundation/RunLoop.h"
#include "render/Renderer.h"
#include "ui/Driver.h"
#include "ui/Label.h"
#include "ui/NavigationController.h"
#include "ui/Screen.h"
#include "ui/Window.h"
#include "widgets/IMUIUtility.h"
#include "workbench/calculators/expense/IMExpenseComputeResultView.h"
#include "workbench/calculators/expense/IMExpenseComputeResultViewCell.h"
#include "workbench/calculators/expense/IMExpenseComputeResultViewCtr.h"
#include "workbench/calculators/expense/IMExpenseComputeViewCell.h"
#include "workbench/calculators/expense/IMExpenseComputeViewCtr.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using ExpenseVC = IMExpenseComputeViewCtr;

namespace {
// Reduces the rows to their amounts, in order, so one comparison covers a whole case and a failure
// prints all the amounts together.
std::vector<std::string> amountsOf(const std::vector<IMExpenseComputeResultViewCellItemData>& rows) {
    std::vector<std::string> out;
    for (const auto& row : rows) out.push_back(row.contentText);
    return out;
}
}  // namespace

TEST(ExpenseCompute, CostsTable) {
    // total price, deed tax, assessment, notary, other fees, in all
    struct Case {
        double price, area;
        std::vector<std::string> shown;
    } cases[] = {
        // t = 200: 1.5 %, t x 10, (200 - 50) x 25 + 1500, 100 x 2.5 + 340.
        {20000, 100, {"2000000.00", "30000.00", "2000.00", "5250.00", "590.00", "37840.00"}},
        // t = 48: 1 %, 300, 48 x 30, 60 x 2.5 + 340.
        {8000, 60, {"480000.00", "4800.00", "300.00", "1440.00", "490.00", "7030.00"}},
        // t = 225: 3 %, 2250, 175 x 25 + 1500.
        {15000, 150, {"2250000.00", "67500.00", "2250.00", "5875.00", "715.00", "76340.00"}},
        // t = 1000: (1000 - 500) x 20 + 12750.
        {50000, 200, {"10000000.00", "300000.00", "10000.00", "22750.00", "840.00", "333590.00"}},
        // Single precision for display: 1104937.465 shows as 1104937.50, 11049.37465 as 11049.38.
        {12345.67, 89.5, {"1104937.50", "11049.38", "1104.94", "3012.34", "563.75", "15730.41"}},
        // Exactly 90 m² takes 1.5 %, exactly 140 m² 3 %.
        {10000, 90, {"900000.00", "13500.00", "500.00", "2500.00", "565.00", "17065.00"}},
        {10000, 140, {"1400000.00", "42000.00", "1400.00", "3750.00", "690.00", "47840.00"}},
        // Nothing typed.
        {0, 0, {"0.00", "0.00", "0.00", "0.00", "0.00", "0.00"}},
    };
    for (const auto& c : cases) {
        auto rows = ExpenseVC::computeExpenseWithPriceAndArea(c.price, c.area);
        EXPECT_EQ(amountsOf(rows), c.shown) << c.price << " x " << c.area;
        // The size is asserted before the rows are indexed by number.
        ASSERT_EQ(rows.size(), 6u);
        EXPECT_EQ(rows[0].titleText, "房屋总价：");
        EXPECT_EQ(rows[1].titleText, "契       税：");
        EXPECT_EQ(rows[2].titleText, "评  估 税：");
        EXPECT_EQ(rows[3].titleText, "公  证 费：");
        EXPECT_EQ(rows[4].titleText, "其他费用：");
        EXPECT_EQ(rows[5].titleText, "税费总计：");
        for (const auto& row : rows) EXPECT_EQ(row.unitText, "元");
    }
}

TEST(ExpenseCompute, NotaryAndAssessmentBands) {
    // Price x area in yuan, then the fee in yuan.
    const std::pair<double, std::string> notary[] = {
        {60000, "200.00"},      // t = 6
        {60100, "180.30"},      // t = 6.01: t x 30, below the fee at 6
        {500000, "1500.00"},    // t = 50
        {5000000, "12750.00"},  // t = 500
        {20000000, "37750.00"}, {50000000, "67750.00"}, {100000000, "92750.00"},
        {200000000, "102750.00"},  // t = 20000: t + 82750
    };
    // An area of 1 makes the price equal to the total, so the table can list totals directly. The
    // same is done for the assessment below.
    for (const auto& [total, fee] : notary)
        EXPECT_EQ(ExpenseVC::amountText(ExpenseVC::calculateNotariaFeeWithPriceAndArea(total, 1)), fee) << total;
    // Zero and negative totals cost nothing. Above that the fee is 300 below t = 50 and 500 below
    // t = 100; from there it is t x 10, which gives 1000 at t = 100.
    const std::pair<double, double> assessment[] = {{0, 0}, {-5, 0}, {1, 300}, {499999, 300}, {500000, 500},
                                                    {999999, 500}, {1000000, 1000}};
    for (auto [total, fee] : assessment)
        EXPECT_DOUBLE_EQ(ExpenseVC::calculateAssessmentTaxWithPriceAndArea(total, 1), fee) << total;
    // 5000 x 100 and 2500 x 200 are both t = 50: same assessment and notary, 1.5 % against 3 %.
    EXPECT_EQ(amountsOf(ExpenseVC::computeExpenseWithPriceAndArea(5000, 100))[1], "7500.00");
    // The same 500000 total is taxed at twice the rate because only the area differs, so the deed
    // tax needs both inputs and not just their product.
    EXPECT_EQ(amountsOf(ExpenseVC::computeExpenseWithPriceAndArea(2500, 200))[1], "15000.00");
    // Without an area the fixed 340 is dropped as well, which is why a calculation with nothing
    // typed comes to 0.00 throughout.
    EXPECT_DOUBLE_EQ(ExpenseVC::calculateOtherFeeWithArea(0), 0);
    EXPECT_DOUBLE_EQ(ExpenseVC::calculateDeedTaxWithPriceAndArea(1000, 0), 0);
}

class ExpenseScreenTest : public ::testing::Test {
protected:
    // Size and scale are set before the window is made. The calculator is pushed on top of a plain
    // root screen, so that it has a navigation controller to push its result onto.
    void SetUp() override {
        ui::Screen::main().setSize({320, 568});
        ui::Screen::main().setScale(2);
        window = ui::drive::resetForTesting();
        IMUIUtility::resetForTesting();
        navigation = std::make_shared<ui::NavigationController>(std::make_shared<ui::ViewController>());
        window->setRootViewController(navigation);
        screen = std::make_shared<ExpenseVC>();
        navigation->pushViewController(screen, false);
        ui::drive::settle();
    }
    // Navigation and window are released before the main run loop is reset, so they are let go
    // while the loop still exists.
    void TearDown() override {
        navigation.reset();
        window.reset();
        fd::RunLoop::main().resetForTesting();
    }
    // Row 0 is the price and row 1 the area. The function returns a reference, so it cannot use
    // ASSERT, which needs a void function.
    IMExpenseComputeViewCell& row(int i) {
        auto* cell = dynamic_cast<IMExpenseComputeViewCell*>(screen->computeView->itemView->cellForRowAtIndexPath({0, i}));
        EXPECT_TRUE(cell);
        return *cell;
    }
    std::shared_ptr<ui::Window> window;
    std::shared_ptr<ui::NavigationController> navigation;
    std::shared_ptr<ExpenseVC> screen;
};

TEST_F(ExpenseScreenTest, InputRowsAndTheirEditRule) {
    EXPECT_EQ(screen->title(), "税费计算器");
    EXPECT_EQ(row(0).titleLabel->text(), "单价：");
    EXPECT_EQ(row(0).contentField->placeholder(), "请输入单价");
    EXPECT_EQ(row(0).unitLabel->text(), "元/m²");
    EXPECT_EQ(row(0).cellTag, "cellPrice");
    EXPECT_EQ(row(1).titleLabel->text(), "面积：");
    EXPECT_EQ(row(1).contentField->placeholder(), "请输入面积");
    EXPECT_EQ(row(1).unitLabel->text(), "m²");
    EXPECT_EQ(row(1).cellTag, "cellArea");
    EXPECT_EQ(row(0).contentField->keyboardType(), ui::KeyboardType::DecimalPad);

    // Typed, then what the field holds.
    const std::pair<const char*, const char*> typing[] = {
        {".5", "5"},                // a point first is refused
        {"1.2.3", "1.23"},          // a second point is refused
        {"123456789", "12345678"},  // the ninth character is refused
        {"1234567.89", "1234567."},
    };
    for (auto [typed, kept] : typing) {
        auto& field = *row(0).contentField;
        // Cleared between entries, because characters left from the previous one would count
        // towards the limit of eight.
        field.setText("");
        ui::drive::type(field, typed);
        EXPECT_EQ(field.text(), kept) << typed;
    }
    // Deleting is always possible, also from a full field.
    auto& field = *row(0).contentField;
    // Relies on the last entry of the table: the field still holds "1234567.", which is eight
    // characters and so full.
    EXPECT_TRUE(field.deleteBackward());
    EXPECT_EQ(field.text(), "1234567");
}

TEST_F(ExpenseScreenTest, ComputePushesTheResultWithTheInputsInTheBar) {
    ui::drive::type(*row(0).contentField, "12345.67");
    ui::drive::type(*row(1).contentField, "89.5");
    ASSERT_TRUE(ui::drive::tap(*screen->computeView->computeButton));
    ui::drive::advance(1);
    auto* result = dynamic_cast<IMExpenseComputeResultViewCtr*>(navigation->topViewController());
    ASSERT_TRUE(result);
    // Computing also ends editing, so the keyboard does not stay up over the result.
    EXPECT_FALSE(row(0).contentField->isEditing());
    EXPECT_EQ(result->title(), "计算结果");
    EXPECT_TRUE(result->hidesBottomBarWhenPushed);
    EXPECT_DOUBLE_EQ(result->price(), 12345.67);
    EXPECT_DOUBLE_EQ(result->area(), 89.5);
    auto& view = *result->resultView;
    EXPECT_EQ(view.priceLabel->text(), "单价：12345.67元/m²");
    // The bar formats the parsed number, not the typed text: 89.5 appears as 89.50.
    EXPECT_EQ(view.areaLabel->text(), "面积：89.50m²");
    EXPECT_DOUBLE_EQ(view.areaLabel->frame().minX(), view.priceLabel->frame().maxX() + 20);
    EXPECT_EQ(view.titleView->frame().height(), 30);

    // The six rows, titles ending on one edge.
    const char* amounts[] = {"1104937.50", "11049.38", "1104.94", "3012.34", "563.75", "15730.41"};
    for (int i = 0; i < 6; ++i) {
        auto* cell = dynamic_cast<IMExpenseComputeResultViewCell*>(view.itemView->cellForRowAtIndexPath({0, i}));
        ASSERT_TRUE(cell) << i;
        EXPECT_EQ(cell->contentLabel->text(), amounts[i]);
        EXPECT_EQ(cell->unitLabel->text(), "元");
        EXPECT_DOUBLE_EQ(cell->titleLabel->frame().maxX(), IMExpenseComputeResultViewCell::titleEdge());
        EXPECT_TRUE(ui::drive::isVisible(*cell->contentLabel));
    }
    EXPECT_TRUE(ui::drive::findByText(view, "以上结果仅供参考"));
    ui::Renderer::saveScreenshotIfRequested(*window, "expense-result");
}

TEST_F(ExpenseScreenTest, EmptyOrUnreadableInputsCountAsZero) {
    // Typing an empty string leaves the field empty, and the price is not touched at all, so both
    // inputs reach the calculation as 0.
    ui::drive::type(*row(1).contentField, "");
    ASSERT_TRUE(ui::drive::tap(*screen->computeView->computeButton));
    ui::drive::advance(1);
    auto* result = dynamic_cast<IMExpenseComputeResultViewCtr*>(navigation->topViewController());
    ASSERT_TRUE(result);
    EXPECT_EQ(result->resultView->priceLabel->text(), "单价：0.00元/m²");
    EXPECT_EQ(result->resultView->areaLabel->text(), "面积：0.00m²");
    for (const auto& item : result->itemDatas) EXPECT_EQ(item.contentText, "0.00");
    ui::Renderer::saveScreenshotIfRequested(*window, "expense-result-empty");
}

TEST_F(ExpenseScreenTest, NoDelegateNoResult) {
    ui::drive::type(*row(0).contentField, "100");
    ui::Renderer::saveScreenshotIfRequested(*window, "expense-input");
    // The view does not push anything itself. With its delegate gone the button still takes the
    // tap, but the calculator stays on top.
    screen->computeView->delegate.reset();
    ASSERT_TRUE(ui::drive::tap(*screen->computeView->computeButton));
    ui::drive::advance(1);
    EXPECT_EQ(navigation->topViewController(), screen.get());
}
