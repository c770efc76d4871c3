/*
 * Checks how small font-tag markup becomes styled text. Scanning splits the markup into runs, maps
 * from attribute names to values with the text under "content", and the attributed string carries
 * the matching colours, fonts and lines. The tests look at both ends of that path, then at the
 * builders that make a run or a string from separate parts, and at the reader for simple HTML,
 * which has rules of its own.
 */
#include "base/screen/IMAttributeString.h"

#include <gtest/gtest.h>

using ui::Color;
using MarkupRun = IMAttributeString::Run;

namespace {
std::vector<std::string> contents(const std::vector<MarkupRun>& runs) {
    std::vector<std::string> out;
    for (auto& r : runs) out.push_back(r.count("content") ? r.at("content") : "<none>");
    return out;
}
}  // namespace

// Leading spaces are dropped, but spaces next to a tag stay. A '<' ends the plain text, so "x < y
// and more" keeps "x " alone, and a closing tag with no opening one ends the reading. Inside a
// font element a <b> is plain text, and a missing </font> lets the element reach the end. A filled
// element followed at once by another tag or by the end leaves an empty run behind it, which is
// why three joined elements give six runs; an empty element gives none.
TEST(StyledTextTest, ScanningFollowsTheMarkupRules) {
    struct Case {
        const char* markup;
        std::vector<std::string> runs;
        const char* text;
    } cases[] = {
        {"  plain text", {"plain text"}, "plain text"},
        {"a <font color='#FF7700'>12</font> b", {"a ", "12", " b"}, "a 12 b"},
        {"<font color='#FF0000'>never closed", {"never closed"}, "never closed"},
        {"<font color='red'>a<b>c</font>", {"a<b>c", ""}, "a<b>c"},
        {"x < y and more", {"x "}, "x "},
        {"abc</font>def", {"abc"}, "abc"},
        {"<font color='red'></font>after", {"after"}, "after"},
        {"<font color='#999999'>已约见3位面试人，剩余</font><font color='#FF7700'>2</font><font color='#999999'>次可面试机会</font>",
         {"已约见3位面试人，剩余", "", "2", "", "次可面试机会", ""},
         "已约见3位面试人，剩余2次可面试机会"},
    };
    for (const auto& c : cases) {
        auto runs = IMAttributeString::scanAndHandleString(c.markup);
        EXPECT_EQ(contents(runs), c.runs) << c.markup;
        // Empty runs add nothing here, so the built string equals the contents of the runs joined.
        EXPECT_EQ(IMAttributeString::imAttributeStringWithString(c.markup).string(), c.text) << c.markup;
    }
}

TEST(StyledTextTest, AttributesColourSizeUnderlineAndStrike) {
    auto t = IMAttributeString::imAttributeStringWithString(
        "共<font color='#FF7700' size='15'>12</font>人<font underline='1'>u</font><font underline='2'>v</font>"
        "<font deleteline='1'>w</font>");
    // Positions count characters, not UTF-8 bytes: 共 is 0, 12 is 1 and 2, 人 is 3, and u, v, w are
    // 4, 5 and 6.
    EXPECT_EQ(t.string(), "共12人uvw");
    auto num = t.attributesAt(1);
    EXPECT_EQ(num.foreground, (Color{1, 119.0 / 255, 0, 1}));
    ASSERT_TRUE(num.font.has_value());
    EXPECT_EQ(num.font->pointSize, 15);
    EXPECT_TRUE(t.attributesAt(0).empty());
    EXPECT_TRUE(t.attributesAt(4).underline);
    // The value 1 switches the underline on, the value 2 does not.
    EXPECT_FALSE(t.attributesAt(5).underline);
    EXPECT_TRUE(t.attributesAt(6).strikethrough);
    // Text outside tags gets no attributes, so here there are no attribute runs at all.
    EXPECT_TRUE(IMAttributeString::imAttributeStringWithString("no tags at all").runs().empty());
}

TEST(StyledTextTest, ColourValuesThatDoNotReadAsColours) {
    // Double quotes stay in the value: neither a name nor a code, so no colour.
    auto quoted = IMAttributeString::imAttributeStringWithString("<font color=\"red\">a</font>");
    EXPECT_FALSE(quoted.attributesAt(0).foreground.has_value());
    auto quotedCode = IMAttributeString::scanAndHandleString("<font color=\"#FF0000\">a</font>");
    EXPECT_EQ(quotedCode.at(0).at("color"), "\"#FF0000\"");
    // A short code reads as the clear colour: the text becomes invisible.
    auto shortCode = IMAttributeString::imAttributeStringWithString("<font color='#f00'>a</font>");
    EXPECT_EQ(shortCode.attributesAt(0).foreground, Color::clear());
    EXPECT_EQ(IMAttributeString::colorFromTemplate("gray"), Color::gray());
    // An unknown name gives no value, unlike a malformed '#' code, which gives the clear colour.
    EXPECT_FALSE(IMAttributeString::colorFromTemplate("purple").has_value());
    // The face and other unknown keys stay in the run without effect.
    auto face = IMAttributeString::scanAndHandleString("<font face='Arial' color='%@'>3</font>");
    EXPECT_EQ(face.at(0).at("face"), "Arial");
}

TEST(StyledTextTest, RunBuilders) {
    auto red = IMAttributeString::imAttributeStringWithContentColorSize(std::string("急聘"), std::string("red"), std::string("18"));
    ASSERT_TRUE(red.has_value());
    EXPECT_EQ(red->attributesAt(0).foreground, Color::red());
    // Position 1 is the second character, which shows that the style covers the whole text and not
    // its start alone.
    EXPECT_EQ(red->attributesAt(1).font->pointSize, 18);
    // Without content no string is built, even though a colour is given.
    EXPECT_FALSE(IMAttributeString::imAttributeStringWithContentColorSize(std::nullopt, std::string("red"), std::nullopt));
    auto run = IMAttributeString::imSetAttributeDicWithContentColorSize(std::string("x"), std::nullopt, std::string("9"));
    // An omitted colour leaves its key out of the run, rather than storing an empty value.
    EXPECT_EQ(run, (MarkupRun{{"content", "x"}, {"size", "9"}}));
    EXPECT_FALSE(IMAttributeString::imAttributeStringWithAttributes(std::nullopt));
    EXPECT_FALSE(IMAttributeString::imAttributeStringWithAttributes(MarkupRun{{"color", "red"}}));  // no content
    auto fontOnly = IMAttributeString::imAttributeStringWithContentColorFont(std::string("y"), std::nullopt, ui::Font::systemFont(20));
    EXPECT_FALSE(fontOnly->attributesAt(0).foreground.has_value());
    EXPECT_EQ(fontOnly->attributesAt(0).font->pointSize, 20);
}

TEST(StyledTextTest, SimpleHtmlReading) {
    // Double quotes around the colour are read here, unlike in the markup above. The <br/> and the
    // closing </p> give a line break each, and &#20013; is 中, so the positions are A 0, & 2, B 4
    // and C 6.
    auto html = IMAttributeString::imAttributeStringWithHTMLstr("<p>A &amp; <b>B</b><br/><font color=\"#ff0000\">C</font>&#20013;</p>");
    ASSERT_TRUE(html.has_value());
    EXPECT_EQ(html->string(), "A & B\nC中\n");
    EXPECT_TRUE(html->attributesAt(4).font->bold);
    EXPECT_EQ(html->attributesAt(6).foreground, Color::red());
    // The bytes ff and fe cannot occur in UTF-8, so the input is refused as a whole.
    EXPECT_FALSE(IMAttributeString::imAttributeStringWithHTMLstr(std::string("\xff\xfe", 2)).has_value());
}
