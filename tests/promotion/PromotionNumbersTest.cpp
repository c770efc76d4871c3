#include "promotion/intelligent/IMIntelligentSubmitView.h"
#include "promotion/top/StickyPostPurchase.h"
#include "widgets/neighbours/IMReCharge.h"

#include <gtest/gtest.h>

// The tips show a sum in the recharge amount's shortest form: never rounded to six digits,
// never an exponent.
TEST(PromotionNumbersTest, TipSumsUseTheShortestDecimalForm) {
    const std::pair<float, const char*> cases[] = {
        {30, "30"}, {12.5f, "12.5"}, {7.5f, "7.5"}, {0.1f, "0.1"}, {0, "0"},
        {12345.67f, "12345.67"}, {1234567, "1234567"}, {99999.99f, "99999.99"},
    };
    for (const auto& [value, text] : cases) {
        EXPECT_EQ(StickyPostPurchase::shortNumber(value), text) << text;
        EXPECT_EQ(StickyPostPurchase::shortNumber(value), IMReCharge::amountText(value)) << text;
    }
}

// Bids and budgets read as decimal numbers only.
TEST(PromotionNumbersTest, BidsAndBudgetsReadAsDecimalNumbers) {
    const std::pair<const char*, bool> cases[] = {
        {"12", true},     {"0.5", true},     {" 3.25 ", true}, {"-1", true},    {"+2", true},
        {".5", true},     {"5.", true},      {"1e2", true},    {"1.5E-1", true}, {"0x10", false},
        {"0X1A", false},  {"inf", false},    {"nan", false},   {"infinity", false}, {"", false},
        {"  ", false},    {"1e", false},     {"1.2.3", false}, {"12abc", false}, {".", false},
        {"- 1", false},   {"1 2", false},
    };
    for (const auto& [text, valid] : cases) EXPECT_EQ(IMIntelligentSubmitView::isValidNumber(text), valid) << text;
}
