#include "UiTest.h"

#include "ui/Label.h"
#include "ui/TextLayout.h"

using namespace ui;

using TextTest = UiTest;

TEST_F(TextTest, ChineseCharactersAreOneEmWideAndLinesHaveRealHeight) {
    Size s = measureText("你好世界", Font::systemFont(16));
    EXPECT_NEAR(s.width, 64, 0.5);
    EXPECT_GT(s.height, 16);
    EXPECT_LT(s.height, 32);
    // Latin text is narrower than the same count of Chinese characters; bold is wider.
    EXPECT_LT(measureText("abcd", Font::systemFont(16)).width, 64);
    EXPECT_GT(measureText("abcd", Font::boldSystemFont(16)).width, measureText("abcd", Font::systemFont(16)).width);
    EXPECT_EQ(measureText("", Font::systemFont(16)), (Size{0, 0}));
}

TEST_F(TextTest, WrapsWithinWidthAndStopsAtHeightOrLineCount) {
    Font f = Font::systemFont(16);
    double line = measureText("你", f).height;
    Size wrapped = measureText("你好世界你好世界", f, {64, kUnbounded});
    EXPECT_NEAR(wrapped.height, 2 * line, 0.5);
    EXPECT_LE(wrapped.width, 64.01);
    EXPECT_NEAR(measureText("你好世界你好世界你好", f, {64, line * 2.5}).height, 2 * line, 0.5);
    EXPECT_NEAR(measureText("你好世界你好世界你好", f, {64, kUnbounded}, LineBreakMode::WordWrap, 1).height, line, 0.5);
}

TEST_F(TextTest, LabelFitsTruncatesAndShrinks) {
    auto label = make<Label>(Rect(0, 0, 50, 30));
    label->setFont(Font::systemFont(20));
    label->setText("招聘信息");
    Size fit = label->sizeThatFits({0, 0});
    EXPECT_EQ(fit.width, 80);  // rounded up
    EXPECT_TRUE(label->isTruncated());
    label->sizeToFit();
    EXPECT_EQ(label->frame().size.width, 80);
    EXPECT_FALSE(label->isTruncated());

    label->setFrame(Rect(0, 0, 40, 30));
    label->setAdjustsFontSizeToFitWidth(true);
    label->setMinimumScaleFactor(0.5);
    EXPECT_NEAR(label->effectiveFont().pointSize, 10, 0.01);
    label->setMinimumScaleFactor(0.75);  // cannot reach: stops at the minimum
    EXPECT_NEAR(label->effectiveFont().pointSize, 15, 0.01);

    // Several lines wrap within the given width.
    label->setNumberOfLines(0);
    Size two = label->sizeThatFits({40, 0});
    EXPECT_LE(two.width, 40);
    EXPECT_GT(two.height, fit.height);
}

TEST_F(TextTest, StyledTextKeepsRangesInUtf16Units) {
    AttributedString s("价格 100 元");
    TextAttributes red;
    red.foreground = Color::red();
    s.addAttributes(red, {3, 3});
    EXPECT_EQ(s.length(), 8u);
    EXPECT_EQ(s.attributesAt(3).foreground, Color::red());
    EXPECT_FALSE(s.attributesAt(6).foreground.has_value());
    EXPECT_EQ(s.byteOffset(3), 7u);  // two Chinese characters of 3 bytes and a space
    s.addAttributes(red, {20, 2});  // beyond the end: nothing
    EXPECT_EQ(s.runs().size(), 1u);
    AttributedString big("大");
    TextAttributes large;
    large.font = Font::systemFont(30);
    big.addAttributes(large, {0, 1});
    EXPECT_NEAR(measureText(big, Font::systemFont(10)).width, 30, 0.5);
}
