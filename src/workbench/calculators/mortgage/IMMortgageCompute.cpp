/*
 * Turns the rows of the mortgage input screen into a result record. Each of the three entry
 * methods reads amount, term and repayment method from its own row list, settles the yearly rate
 * and passes the record to returnMortgageResultModel. Loan, interest and total are in units of
 * 10000 yuan, while the monthly payments are in yuan. A mixed loan is computed as two separate
 * loans whose results are added.
 */
#include "workbench/calculators/mortgage/IMMortgageComputeViewController.h"

#include "base/ValueReading.h"

#include <cmath>

namespace {

double amountOf(const IMMortgageComputeModel& row) { return ValueReading::textDoubleValue(row.detail); }

}  // namespace

int IMMortgageComputeViewController::computeMortgageMonthWith(int termIndex) {
    return termIndex == 0 ? 6 : 12 * termIndex;
}

float IMMortgageComputeViewController::businessRateWithIndexWithMonthes(int rateIndex, int months) {
    // The limits belong to the shorter term: 12 months still gets 0.051 and 60 months 0.055.
    const float base = months <= 12 ? 0.051f : months <= 60 ? 0.055f : 0.0565f;
    switch (rateIndex) {
    // The factor is applied in double and the product narrowed once. For 240 months this gives
    // 0.0565 * 0.85, about 0.048.
    case 1: return static_cast<float>(static_cast<double>(base) * 0.85);
    case 2: return static_cast<float>(static_cast<double>(base) * 0.9);
    case 3: return static_cast<float>(static_cast<double>(base) * 1.1);
    default: return base;
    }
}

void IMMortgageComputeViewController::makePublicRate(IMMortgageResultModel& record) {
    // Reads mortgageMonths, so the term must be set before this is called.
    record.mortgageRate = record.mortgageMonths <= 60 ? 0.0325f : 0.0375f;
}

// Works on its own copy of the record, so the caller's stays as it was. A repaymentType other than
// 0 or 1 leaves the result fields untouched.
IMMortgageResultModel IMMortgageComputeViewController::returnMortgageResultModel(IMMortgageResultModel record) {
    const double n = record.mortgageMonths;
    const double r = static_cast<double>(record.mortgageRate / 12.0f);
    const double principal = record.loanMoney * 10000;
    if (record.repaymentType == 0) {
        const double e = std::pow(1 + r, n);
        // The level payment that clears the loan in n months. The rate and the term must be above
        // zero, or e - 1 is 0 and the division fails.
        const double month = r * principal * e / (e - 1);
        record.totalMoney = month * n / 10000;
        record.interestMoney = record.totalMoney - record.loanMoney;
        record.monthMoneyArr = {month};
    } else if (record.repaymentType == 1) {
        // The debt falls by an equal share each month, so the interest is a plain arithmetic
        // series. For a loan of 100 over 12 months at 0.051, r is 0.00425 and the interest 0.00425
        // * 1000000 * 13 * 0.5 / 10000 = 2.7625.
        record.interestMoney = r * principal * (n + 1) * 0.5 / 10000;
        record.totalMoney = (principal + record.interestMoney * 10000) / 10000;
        const double share = principal / n;
        auto monthOf = [&](double k) { return share + r * (principal - share * (k - 1)); };
        // Holds the first two and the last two months, not the whole schedule. In the same example
        // these are about 87583.33, 87229.17, 84041.67 and 83687.50.
        record.monthMoneyArr = {monthOf(1), monthOf(2), monthOf(n - 1), monthOf(n)};
    }
    return record;
}

IMMortgageResultModel IMMortgageComputeViewController::returnBusinessResultModel() const {
    const Rows& rows = cellBusnessDataArr;
    IMMortgageResultModel record;
    // Too few rows give a default record instead of reading past the end; the rows are amount,
    // term, rate choice and method, in that order.
    if (rows.size() < 4) return record;
    record.loanMoney = amountOf(*rows[0]);
    record.mortgageMonths = static_cast<uint32_t>(computeMortgageMonthWith(rows[1]->detailType));
    // Needs the months from the line above, because the base rate depends on the term.
    record.mortgageRate = businessRateWithIndexWithMonthes(rows[2]->detailType, static_cast<int>(record.mortgageMonths));
    record.mortgageType = rows[3]->detail;
    record.repaymentType = rows[3]->detailType;
    return returnMortgageResultModel(record);
}

IMMortgageResultModel IMMortgageComputeViewController::returnPublecResultModel() const {
    const Rows& rows = cellPublicDataArr;
    IMMortgageResultModel record;
    if (rows.size() < 3) return record;
    record.loanMoney = amountOf(*rows[0]);
    record.mortgageMonths = static_cast<uint32_t>(computeMortgageMonthWith(rows[1]->detailType));
    record.mortgageType = rows[2]->detail;
    record.repaymentType = rows[2]->detailType;
    // There is no rate row in this list; the rate follows from the term alone.
    makePublicRate(record);
    return returnMortgageResultModel(record);
}

IMMortgageResultModel IMMortgageComputeViewController::returnMixedResultModel() const {
    const Rows& rows = cellMixDataArr;
    IMMortgageResultModel record;
    if (rows.size() < 5) return record;
    record.mortgageBusinessMoney = amountOf(*rows[0]);
    record.mortgagePublicMoney = amountOf(*rows[1]);
    record.mortgageMonths = static_cast<uint32_t>(computeMortgageMonthWith(rows[2]->detailType));
    record.mortgageBusinessRate =
        businessRateWithIndexWithMonthes(rows[3]->detailType, static_cast<int>(record.mortgageMonths));
    record.mortgageType = rows[4]->detail;
    record.repaymentType = rows[4]->detailType;

    // loanMoney and mortgageRate are the inputs of the shared calculation, so they carry one part
    // at a time. The returned record still holds the second part in them, while the separate
    // business and public fields keep both.
    record.loanMoney = record.mortgageBusinessMoney;
    record.mortgageRate = record.mortgageBusinessRate;
    const IMMortgageResultModel business = returnMortgageResultModel(record).copy();

    record.loanMoney = record.mortgagePublicMoney;
    makePublicRate(record);
    record.mortgagePublicRate = record.mortgageRate;
    const IMMortgageResultModel fund = returnMortgageResultModel(record).copy();

    record.totalMoney = business.totalMoney + fund.totalMoney;
    record.interestMoney = business.interestMoney + fund.interestMoney;
    record.monthMoneyArr.clear();
    // Both parts share term and method, so their lists have the same length and meaning, and
    // adding by position gives the joint payment for each listed month.
    for (size_t i = 0; i < business.monthMoneyArr.size(); ++i)
        record.monthMoneyArr.push_back(business.monthMoneyArr[i] +
                                       (i < fund.monthMoneyArr.size() ? fund.monthMoneyArr[i] : 0));
    return record;
}
