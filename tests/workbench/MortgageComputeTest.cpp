/*
 * Checks the mortgage arithmetic without showing a screen: terms, chooser lists, rates, repayment
 * figures and header texts. computeMortgage() fills the rows of an input screen as a user would
 * and calls the calculation for that loan kind, which returns a record. Loan, total and interest
 * are in units of 10,000 yuan, while monthly payments are in yuan. Results are compared as
 * two-decimal text, the precision a reader sees.
 */
#include "foundation/TextFormat.h"
#include "workbench/calculators/mortgage/IMMortagageDataModel.h"
#include "workbench/calculators/mortgage/IMMortgageComputeResultVC.h"
#include "workbench/calculators/mortgage/IMMortgageComputeViewController.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using MortgageVC = IMMortgageComputeViewController;

namespace {

std::string twoDecimals(double value) { return fd::format("%.2f", value); }

// The screen's rows of one loan kind, filled as a person would leave them.
struct MortgageInput {
    // Kinds are 1 commercial, 2 provident fund and 3 combined. The last takes two amounts,
    // commercial first; method 0 is equal instalments and 1 equal principal.
    int kind;
    std::vector<std::string> amounts;
    int termIndex;
    int rateIndex;  // ignored for the provident fund
    int method;
};

// The rows exist only after initDataWithType(), so that call comes first. Choices are set by
// index, as the calculation needs.
IMMortgageResultModel computeMortgage(const MortgageInput& input) {
    MortgageVC screen;
    screen.initDataWithType(input.kind);
    auto& rows = screen.cellDataArr();
    // Amounts are handed out in row order. Too few of them make at() throw, so a badly written
    // case stops instead of computing with an empty amount.
    size_t amount = 0;
    for (const auto& row : rows) {
        switch (row->cellDataType) {
        case IMMortgageComputeModel::kAmount: row->detail = input.amounts.at(amount++); break;
        case IMMortgageComputeModel::kTerm: row->detailType = input.termIndex; break;
        case IMMortgageComputeModel::kRateChoice: row->detailType = input.rateIndex; break;
        case IMMortgageComputeModel::kRepayment:
            // The method needs both its index, which selects the formula, and its text, which ends
            // up in the record's mortgageType.
            row->detailType = input.method;
            row->detail = IMMortagageDataModel::getDataType().at(static_cast<size_t>(input.method));
            break;
        }
    }
    switch (input.kind) {
    case MortgageVC::kProvidentFund: return screen.returnPublecResultModel();
    case MortgageVC::kCombined: return screen.returnMixedResultModel();
    default: return screen.returnBusinessResultModel();
    }
}

}  // namespace

TEST(MortgageCompute, TermsAndChooserLists) {
    // Index 0 stands for half a year; from 1 on the index is the number of years, so 20 gives 20 x
    // 12 = 240 months.
    const std::pair<int, int> terms[] = {{0, 6}, {1, 12}, {5, 60}, {20, 240}, {30, 360}};
    for (auto [index, months] : terms) EXPECT_EQ(MortgageVC::computeMortgageMonthWith(index), months) << index;

    auto years = IMMortagageDataModel::getDataYear();
    ASSERT_EQ(years.size(), 31u);
    EXPECT_EQ(years[0], "0.5年 (6期)");
    EXPECT_EQ(years[1], "1年 (12期)");
    EXPECT_EQ(years[20], "20年 (240期)");
    EXPECT_EQ(years[30], "30年 (360期)");
    EXPECT_EQ(IMMortagageDataModel::getArrWithType(2),
              (std::vector<std::string>{"基准利率", "优惠利率(85折)", "优惠利率(9折)", "上浮利率(1.1倍)"}));
    EXPECT_EQ(IMMortagageDataModel::getArrWithType(3), (std::vector<std::string>{"等额本息", "等额本金"}));
    EXPECT_EQ(IMMortagageDataModel::getArrWithType(1), years);
    // Lists exist for types 1 to 3; the numbers on either side give none.
    EXPECT_FALSE(IMMortagageDataModel::getArrWithType(0));
    EXPECT_FALSE(IMMortagageDataModel::getArrWithType(4));
}

TEST(MortgageCompute, RatesByTermAndChoiceAsShown) {
    // Terms of at most 12, 13 to 60 and 61 or more months; base, x0.85, x0.9, x1.1.
    const int months[] = {12, 13, 60, 61, 72};
    // One line per rate choice, one column per term above. The texts also pin how halves round
    // after float arithmetic: 5.65 x 0.9 = 5.085 shows as 5.09, yet 5.65 x 1.1 = 6.215 shows as
    // 6.21.
    const char* shown[][5] = {{"5.10%", "5.50%", "5.50%", "5.65%", "5.65%"},
                              {"4.34%", "4.68%", "4.68%", "4.80%", "4.80%"},
                              {"4.59%", "4.95%", "4.95%", "5.09%", "5.09%"},
                              {"5.61%", "6.05%", "6.05%", "6.21%", "6.21%"}};
    for (int choice = 0; choice < 4; ++choice)
        for (int m = 0; m < 5; ++m)
            EXPECT_EQ(IMMortgageComputeResultVC::rateText(MortgageVC::businessRateWithIndexWithMonthes(choice, months[m])),
                      shown[choice][m])
                << "choice " << choice << ", " << months[m] << " months";
    // An unknown choice keeps the base rate.
    EXPECT_EQ(MortgageVC::businessRateWithIndexWithMonthes(7, 240), 0.0565f);

    // The fund has one step, between 60 and 61 months. makePublicRate() reads the months from the
    // record and writes the rate back into it, so the months are set first.
    const std::pair<uint32_t, const char*> fund[] = {{6, "3.25%"}, {60, "3.25%"}, {61, "3.75%"}, {72, "3.75%"}};
    for (auto [m, text] : fund) {
        IMMortgageResultModel record;
        record.mortgageMonths = m;
        MortgageVC::makePublicRate(record);
        EXPECT_EQ(IMMortgageComputeResultVC::rateText(record.mortgageRate), text) << m;
    }
}

// Equal principal for 100 over 240 months at 5.65%: 1,000,000 / 240 = 4166.67 of principal plus
// 4708.33 of interest gives 8875.00 in month one. Each later month costs 19.62 less, down to
// 4186.28. Interest in all is 4708.33 x 241 / 2, or 56.74 units. For a combined loan both parts
// are added: 4437.50 + 2187.50 = 6625.00.
TEST(MortgageCompute, RepaymentTable) {
    struct Case {
        MortgageInput input;
        const char* total;
        const char* interest;
        std::vector<std::string> months;
    } cases[] = {
        // Commercial 100 万元, 20 years, base rate.
        {{1, {"100"}, 20, 0, 0}, "167.13", "67.13", {"6963.87"}},
        {{1, {"100"}, 20, 0, 1}, "156.74", "56.74", {"8875.00", "8855.38", "4205.90", "4186.28"}},
        // Commercial 100, 30 years, x1.1.
        {{1, {"100"}, 30, 3, 0}, "220.84", "120.84", {"6134.43"}},
        {{1, {"100"}, 30, 3, 1}, "193.48", "93.48", {"7956.94", "7942.56", "2806.55", "2792.16"}},
        // Commercial 1, half a year, base: interest 0.00425 x 10000 x 7 / 2 / 10000 = 0.014875.
        {{1, {"1"}, 0, 0, 0}, "1.01", "0.01", {"1691.55"}},
        {{1, {"1"}, 0, 0, 1}, "1.01", "0.01", {"1709.17", "1702.08", "1680.83", "1673.75"}},
        // Provident fund 10, 5 years (the rate choice has no row).
        {{2, {"10"}, 5, 0, 0}, "10.85", "0.85", {"1808.00"}},
        {{2, {"10"}, 5, 0, 1}, "10.83", "0.83", {"1937.50", "1932.99", "1675.69", "1671.18"}},
        // Combined 50 + 30, 20 years, base.
        {{3, {"50", "30"}, 20, 0, 0}, "126.25", "46.25", {"5260.60"}},
        {{3, {"50", "30"}, 20, 0, 1}, "119.66", "39.66", {"6625.00", "6611.28", "3360.76", "3347.05"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(fd::format("kind %d, term %d, rate %d, method %d", c.input.kind, c.input.termIndex,
                                c.input.rateIndex, c.input.method));
        const IMMortgageResultModel result = computeMortgage(c.input);
        EXPECT_EQ(twoDecimals(result.totalMoney), c.total);
        EXPECT_EQ(twoDecimals(result.interestMoney), c.interest);
        std::vector<std::string> months;
        for (double m : result.monthMoneyArr) months.push_back(twoDecimals(m));
        // Comparing the whole list also fixes its length: one payment for equal instalments, and
        // for equal principal four, the first two months and the last two.
        EXPECT_EQ(months, c.months);
        EXPECT_EQ(result.repaymentType, c.input.method);
        EXPECT_EQ(result.mortgageType, c.input.method == 0 ? "等额本息" : "等额本金");
    }
}

TEST(MortgageCompute, CombinedRecordKeepsBothPartsForItsHeader) {
    // Rate choice 1 lowers the commercial part alone: 5.65% x 0.85 shows as 4.80%, while the fund
    // part stays at 3.75%.
    const IMMortgageResultModel result = computeMortgage({3, {"50", "30.5"}, 20, 1, 0});
    EXPECT_EQ(result.mortgageBusinessMoney, 50);
    EXPECT_EQ(result.mortgagePublicMoney, 30.5);
    EXPECT_EQ(result.mortgageMonths, 240u);
    EXPECT_EQ(IMMortgageComputeResultVC::headerLines(result, 3),
              (std::vector<std::string>{"商业贷款: 50.00万", "公积金贷款: 30.50万", "贷款月数 : 240月",
                                        "还款方式: 等额本息", "商贷利率: 4.80%", "公积金利率: 3.75%"}));
    // The provident-fund part's principal and rate stay in the record's own fields.
    EXPECT_EQ(result.loanMoney, 30.5);
    EXPECT_EQ(result.mortgageRate, 0.0375f);
}

// Reading stops at the first character that does not fit a number and skips a leading space. These
// texts go straight into the row, so the screen's check for amounts that are too small plays no
// part.
TEST(MortgageCompute, AmountsReadAsDecimalsAndOtherMethodsLeaveTheRecord) {
    // "1.5" is 15,000 yuan; text that is no number reads as 0.
    const std::pair<const char*, double> amounts[] = {{"1.5", 1.5}, {"12abc", 12}, {"abc", 0}, {"", 0}, {" 2.25", 2.25}};
    for (auto [text, value] : amounts) {
        const IMMortgageResultModel result = computeMortgage({1, {text}, 1, 0, 0});
        EXPECT_EQ(result.loanMoney, value) << text;
    }
    EXPECT_EQ(IMMortgageComputeResultVC::headerLines(computeMortgage({1, {"1.5"}, 1, 0, 0}), 1),
              (std::vector<std::string>{"贷款金额: 1.50万", "贷款月数 : 12月", "还款方式: 等额本息", "贷款利率: 5.10%"}));

    IMMortgageResultModel odd;
    odd.loanMoney = 10;
    odd.mortgageMonths = 12;
    odd.mortgageRate = 0.05f;
    odd.repaymentType = 2;
    // Loan, months and rate are all usable, so the unknown method 2 is the one reason why the
    // figures stay untouched.
    const IMMortgageResultModel same = MortgageVC::returnMortgageResultModel(odd);
    EXPECT_EQ(same.totalMoney, 0);
    EXPECT_TRUE(same.monthMoneyArr.empty());
}
