/*
 * Pins down how a short name becomes a colour type and how a type becomes a background and label
 * colour. The name goes through charPartitionWith, which answers 0 when no rule fits, and the type
 * then picks the pair. Offline users get a grey pair that does not depend on a name.
 */
#include "base/screen/ColorAdditions.h"
#include "widgets/avatar/IMUserHeaderModel.h"

#include <gtest/gtest.h>

namespace {
ui::Color hex(const char* code) { return ColorAdditions::colorWithStringColorAlpha(code, 1); }
}  // namespace

TEST(AvatarColourTest, TypesFromTheShortName) {
    struct Case {
        std::optional<std::string> name;
        int type;
    };
    // A single character counts as Chinese from U+4E01 to U+9FFE, and its type is the distance
    // from U+4E00 mod 12, plus 1. U+9FFE gives 20990 mod 12 + 1 = 3.
    const Case cases[] = {
        {std::nullopt, 0},
        {"", 0},
        {"\u738B", 12},         // (29579 - 19968) mod 12 = 11
        {"\u4E00", 0},          // U+4E00 is not counted as Chinese
        {"\u4E01", 2},
        {"\u9FFE", (0x9FFE - 19968) % 12 + 1},
        {"\u738Ba", 0},         // two code units with a Chinese character
        {"a", 0},
        {"ab", 2},
        {"zz", 12},
        {"A9", 2},              // upper case first letter in the first range
        {"aZ", 2},              // upper case second letter in band 2
        {"a0", 1},
        {"ci", 7},
        {"or", 12},
        {"a ", 0},
        {" a", 0},
        {"\u03B1b", 0},         // Greek first letter
        {"\U0001F600", 0},      // half of a surrogate pair first
    };
    for (const auto& c : cases) {
        EXPECT_EQ(IMUserHeaderModel::charPartitionWith(c.name), c.type) << c.name.value_or("(nil)");
    }
}

TEST(AvatarColourTest, PairsAndTheOfflineGrey) {
    auto wang = IMUserHeaderModel::initWithUserName("\u738B");
    EXPECT_EQ(wang.bgColor, hex("#faebe8"));
    EXPECT_EQ(wang.lblColor, hex("#f2977c"));
    auto one = IMUserHeaderModel::initWithUserName("\u4E00");
    EXPECT_EQ(one.bgColor, hex("#f0e2e1"));
    EXPECT_EQ(one.lblColor, hex("#b0464a"));
    // Types outside the table, such as 13 or -1, fall back to the pair of type 0, so callers need
    // not check the range.
    EXPECT_EQ(IMUserHeaderModel::getBgColorWith(13), hex("#f0e2e1"));
    EXPECT_EQ(IMUserHeaderModel::getLBLColorWith(-1), hex("#b0464a"));
    EXPECT_EQ(IMUserHeaderModel::getBgColorWith(7), hex("#e1e9eb"));
    auto off = IMUserHeaderModel::initWithOutLine();
    EXPECT_EQ(off.bgColor, hex("#edeef1"));
    EXPECT_EQ(off.lblColor, hex("#cecfd1"));
    EXPECT_EQ(IMUserHeaderModel::charPartitionToSixWith(u'9'), 2);
    EXPECT_EQ(IMUserHeaderModel::charPartitionToSixWith(u'8'), 1);
    EXPECT_EQ(IMUserHeaderModel::charPartitionToSixWith(u'q'), 3);
    // The brace directly follows z in the character table, so this tests the upper end of the
    // letters.
    EXPECT_EQ(IMUserHeaderModel::charPartitionToSixWith(u'{'), 0);
    // The Chinese character need not come first.
    EXPECT_TRUE(IMUserHeaderModel::IsChinese("ab\u9FFE"));
    EXPECT_FALSE(IMUserHeaderModel::IsChinese("\u9FFF"));
}
