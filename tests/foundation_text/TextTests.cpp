/*
 * Checks the UTF-8 text helpers, printf-style formatting and the regular expression wrapper.
 * Strings are stored as UTF-8, but lengths, substring ranges and match locations count UTF-16
 * units, so many cases use characters whose byte, unit and code point counts differ. Malformed
 * UTF-8 is replaced with U+FFFD and does not fail a call. Invalid patterns and searches that run
 * out of time are reported as no match.
 */
#include <gtest/gtest.h>

#include "foundation/Regex.h"
#include "foundation/Text.h"
#include "foundation/TextFormat.h"

namespace {

const std::string kGrin = "\xF0\x9F\x98\x80";                                        // U+1F600
const std::string kFamily = "\xF0\x9F\x91\xA8\xE2\x80\x8D\xF0\x9F\x91\xA9\xE2\x80\x8D\xF0\x9F\x91\xA7";  // man ZWJ woman ZWJ girl
const std::string kReplacement = "\xEF\xBF\xBD";

TEST(TextTest, Utf16Lengths) {
  struct Case {
    std::string text;
    size_t utf16;
    size_t codePoints;
  };
  // A character above U+FFFF takes two units, so "a", the emoji and 中 make 1 + 2 + 1 = 4 units but
  // 3 code points. The family is three such characters and two joiners of one unit: 8 units, 5
  // code points.
  const Case cases[] = {
      {"", 0, 0},
      {"abc", 3, 3},
      {"招聘", 2, 2},
      {kGrin, 2, 1},
      {"a" + kGrin + "中", 4, 3},
      {kFamily, 8, 5},
      {"\xC3\xA9", 1, 1},         // é
      {"\xFF" "a", 2, 2},         // a bad byte counts as one U+FFFD
      {"\xE4\xB8", 1, 1},         // a cut-off sequence too
  };
  for (const auto& c : cases) {
    EXPECT_EQ(fd::utf16Length(c.text), c.utf16) << c.text;
    EXPECT_EQ(fd::codePointCount(c.text), c.codePoints) << c.text;
    EXPECT_EQ(fd::toUtf16(c.text).size(), c.utf16) << c.text;
  }
}

TEST(TextTest, Utf16SubstringsAndIndexes) {
  struct Case {
    std::string text;
    size_t location;
    size_t length;
    std::string expected;
  };
  const std::string s = "中文" + kGrin + "ab";  // units: 中 文 D83D DE00 a b
  // A range that cuts the surrogate pair turns the lone half into U+FFFD: units 0 to 2 of s are 中,
  // 文 and the first half of the emoji. A length past the end is shortened, and a start at or past
  // the end gives empty text.
  const Case cases[] = {
      {s, 0, 2, "中文"},
      {s, 1, 3, "文" + kGrin},
      {s, 2, 2, kGrin},
      {s, 3, 2, kReplacement + "a"},  // starts inside the emoji
      {s, 0, 3, "中文" + kReplacement},
      {s, 4, 100, "ab"},
      {s, 6, 1, ""},
      {s, 60, 1, ""},
      {"", 0, 1, ""},
      {"abcdef", 4, 10, "ef"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(fd::utf16Substring(c.text, c.location, c.length), c.expected) << c.location << "," << c.length;
  }
  EXPECT_EQ(fd::utf16Substring(s, 2), kGrin + "ab");
  EXPECT_EQ(fd::utf16At(s, 2), u'\xD83D');
  EXPECT_EQ(fd::utf16At(s, 5), u'b');
  // s has 6 units, so index 6 is one past the last and gives 0.
  EXPECT_EQ(fd::utf16At(s, 6), u'\0');
  EXPECT_EQ(fd::fromUtf16(fd::toUtf16(s)), s);
  EXPECT_EQ(fd::fromCodePoints(fd::toCodePoints(s)), s);
  EXPECT_FALSE(fd::isValidUtf8("a\xC0\xAF"));  // overlong '/'
  // Both bytes of the overlong form are invalid on their own, so each becomes a U+FFFD. The
  // literal is split because b is a hex digit and would otherwise be read as part of the escape.
  EXPECT_EQ(fd::sanitizeUtf8("a\xC0\xAF" "b"), "a" + kReplacement + kReplacement + "b");
  EXPECT_TRUE(fd::isValidUtf8(s));
}

TEST(TextTest, Trimming) {
  struct Case {
    std::string text;
    std::string whitespace;
    std::string whitespaceAndNewlines;
  };
  const std::string ideographicSpace = "\xE3\x80\x80";
  // trimWhitespace() stops at a line break, so " \t\r\n " keeps its "\r\n", while the second
  // function removes that too. Both treat the ideographic and the no-break space as whitespace.
  const Case cases[] = {
      {"  a b \t", "a b", "a b"},
      {"\n a \n", "\n a \n", "a"},
      {" \t\r\n ", "\r\n", ""},
      {ideographicSpace + "职位" + ideographicSpace, "职位", "职位"},
      {"\xC2\xA0x\xC2\xA0", "x", "x"},  // no-break space
      {"", "", ""},
      {"x", "x", "x"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(fd::trimWhitespace(c.text), c.whitespace) << c.text;
    EXPECT_EQ(fd::trimWhitespaceAndNewlines(c.text), c.whitespaceAndNewlines) << c.text;
  }
  EXPECT_EQ(fd::trimCharacters("  a b  ", " "), "a b");
  EXPECT_EQ(fd::trimCharacters("--", "-"), "");
}

TEST(TextTest, CaseInsensitiveComparison) {
  EXPECT_TRUE(fd::containsCaseInsensitive("xxabcxx", "ABC"));
  EXPECT_TRUE(fd::containsCaseInsensitive("店长招聘", "招聘"));
  // An empty search text counts as not found, unlike std::string::find, which would report
  // position 0.
  EXPECT_FALSE(fd::containsCaseInsensitive("xxabcxx", ""));
  EXPECT_FALSE(fd::containsCaseInsensitive("", "a"));
  EXPECT_FALSE(fd::containsCaseInsensitive("abd", "abc"));
  // ß folds to ss, so texts of different length can be equal; comparing character by character
  // would fail here.
  EXPECT_TRUE(fd::equalsCaseInsensitive("Straße", "STRASSE"));
  EXPECT_TRUE(fd::equalsCaseInsensitive("ÉCOLE", "école"));
  EXPECT_LT(fd::compareCaseInsensitive("apple", "Banana"), 0);
  EXPECT_GT(fd::compareCaseInsensitive("b", "A"), 0);
  EXPECT_EQ(fd::toUpper("get"), "GET");
  EXPECT_EQ(fd::toUpper("pOsT"), "POST");
  EXPECT_EQ(fd::toLower("ÀB中"), "àb中");
  EXPECT_TRUE(fd::startsWith("tjob://x", "tjob:"));
  EXPECT_TRUE(fd::endsWith("a.png", ".png"));
  EXPECT_FALSE(fd::endsWith("png", "a.png"));
}

TEST(TextFormatTest, PrintfStyle) {
  EXPECT_EQ(fd::format("%d %s %.2f", 5, "中文", 2.5), "5 中文 2.50");
  EXPECT_EQ(fd::format("%lld.%lld M", 1LL, 5LL), "1.5 M");
  EXPECT_EQ(fd::stringWithFormat("%ld分钟前", 5L), "5分钟前");
  EXPECT_EQ(fd::format("%02X", 0x0a), "0A");
  EXPECT_EQ(fd::format("100%%"), "100%");
  // The result is 1002 characters long and must come back whole, so output may not be cut to a
  // small fixed buffer.
  std::string longText(1000, 'x');
  EXPECT_EQ(fd::format("[%s]", longText.c_str()), "[" + longText + "]");
  EXPECT_EQ(fd::format("%s", ""), "");
}

TEST(RegexTest, WholeTextMatches) {
  struct Case {
    const char* pattern;
    std::string text;
    bool matches;
  };
  // Four alternatives: a landline with optional area code and extension, an 11-digit number
  // starting with 13, 14, 15, 17 or 18, a 400 or 800 number, and one starting with 95013.
  // "4001234567-123" fits the third as 400, seven digits and an extension.
  const char* tesselMobile =
      "(^(0\\d{2,3})?-?([2-9]\\d{6,7})(-\\d{1,5})?$)|(^(((\\d{3}))|(\\d{0}))?(13|14|15|17|18)\\d{9}$)|"
      "(^(400|800)\\d{7}(-\\d{1,6})?$)|(^(95013)\\d{6,8}$)";
  // The last label must have two to four letters, so ".c" is refused and ".info" accepted.
  const char* email = "[A-Z0-9a-z._%+-]+@[A-Za-z0-9.-]+\\.[A-Za-z]{2,4}";
  const Case cases[] = {
      {"^[\\u4e00-\\u9fa5]+$", "招聘店长", true},
      {"^[\\u4e00-\\u9fa5]+$", "招聘a", false},
      {"[\\u4e00-\\u9fa5]{2,5}", "张三", true},
      {"[\\u4e00-\\u9fa5]{2,5}", "张", false},
      {"\\p{Han}+", "中文", true},
      {"^1\\d{10}$", "13812345678", true},
      {"^1\\d{10}$", "23812345678", false},
      {"^1\\d{10}$", "1381234567", false},
      {tesselMobile, "010-62345678", true},
      {tesselMobile, "010-12345678", false},  // the number proper starts with 2-9
      {tesselMobile, "13812345678", true},
      {tesselMobile, "4001234567-123", true},
      {tesselMobile, "12345", false},
      {email, "user@example.com", true},
      {email, "user@example.c", false},
      {email, "user@example.info", true},
      {"\\d+", "12a", false},           // the whole text must match
      {"\\d+", "12", true},
      {"a.c", "a\nc", false},
      {"", "", true},
      {"([a-", "([a-", false},          // invalid pattern: no match, no crash
      {"(?<", "x", false},
      {"[\\u4e00-\\u9fa5", "中", false},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(fd::regexMatches(c.pattern, c.text), c.matches) << c.pattern << " / " << c.text;
  }
  EXPECT_FALSE(fd::Regex::compile("([a-"));
}

TEST(RegexTest, FindingAndReplacing) {
  auto re = fd::Regex::compile("(\\d+)(px)?");
  ASSERT_TRUE(re);
  const std::string text = "\xF0\x9F\x98\x80宽12px高7";
  auto first = re->firstMatch(text);
  ASSERT_TRUE(first);
  // The byte offset would be 7, four for the emoji and three for 宽.
  EXPECT_EQ(first->location, 3u);  // UTF-16 units: emoji 2, 宽 1
  EXPECT_EQ(first->length, 4u);
  EXPECT_EQ(first->text, "12px");
  ASSERT_EQ(first->groups.size(), 2u);
  EXPECT_EQ(first->groups[0], "12");
  EXPECT_EQ(first->groups[1], "px");
  auto all = re->allMatches(text);
  ASSERT_EQ(all.size(), 2u);
  EXPECT_EQ(all[1].text, "7");
  // A group that took no part in the match is nullopt, which differs from a group that matched
  // empty text.
  EXPECT_EQ(all[1].groups[1], std::nullopt);
  EXPECT_TRUE(re->containsMatch("a1"));
  EXPECT_FALSE(re->containsMatch("abc"));
  // $1 is the first group, the digits alone, so "px" disappears from the result.
  EXPECT_EQ(re->replaceAll(text, "<$1>"), "\xF0\x9F\x98\x80宽<12>高<7>");
  auto ci = fd::Regex::compile("abc", fd::Regex::CaseInsensitive);
  EXPECT_TRUE(ci->matchesWhole("ABC"));
}

TEST(RegexTest, RunawayBacktrackingStopsAsNoMatch) {
  // (a+)+ can divide 64 letters in about 2^63 ways, and the final "!" makes each of them fail, so
  // the search would not end in practice without a limit.
  auto re = fd::Regex::compile("(a+)+$");
  ASSERT_TRUE(re);
  EXPECT_EQ(re->timeLimit(), fd::Regex::kDefaultTimeLimit);
  re->setTimeLimit(1);
  const std::string evil = std::string(64, 'a') + "!";
  EXPECT_FALSE(re->matchesWhole(evil));
  EXPECT_FALSE(re->containsMatch(evil));
  EXPECT_TRUE(re->allMatches(evil).empty());
  // Replacement that runs out of time returns the input unchanged. These results look the same as
  // an ordinary non-match, so a caller cannot tell the two apart from them.
  EXPECT_EQ(re->replaceAll(evil, "x"), evil);
  EXPECT_TRUE(re->matchesWhole("aaaa"));  // ordinary input is unaffected
}

}  // namespace
