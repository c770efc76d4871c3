/*
 * Checks which values count as text: strings that are neither empty nor a null word, with a
 * fallback returned for the others.
 */
#include "publishing/support/PublishText.h"

#include "foundation/Value.h"

#include <gtest/gtest.h>

TEST(PublishTextTest, OnlyNonEmptyStringsOtherThanNullCountAsText) {
    struct Case {
        fd::Value value;
        bool usable;
    };
    // The string "0" counts, while the number 12 does not: the value's type decides first.
    const Case cases[] = {{fd::Value("销售"), true}, {fd::Value("0"), true},   {fd::Value(""), false},
                          {fd::Value("(null)"), false}, {fd::Value("null"), false}, {fd::Value("NuLL"), false},
                          {fd::Value(12), false},     {fd::Value(), false}};
    for (const auto& c : cases) EXPECT_EQ(isUsableText(c.value), c.usable) << c.value.dump();
    EXPECT_EQ(usableTextOr(fd::Value("(null)"), "暂无"), "暂无");
    EXPECT_EQ(usableTextOr(fd::Value("店长"), "暂无"), "店长");
}
