/*
 * Operates the mortgage calculator as a user does: tapping segments, typing amounts, picking from
 * choosers and pressing the compute button, then reading the texts and frames that appear. The
 * fixture pushes a new input screen for each test, and its helpers act on whichever rows the
 * selected loan kind shows. Choosers and results are pushed onto the same navigation stack, so the
 * top controller tells what an action led to. Row numbers shift with the kind, which every call
 * that takes a row has to allow for.
 */
#include "foundation/RunLoop.h"
#include "render/Renderer.h"
#include "ui/Button.h"
#include "ui/Driver.h"
#include "ui/ImageView.h"
#include "ui/Label.h"
#include "ui/NavigationController.h"
#include "ui/Screen.h"
#include "ui/SegmentedControl.h"
#include "ui/Window.h"
#include "widgets/IMUIUtility.h"
#include "workbench/calculators/mortgage/IMMortgageComputeResultVC.h"
#include "workbench/calculators/mortgage/IMMortgageComputeResultVCCell.h"
#include "workbench/calculators/mortgage/IMMortgageComputeResultVCHeaderView.h"
#include "workbench/calculators/mortgage/IMMortgageComputeVCCell.h"
#include "workbench/calculators/mortgage/IMMortgageComputeViewController.h"
#include "workbench/calculators/mortgage/IMMortgageInfoVCCell.h"
#include "workbench/calculators/mortgage/IMMortgageInfoViewController.h"
#include "workbench/calculators/mortgage/IMMortgageVCFooterView.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

class MortgageScreenTest : public ::testing::Test {
protected:
    void SetUp() override {
        ui::Screen::main().setSize({320, 568});
        ui::Screen::main().setScale(2);
        window = ui::drive::resetForTesting();
        // The current alert is shared state, so it is cleared here and again in TearDown(); an
        // alert left by one test would otherwise look like a refusal in the next.
        IMUIUtility::resetForTesting();
        navigation = std::make_shared<ui::NavigationController>(std::make_shared<ui::ViewController>());
        window->setRootViewController(navigation);
        screen = std::make_shared<IMMortgageComputeViewController>();
        navigation->pushViewController(screen, false);
        ui::drive::settle();
    }
    void TearDown() override {
        IMUIUtility::resetForTesting();
        navigation.reset();
        window.reset();
        fd::RunLoop::main().resetForTesting();
    }

    IMMortgageComputeVCCell& cell(int row) {
        auto* found = dynamic_cast<IMMortgageComputeVCCell*>(screen->tableView->cellForRowAtIndexPath({0, row}));
        EXPECT_TRUE(found) << row;
        return *found;
    }
    // What each row shows: the field's text for amounts, the chosen item for choices.
    std::vector<std::string> shownRows() {
        // Settling first lets rows that were rebuilt by a segment change or a choice take their
        // new contents before they are read.
        ui::drive::settle();
        std::vector<std::string> out;
        for (int i = 0; i < screen->tableView->numberOfRowsInSection(0); ++i) {
            auto& c = cell(i);
            // Amount rows have a text field and choice rows have none, so the field's presence
            // decides which text is read.
            out.push_back(c.textField ? c.textField->text() : c.detailLab->text());
        }
        return out;
    }
    void tapSegment(int index) {
        const ui::Rect frame = ui::drive::frameInWindow(*screen->segmentedControl);
        // Aims at the middle of one of three equal segments: index 1 gives 1.5 / 3, half of the
        // control's width. Tapping by position sends the touch through the window instead of
        // setting the index directly.
        ASSERT_TRUE(ui::drive::tapAt({frame.minX() + (index + 0.5) * frame.width() / 3, frame.midY()}));
        ui::drive::settle();
    }
    void typeAmount(int row, const std::string& text) {
        auto& field = *cell(row).textField;
        // Clearing first makes the typed text the whole amount, not an addition to the old one. An
        // empty text therefore leaves the field empty.
        field.setText("");
        ui::drive::type(field, text);
    }
    // Opens the row's chooser and picks an item.
    void choose(int row, int item) {
        ASSERT_TRUE(ui::drive::selectRow(*screen->tableView, {0, row}));
        ui::drive::advance(1);
        auto* chooser = dynamic_cast<IMMortgageInfoViewController*>(navigation->topViewController());
        ASSERT_TRUE(chooser);
        ASSERT_TRUE(ui::drive::selectRow(*chooser->tableView, {0, item}));
        ui::drive::advance(1);
        // Picking an item closes the chooser by itself; no back tap is made here.
        ASSERT_EQ(navigation->topViewController(), screen.get());
    }
    // The return value says whether the button took the tap, not whether anything was computed. A
    // refused amount also returns true, so callers look at result() or at the alert next.
    bool compute() {
        const bool tapped = ui::drive::tap(*screen->footerView->computeBtn);
        ui::drive::advance(1);
        return tapped;
    }
    // Null whenever another screen is on top, which the tests use to show that no result was
    // pushed.
    IMMortgageComputeResultVC* result() {
        return dynamic_cast<IMMortgageComputeResultVC*>(navigation->topViewController());
    }

    std::shared_ptr<ui::Window> window;
    std::shared_ptr<ui::NavigationController> navigation;
    std::shared_ptr<IMMortgageComputeViewController> screen;
};

TEST_F(MortgageScreenTest, FirstDisplayShowsTheCommercialRows) {
    EXPECT_EQ(screen->title(), "房贷计算器");
    auto& segments = *screen->segmentedControl;
    ASSERT_EQ(segments.numberOfSegments(), 3);
    EXPECT_EQ(segments.titleForSegmentAtIndex(0), " 商业贷款 ");
    EXPECT_EQ(segments.titleForSegmentAtIndex(1), " 公积金贷款 ");
    EXPECT_EQ(segments.titleForSegmentAtIndex(2), " 组合贷款 ");
    EXPECT_EQ(segments.selectedSegmentIndex(), 0);
    // The starting term has no space before its bracket, unlike the chooser's "20年 (240期)". The
    // texts therefore differ until the user picks a term, although both stand for index 20.
    EXPECT_EQ(shownRows(), (std::vector<std::string>{"", "20年(240期)", "基准利率", "等额本息"}));
    EXPECT_EQ(cell(0).titleLab->text(), "贷款金额: ");
    EXPECT_EQ(cell(0).textField->placeholder(), "请输入贷款金额");
    EXPECT_EQ(cell(0).textField->keyboardType(), ui::KeyboardType::DecimalPad);
    EXPECT_EQ(cell(0).unitLab->text(), "万元");
    EXPECT_EQ(cell(1).titleLab->text(), "按揭年限: ");
    EXPECT_EQ(cell(2).titleLab->text(), "贷款利率: ");
    EXPECT_EQ(cell(3).titleLab->text(), "还款方式: ");
    EXPECT_TRUE(cell(1).arrowView->image());
    EXPECT_EQ(cell(1).arrowView->frame().size, (ui::Size{14, 14}));
    // The field and the choice start right after the title.
    EXPECT_DOUBLE_EQ(cell(0).textField->frame().minX(), cell(0).titleLab->frame().maxX());
    EXPECT_DOUBLE_EQ(cell(1).detailLab->frame().minX(), cell(1).titleLab->frame().maxX());
    EXPECT_EQ(screen->footerView->alertLab->text(), "");
    EXPECT_EQ(screen->footerView->computeBtn->currentTitle(), "计算");
    EXPECT_FALSE(screen->tableView->isScrollEnabled());
    ui::Renderer::saveScreenshotIfRequested(*window, "mortgage-input");
}

// Each kind keeps rows of its own, and switching copies the shared choices across. The test moves
// from commercial to fund, back, and on to combined, changing something at each stop to see what
// travels and what stays.
TEST_F(MortgageScreenTest, ChoicesFollowTheUserFromKindToKind) {
    typeAmount(0, "80");
    choose(1, 10);  // 10 years
    choose(2, 1);   // x0.85
    choose(3, 1);   // equal principal
    EXPECT_EQ(shownRows(), (std::vector<std::string>{"80", "10年 (120期)", "优惠利率(85折)", "等额本金"}));

    tapSegment(1);
    EXPECT_EQ(screen->mortgageType, IMMortgageComputeViewController::kProvidentFund);
    // The fund shows three rows, without a rate, so the method moves up to row 2.
    EXPECT_EQ(shownRows(), (std::vector<std::string>{"80", "10年 (120期)", "等额本金"}));
    EXPECT_EQ(screen->footerView->alertLab->text(), "公积金贷款额度最高不超过104万");
    typeAmount(0, "60");
    // Row 2 is the method here, so this goes back to equal instalments.
    choose(2, 0);

    // Back to commercial: the rate choice is still there, amount and method follow the fund.
    tapSegment(0);
    EXPECT_EQ(shownRows(), (std::vector<std::string>{"60", "10年 (120期)", "优惠利率(85折)", "等额本息"}));
    // The index has to travel together with the text, because the calculation works from the index
    // and not from the words on the row.
    EXPECT_EQ(screen->cellBusnessDataArr[1]->detailType, 10);
    EXPECT_EQ(screen->footerView->alertLab->text(), "");

    // Combined: its own two amounts, empty the first time; term, rate and method carried.
    tapSegment(2);
    EXPECT_EQ(shownRows(), (std::vector<std::string>{"", "", "10年 (120期)", "优惠利率(85折)", "等额本息"}));
    EXPECT_EQ(screen->footerView->alertLab->text(), "公积金贷款额度最高不超过104万");
    typeAmount(0, "30");
    typeAmount(1, "20");
    // With two amounts on top, row 2 is now the term: 30 years.
    choose(2, 30);
    ui::Renderer::saveScreenshotIfRequested(*window, "mortgage-input-combined");

    // Its amounts are neither written back to the single amount nor taken from it.
    tapSegment(0);
    // The term picked under combined has come along, but the amount is still the fund's 60 and not
    // 30 or 20.
    EXPECT_EQ(shownRows(), (std::vector<std::string>{"60", "30年 (360期)", "优惠利率(85折)", "等额本息"}));
    tapSegment(2);
    // The second visit finds both amounts as they were left, whereas the first one started empty.
    EXPECT_EQ(shownRows(), (std::vector<std::string>{"30", "20", "30年 (360期)", "优惠利率(85折)", "等额本息"}));
}

// An amount has to reach at least 1, and a combined loan needs that of both parts: 50 with 0.5 is
// refused in either order. Text that is no number counts as 0 and is refused as well.
TEST_F(MortgageScreenTest, AmountsWithoutAWholeUnitAreRefused) {
    struct Case {
        int kind;
        std::vector<std::string> amounts;
        bool refused;
    } cases[] = {
        {0, {""}, true},          {0, {"0.5"}, true},      {0, {"abc"}, true}, {0, {".9"}, true},
        {0, {"1.5"}, false},      {0, {"1"}, false},       {1, {"0"}, true},   {1, {"2"}, false},
        {2, {"50", "0.5"}, true}, {2, {"0.5", "50"}, true}, {2, {"", ""}, true}, {2, {"50", "30"}, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.amounts.front() + " / kind " + std::to_string(c.kind));
        // The alert of the case before must be gone, or an accepted amount would seem to have
        // raised one.
        IMUIUtility::resetForTesting();
        tapSegment(c.kind);
        // The input screen is kept from case to case with its old amounts, so every amount row of
        // the kind is typed anew.
        for (size_t i = 0; i < c.amounts.size(); ++i) typeAmount(static_cast<int>(i), c.amounts[i]);
        ASSERT_TRUE(compute());
        if (c.refused) {
            ASSERT_TRUE(IMUIUtility::currentAlert());
            EXPECT_EQ(IMUIUtility::currentAlert()->title(), "请输入贷款金额");
            EXPECT_EQ(IMUIUtility::currentAlert()->message(), "");
            EXPECT_FALSE(result());
            ASSERT_TRUE(ui::drive::tapAlertButton("确定"));
            ui::drive::advance(1);
            // Dismissing the alert leaves the user on the input screen, free to correct the
            // amount.
            EXPECT_EQ(navigation->topViewController(), screen.get());
        } else {
            EXPECT_FALSE(IMUIUtility::currentAlert());
            ASSERT_TRUE(result());
            EXPECT_TRUE(result()->hidesBottomBarWhenPushed);
            // Segments count from 0 and loan kinds from 1, hence the added 1.
            EXPECT_EQ(result()->mortgageType, c.kind + 1);
            // Back to the input screen, because the next case taps a segment that the result would
            // cover.
            navigation->popViewController(false);
            ui::drive::settle();
        }
    }
}

TEST_F(MortgageScreenTest, FractionalAmountIsComputedAsIs) {
    typeAmount(0, "1.5");
    ASSERT_TRUE(compute());
    ASSERT_TRUE(result());
    EXPECT_EQ(result()->resultModel.loanMoney, 1.5);
    EXPECT_TRUE(ui::drive::findByText(*result()->view(), "贷款金额: 1.50万"));
}

TEST_F(MortgageScreenTest, AmountStopsAtEightCharacters) {
    auto& field = *cell(0).textField;
    // The driver reports how many characters were accepted: the ninth is refused, and the eight
    // before it stay.
    EXPECT_EQ(ui::drive::type(field, "123456789"), 8u);
    EXPECT_EQ(field.text(), "12345678");
    // A full field must still allow deletion, otherwise a user who reached the limit could not
    // correct the amount.
    EXPECT_TRUE(field.deleteBackward());
    EXPECT_EQ(field.text(), "1234567");
    // Return ends editing; a touch on the screen outside the controls does too.
    field.pressReturn();
    EXPECT_FALSE(field.isEditing());
    // Typing starts editing again, which the touch outside needs in order to have something to
    // end.
    ui::drive::type(field, "8");
    EXPECT_TRUE(field.isEditing());
    // Beside the segments, below the navigation bar.
    ASSERT_TRUE(ui::drive::tapAt({160, 64 + 5}));
    EXPECT_FALSE(field.isEditing());
}

// Opens the term chooser twice, with a new choice in between, to show that the mark follows the
// stored index; then it looks at the other two choosers.
TEST_F(MortgageScreenTest, ChooserMarksTheCurrentChoice) {
    ASSERT_TRUE(ui::drive::selectRow(*screen->tableView, {0, 1}));
    ui::drive::advance(1);
    auto* chooser = dynamic_cast<IMMortgageInfoViewController*>(navigation->topViewController());
    ASSERT_TRUE(chooser);
    EXPECT_TRUE(chooser->hidesBottomBarWhenPushed);
    EXPECT_EQ(chooser->title(), "按揭年限");
    EXPECT_EQ(chooser->tableView->numberOfRowsInSection(0), 31);
    EXPECT_EQ(chooser->tableView->frame().height(), 568 - 64);
    // Index 20 is the default of 20 years, marked before the user has chosen anything.
    EXPECT_EQ(chooser->markIndex, 20);
    ui::drive::settle();
    for (int row : {0, 1, 2}) {
        auto* item = dynamic_cast<IMMortgageInfoVCCell*>(chooser->tableView->cellForRowAtIndexPath({0, row}));
        ASSERT_TRUE(item);
        EXPECT_TRUE(item->markImgView->isHidden()) << row;
    }
    // Row 20 lies well below the first rows, so the list is scrolled there before its cell is
    // fetched and checked.
    chooser->tableView->scrollToRowAtIndexPath({0, 20}, ui::TableViewScrollPosition::Middle, false);
    ui::drive::settle();
    auto* marked = dynamic_cast<IMMortgageInfoVCCell*>(chooser->tableView->cellForRowAtIndexPath({0, 20}));
    ASSERT_TRUE(marked);
    EXPECT_FALSE(marked->markImgView->isHidden());
    EXPECT_EQ(marked->textLabel().text(), "20年 (240期)");
    EXPECT_EQ(marked->markImgView->frame().size, (ui::Size{20, 20}));
    ui::Renderer::saveScreenshotIfRequested(*window, "mortgage-chooser");

    ASSERT_TRUE(ui::drive::selectRow(*chooser->tableView, {0, 30}));
    ui::drive::advance(1);
    EXPECT_EQ(shownRows()[1], "30年 (360期)");

    ASSERT_TRUE(ui::drive::selectRow(*screen->tableView, {0, 1}));
    ui::drive::advance(1);
    // The chooser is looked up again after reopening; the pointer from the first visit belongs to
    // a screen that has left the stack.
    chooser = dynamic_cast<IMMortgageInfoViewController*>(navigation->topViewController());
    ASSERT_TRUE(chooser);
    EXPECT_EQ(chooser->markIndex, 30);
    chooser->tableView->scrollToRowAtIndexPath({0, 30}, ui::TableViewScrollPosition::Bottom, false);
    ui::drive::settle();
    marked = dynamic_cast<IMMortgageInfoVCCell*>(chooser->tableView->cellForRowAtIndexPath({0, 30}));
    ASSERT_TRUE(marked);
    EXPECT_FALSE(marked->markImgView->isHidden());

    // The other choosers' titles and lists.
    navigation->popViewController(false);
    ui::drive::settle();
    const std::pair<int, const char*> choosers[] = {{2, "贷款利率"}, {3, "还款方式"}};
    for (auto [row, title] : choosers) {
        ASSERT_TRUE(ui::drive::selectRow(*screen->tableView, {0, row}));
        ui::drive::advance(1);
        chooser = dynamic_cast<IMMortgageInfoViewController*>(navigation->topViewController());
        ASSERT_TRUE(chooser);
        EXPECT_EQ(chooser->title(), title);
        // Four rates in row 2 and two methods in row 3.
        EXPECT_EQ(chooser->tableView->numberOfRowsInSection(0), row == 2 ? 4 : 2);
        // Leaving by a pop picks nothing, so the input screen keeps its choices for the next
        // round.
        navigation->popViewController(false);
        ui::drive::settle();
    }
    // An amount row opens nothing.
    ASSERT_TRUE(ui::drive::selectRow(*screen->tableView, {0, 0}));
    ui::drive::advance(1);
    EXPECT_EQ(navigation->topViewController(), screen.get());
}

// Goes through three results whose layouts differ: one payment per month, four sample months, and
// a combined loan with a longer header. The figures are those of the same loans in the calculation
// tests.
TEST_F(MortgageScreenTest, ResultScreensLayTheFiguresOut) {
    // Commercial 100 万元, 20 years, base, equal instalments.
    typeAmount(0, "100");
    ASSERT_TRUE(compute());
    auto* shown = result();
    ASSERT_TRUE(shown);
    EXPECT_EQ(shown->title(), "计算结果");
    // Two bands of 30 points hold the four lines of a single loan.
    EXPECT_EQ(shown->headerView->frame().height(), 60);
    const char* header[] = {"贷款金额: 100.00万", "贷款月数 : 240月", "还款方式: 等额本息", "贷款利率: 5.65%"};
    for (int i = 0; i < 4; ++i) {
        auto* line = ui::drive::findByText(*shown->headerView, header[i]);
        ASSERT_TRUE(line) << header[i];
        EXPECT_DOUBLE_EQ(line->frame().minX(), (i % 2) * 160 + 10);
        EXPECT_DOUBLE_EQ(line->frame().minY(), (i / 2) * 30);
    }
    for (const char* text : {"还款总额:", "167.13", "利息总额:", "67.13", "月还款额:", "6963.87", "以上结果仅供参考 . "})
        EXPECT_TRUE(ui::drive::findByText(*shown->view(), text)) << text;
    EXPECT_EQ(shown->tableView->rectForRowAtIndexPath({0, 2}).height(), 44);
    ui::Renderer::saveScreenshotIfRequested(*window, "mortgage-result-instalments");
    navigation->popViewController(false);
    ui::drive::settle();

    // Equal principal: the four months with "..." between the second and the third.
    choose(3, 1);
    ASSERT_TRUE(compute());
    shown = result();
    ASSERT_TRUE(shown);
    // The monthly row grows from 44 to 170 points to hold four months and the dots between them.
    EXPECT_EQ(shown->tableView->rectForRowAtIndexPath({0, 2}).height(), 170);
    ui::drive::settle();
    auto* months = shown->tableView->cellForRowAtIndexPath({0, 2});
    ASSERT_TRUE(months);
    for (const char* text : {"月还款额", "8875.00", "第1月", "8855.38", "第2月", "...", "4205.90", "第239月", "4186.28",
                             "第240月", "156.74", "56.74"})
        EXPECT_TRUE(ui::drive::findByText(*shown->view(), text)) << text;
    // Positions are compared in window coordinates, so the order holds even if the labels sit in
    // different parent views. The search is limited to the monthly cell.
    EXPECT_LT(ui::drive::frameInWindow(*ui::drive::findByText(*months, "第2月")).minY(),
              ui::drive::frameInWindow(*ui::drive::findByText(*months, "...")).minY());
    EXPECT_LT(ui::drive::frameInWindow(*ui::drive::findByText(*months, "...")).minY(),
              ui::drive::frameInWindow(*ui::drive::findByText(*months, "第239月")).minY());
    ui::Renderer::saveScreenshotIfRequested(*window, "mortgage-result-principal");
    navigation->popViewController(false);
    ui::drive::settle();

    // Combined: six header lines in three bands.
    tapSegment(2);
    // No method is picked here: equal principal came along from the commercial rows, which is why
    // the total is 119.66 and not the 126.25 of equal instalments.
    typeAmount(0, "50");
    typeAmount(1, "30");
    ASSERT_TRUE(compute());
    shown = result();
    ASSERT_TRUE(shown);
    // Six lines in two columns need three bands: 3 x 30 = 90.
    EXPECT_EQ(shown->headerView->frame().height(), 90);
    for (const char* text : {"商业贷款: 50.00万", "公积金贷款: 30.00万", "商贷利率: 5.65%", "公积金利率: 3.75%",
                             "119.66", "39.66", "6625.00", "3347.05"})
        EXPECT_TRUE(ui::drive::findByText(*shown->view(), text)) << text;
    ui::Renderer::saveScreenshotIfRequested(*window, "mortgage-result-combined");
}

// The monthly row draws only when the number of payments suits the method. Two values suit
// neither, since equal principal needs four and equal instalments one, so the row must stay blank
// and not read past the list.
TEST_F(MortgageScreenTest, MonthlyRowStaysEmptyForAnUnexpectedList) {
    auto shown = std::make_shared<IMMortgageComputeResultVC>();
    // The record is filled by hand before the push, because the input screen would not produce
    // such a list.
    shown->resultModel.repaymentType = 1;
    shown->resultModel.monthMoneyArr = {1, 2};
    shown->resultModel.mortgageMonths = 12;
    navigation->pushViewController(shown, false);
    ui::drive::settle();
    // Joins all label texts of the monthly row. The cell is fetched anew on each call, as a reload
    // may have replaced it; a row without a cell also gives an empty text.
    auto texts = [&] {
        std::string all;
        auto* months = shown->tableView->cellForRowAtIndexPath({0, 2});
        if (months)
            for (auto* label : ui::drive::findAll<ui::Label>(*months)) all += label->text();
        return all;
    };
    EXPECT_EQ(texts(), "");
    shown->resultModel.repaymentType = 0;
    // Changing the record alone does not redraw the table, so each change is followed by a reload
    // and a settle.
    shown->tableView->reloadData();
    ui::drive::settle();
    EXPECT_EQ(texts(), "");
    shown->resultModel.monthMoneyArr = {2};
    shown->tableView->reloadData();
    ui::drive::settle();
    // One value fits equal instalments. Seeing its text here also proves that the empty results
    // above were not due to a search that finds nothing.
    EXPECT_EQ(texts(), "月还款额:2.00元");
}
