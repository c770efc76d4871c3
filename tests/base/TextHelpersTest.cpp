/*
 * Pins down the results of IMUtility's static text helpers, mostly as tables of input and expected
 * output. The helpers keep no state between the calls made here, so the cases can be read and
 * extended one by one. They cover trimming and cutting, reading loosely typed reply values,
 * parsing and formatting numbers, file size texts, and checks of phone numbers and email
 * addresses. Many rows sit right at a limit, where a small change in a helper first shows.
 */
#include "base/IMUtility.h"
#include "foundation/Value.h"

#include <gtest/gtest.h>

TEST(TextHelpers, EmptyTestAndContainment) {
    EXPECT_TRUE(IMUtility::stringIsNull(""));
    EXPECT_FALSE(IMUtility::stringIsNull(" "));
    // The text looked for comes first and the text searched comes second, and letter case is
    // ignored. An empty search text counts as not contained, unlike std::string::find, which would
    // find it at 0.
    EXPECT_TRUE(IMUtility::ifInvolveStrOrignString("ABC", "xxabcxx"));
    EXPECT_TRUE(IMUtility::ifInvolveStrOrignString("招聘", "急招聘司机"));
    EXPECT_FALSE(IMUtility::ifInvolveStrOrignString("", "xxabcxx"));
    EXPECT_FALSE(IMUtility::ifInvolveStrOrignString("abd", "xxabcxx"));
}

TEST(TextHelpers, Trimming) {
    EXPECT_EQ(IMUtility::trimSpace(" \t a b \t"), "a b");
    EXPECT_EQ(IMUtility::trimSpace("\n a \n"), "\n a \n");  // line breaks stay
    EXPECT_EQ(IMUtility::trimSpace("\u3000全角\u3000"), "全角");
    // All three functions work on the ends of the text: "all" strips both ends and keeps the space
    // inside "a b". In "\ta " the tab is no space, so it stays and also shields whatever follows
    // it from trimming on the left.
    const struct {
        const char* text;
        const char* all;
        const char* left;
        const char* right;
    } cases[] = {
        {"  a b  ", "ab", "a b  ", "  a b"},
        {"", "", "", ""},
        {"   ", "", "", ""},
        {"\ta ", "\ta", "\ta ", "\ta"},  // only U+0020 counts
    };
    for (const auto& c : cases) {
        EXPECT_EQ(IMUtility::trimAllSpaceString(c.text), c.all) << c.text;
        EXPECT_EQ(IMUtility::trimLeftSpaceString(c.text), c.left) << c.text;
        EXPECT_EQ(IMUtility::trimRightSpaceString(c.text), c.right) << c.text;
    }
}

TEST(TextHelpers, CuttingCountsUtf16Units) {
    // The length is an upper limit, so a shorter text comes back whole. Counting is neither in
    // bytes nor in characters: "北京市" cut at 2 keeps two characters of three bytes each, while the
    // emoji alone uses up 2.
    EXPECT_EQ(IMUtility::subStringLength("abcdef", 3), "abc");
    EXPECT_EQ(IMUtility::subStringLength("abc", 3), "abc");
    EXPECT_EQ(IMUtility::subStringLength("abc", 10), "abc");
    EXPECT_EQ(IMUtility::subStringLength("", 2), "");
    EXPECT_EQ(IMUtility::subStringLength("北京市", 2), "北京");
    EXPECT_EQ(IMUtility::subStringLength("😀x", 2), "😀");  // an emoji counts 2

    // The arguments are start and length. A range that runs over the end is clipped, so 4 and 10
    // on six letters give the last two; a start beyond the end gives an empty text.
    EXPECT_EQ(IMUtility::subStringWithRangeRange("abcdef", 4, 10), "ef");
    EXPECT_EQ(IMUtility::subStringWithRangeRange("abcdef", 7, 1), "");
    EXPECT_EQ(IMUtility::subStringWithRangeRange("abcdef", 1, 2), "bc");
    EXPECT_EQ(IMUtility::subStringWithRangeRange("", 0, 2), "");

    // Reversal keeps the two UTF-16 units of an emoji in order; swapping them would leave an
    // invalid pair.
    EXPECT_EQ(IMUtility::reverseString("abc北"), "北cba");
    EXPECT_EQ(IMUtility::reverseString("a😀"), "😀a");
    // Measures width and parses nothing: each ASCII character counts 1 and each Chinese one 2, so
    // "ab1" is 3 and "北京" is 4.
    EXPECT_EQ(IMUtility::convertToInt("ab1"), 3);
    EXPECT_EQ(IMUtility::convertToInt("北京"), 4);
    EXPECT_EQ(IMUtility::convertToInt(""), 0);
}

TEST(TextHelpers, ValuesFromReplies) {
    EXPECT_EQ(IMUtility::convertToString(5), "5");
    EXPECT_EQ(IMUtility::convertToString(nullptr), "");
    EXPECT_EQ(IMUtility::convertToString("x"), "x");
    EXPECT_EQ(IMUtility::convertToString(2.5), "2.5");
    EXPECT_FALSE(IMUtility::convertToBool(nullptr));
    EXPECT_TRUE(IMUtility::convertToBool("1"));
    EXPECT_TRUE(IMUtility::convertToBool(true));
    EXPECT_FALSE(IMUtility::convertToBool(0));
    EXPECT_TRUE(IMUtility::convertToNumber(nullptr).is_null());
    EXPECT_EQ(IMUtility::convertToNumber(3), 3);
    // The default replaces a null, while a real number passes through unchanged.
    EXPECT_EQ(IMUtility::convertToNumberDefaultValue(nullptr, 9), 9);
    EXPECT_EQ(IMUtility::convertToNumberDefaultValue(3, 9), 3);
}

TEST(TextHelpers, Numbers) {
    // The result is a signed 32-bit value, so "ffffffff" reads as -1 and "100000000", which is
    // 2^32, keeps only its low 32 bits and gives 0. A letter past F neither stops the reading nor
    // yields 0, as "1G" shows.
    const std::pair<const char*, int32_t> hex[] = {{"ff", 255}, {"FF", 255}, {"1G", 64}, {"", 0},
                                                   {"7fffffff", INT32_MAX}, {"ffffffff", -1}, {"100000000", 0}};
    for (const auto& [text, value] : hex)
        EXPECT_EQ(IMUtility::getIntegerFromString(text), value) << text;

    // The whole text must be a number, apart from spaces around it. Each pure integer in the table
    // is also a pure float, but a point or an exponent rules out the integer. A bare sign or an
    // exponent without digits is neither.
    const struct {
        const char* text;
        bool pureInt;
        bool pureFloat;
    } pure[] = {
        {"12", true, true},    {" 12 ", true, true},  {"-12", true, true}, {"+3", true, true},
        {"12a", false, false}, {"", false, false},    {"1.5", false, true}, {"-1.5e3", false, true},
        {".5", false, true},   {"5.", false, true},   {"1e", false, false}, {"-", false, false},
        {"1 2", false, false},
    };
    for (const auto& c : pure) {
        EXPECT_EQ(IMUtility::isPureInt(c.text), c.pureInt) << c.text;
        EXPECT_EQ(IMUtility::isPureFloat(c.text), c.pureFloat) << c.text;
    }

    EXPECT_EQ(IMUtility::stringToNumber("12"), 12);
    EXPECT_EQ(IMUtility::stringToNumber("-2.5"), -2.5);
    EXPECT_TRUE(IMUtility::stringToNumber("12a").is_null());
    // On failure this one hands back the text itself, where stringToNumber above gives null.
    EXPECT_EQ(IMUtility::parseStringToNumber("7"), 7);
    EXPECT_EQ(IMUtility::parseStringToNumber("7.25"), 7.25);
    EXPECT_EQ(IMUtility::parseStringToNumber("7x"), "7x");

    EXPECT_EQ(IMUtility::numberToString(12), "12");
    // A tie goes to the even neighbour, so 2.5 falls to 2 while 3.5 rises to 4. With two fraction
    // digits the same rule turns 2.345 into 2.34.
    EXPECT_EQ(IMUtility::numberToString(2.5), "2");  // half-even
    EXPECT_EQ(IMUtility::numberToString(3.5), "4");
    EXPECT_EQ(IMUtility::numberToStringFractionDigits(0.5, 2), "0.50");
    EXPECT_EQ(IMUtility::numberToStringFractionDigits(12, 1), "12.0");
    EXPECT_EQ(IMUtility::numberToStringFractionDigits(2.345, 2), "2.34");
}

TEST(TextHelpers, ChangeFloatCutsOrPads) {
    // Works on the text: digits after the point are cut or filled up with zeros to the wanted
    // count. A point in first place is not taken as a decimal point, so ".5" is treated like a
    // whole number and gets ".00" appended.
    const std::pair<const char*, const char*> cases[] = {
        {"1.5", "1.50"}, {"1.2345", "1.23"}, {"12345", "12345.00"}, {"7", "7.00"},
        {"1.25", "1.25"}, {".5", ".5.00"}, {"3.", "3.00"},
    };
    for (const auto& [text, expected] : cases)
        EXPECT_EQ(IMUtility::changeFloatZeroLength(text, 2), expected) << text;
    // The cut falls after the point, so asking for no digits still leaves the point.
    EXPECT_EQ(IMUtility::changeFloatZeroLength("1.5", 0), "1.");
    EXPECT_EQ(IMUtility::changeFloatZeroLength("7", 4), "7.00");  // no point: always two zeros
}

TEST(TextHelpers, FileSizeTextsAroundTheBoundaries) {
    // Each unit starts at exactly 1024 of the one before. Values are cut and never rounded up:
    // 1048575 / 1024 is 1023.999, shown as "1023 K", and 2147483647 bytes are just under 2 G,
    // shown as "1.9 G". K has no decimal; M and G have one.
    const std::pair<uint64_t, const char*> cases[] = {
        {0, "0 Bytes"},
        {1023, "1023 Bytes"},
        {1024, "1 K"},
        {1048575, "1023 K"},
        {1048576, "1.0 M"},
        {1572864, "1.5 M"},
        {2097151, "1.9 M"},  // just under 2 MB: the decimal stays a single digit
        {2097152, "2.0 M"},
        {1073741823, "1023.9 M"},
        {1073741824, "1.0 G"},
        {1610612736, "1.5 G"},
        {2147483647, "1.9 G"},
        {5ull * 1073741824 + 1073741823, "5.9 G"},
    };
    for (const auto& [size, text] : cases)
        EXPECT_EQ(IMUtility::stringForAllFileSize(size), text) << size;
}

TEST(TextHelpers, PhoneAndEmailChecks) {
    // Accepts eleven digits starting with 1; the rows break the first digit, the length and the
    // digit rule in turn.
    const std::pair<const char*, bool> mobile[] = {
        {"13812345678", true}, {"23812345678", false}, {"1381234567", false}, {"138123456789", false},
        {"", false},           {"1381234567a", false},
    };
    for (const auto& [text, ok] : mobile)
        EXPECT_EQ(IMUtility::validateMobile(text), ok) << text;

    // Covers landlines, mobile numbers and service numbers, with an optional extension for some.
    // "16812345678" has the length of a mobile number but a second digit that is refused, and
    // "9501312345" is one digit short of the accepted 950 number above it.
    const std::pair<const char*, bool> phone[] = {
        {"010-62345678", true},     // area code, hyphen, 8 digits
        {"0755-2345678-123", true}, // with an extension
        {"62345678", true},
        {"010-12345678", false},    // local number must start with 2-9
        {"13812345678", true},
        {"86113812345678", true},   // any three digits before a mobile number
        {"16812345678", false},
        {"4001234567", true},
        {"8001234567-12", true},
        {"800123456-12", false},
        {"95013123456", true},
        {"9501312345", false},
        {"", false},
    };
    for (const auto& [text, ok] : phone)
        EXPECT_EQ(IMUtility::validateTesselMobile(text), ok) << text;

    // The last part of the domain passes with two to four letters: "cn", "com" and "info" do, "c"
    // and "museum" do not.
    const std::pair<const char*, bool> email[] = {
        {"name@example.com", true}, {"a.b+c@mail.example.cn", true}, {"name@example.c", false},
        {"name@example.info", true}, {"name@example.museum", false}, {"name.example.com", false},
        {"", false},
    };
    for (const auto& [text, ok] : email)
        EXPECT_EQ(IMUtility::validateEmail(text), ok) << text;
}
