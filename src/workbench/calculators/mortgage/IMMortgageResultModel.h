#pragma once

#include <cstdint>
#include <string>
#include <vector>

// The outcome of one mortgage computation. Money in 万元 except the monthly payments (yuan);
// annual rates as fractions.
class IMMortgageResultModel {
public:
    // Commercial and provident-fund parts of a combined loan.
    double mortgageBusinessMoney = 0;
    double mortgagePublicMoney = 0;
    // The principal of the computation in hand.
    double loanMoney = 0;
    uint32_t mortgageMonths = 0;
    // The repayment method as the row shows it.
    std::string mortgageType;
    float mortgageBusinessRate = 0;
    float mortgagePublicRate = 0;
    float mortgageRate = 0;
    double totalMoney = 0;
    double interestMoney = 0;
    // One payment for equal instalments; months 1, 2, n - 1 and n for equal principal.
    std::vector<double> monthMoneyArr;
    // 0 equal instalments, 1 equal principal.
    int repaymentType = 0;

    IMMortgageResultModel copy() const { return *this; }
};
