#include "UiTest.h"

#include "ui/Label.h"
#include "ui/TextLayout.h"

#include <cairo.h>

#include <functional>
#include <vector>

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

// Sizes are remembered per text, font, bounds, break mode and line count: a text measured once
// measures again by everything it was given.
TEST_F(TextTest, AMeasuredTextMeasuresAgainByEverythingGiven) {
    const std::string text = "你好世界你好世界你好";
    Font f = Font::systemFont(16);
    const Size wide = measureText(text, f);
    EXPECT_EQ(measureText(text, f), wide);
    EXPECT_GT(measureText(text, f, {64, kUnbounded}).height, wide.height);
    EXPECT_LT(measureText(text, f, {64, kUnbounded}, LineBreakMode::WordWrap, 1).height,
              measureText(text, f, {64, kUnbounded}).height);
    EXPECT_LT(measureText(text, f, {64, kUnbounded}, LineBreakMode::TruncatingTail, 1).width, wide.width);
    EXPECT_GT(measureText(text, Font::systemFont(20)).width, wide.width);
    EXPECT_GT(measureText("abcd", Font::boldSystemFont(16)).width, measureText("abcd", f).width);
    EXPECT_LT(measureText(text.substr(0, 6), f).width, wide.width);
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

// A box sized for lines a little tighter than this face's still shows every line its limit allows:
// the last one may reach past the height by the face's space beyond its point size, never by more.
TEST_F(TextTest, ALabelDrawsALastLineThatFitsItsLimitButOverflowsALittle) {
    struct Case {
        const char* text;
        double size, width, height;
        int lines;
        LineBreakMode mode;
        std::vector<std::string> drawn;
    };
    const Case cases[] = {
        // A code countdown in place of its button.
        {"180秒以后\n重新获取", 14, 80, 40, 2, LineBreakMode::TruncatingTail, {"180秒以后", "重新获取"}},
        // An alert's wrapped message and note.
        {"您好，现在直销城市VIP用户有推广余额充值返优惠活动", 12, 250, 30, 2, LineBreakMode::WordWrap,
         {"您好，现在直销城市VIP用户有推广余额充值返", "优惠活动"}},
        {"赠送优惠将在您完成充值后加入您的账号，请耐心等候！", 12, 250, 32, 2, LineBreakMode::TruncatingTail,
         {"赠送优惠将在您完成充值后加入您的账号，请", "耐心等候！"}},
        // Half a line short: the second line is not drawn.
        {"180秒以后\n重新获取", 14, 80, 30, 2, LineBreakMode::TruncatingTail, {"180秒以后"}},
        {"一\n二\n三", 14, 80, 40, 0, LineBreakMode::WordWrap, {"一", "二"}},
    };
    for (const Case& c : cases) {
        auto label = make<Label>(Rect(0, 0, c.width, c.height));
        label->setFont(Font::systemFont(c.size));
        label->setNumberOfLines(c.lines);
        label->setLineBreakMode(c.mode);
        label->setText(c.text);
        const Label::Lines lines = label->lines();
        EXPECT_EQ(lines.drawn, c.drawn) << c.text << " in " << c.height;
        const bool dropsAllowed = c.lines == 0 || lines.wrapped <= c.lines;
        EXPECT_EQ(label->dropsLinesThatFit(), dropsAllowed && lines.drawn.size() < size_t(lines.wrapped)) << c.text;
    }
    // Measuring within a height keeps to the height.
    const Font f = Font::systemFont(14);
    EXPECT_NEAR(measureText("180秒以后\n重新获取", f, {80, 40}).height, f.lineHeight(), 0.5);
}

// A label given the text, font and width it has keeps the layout it made: it neither measures
// nor lays its text out again; anything that changes them does.
TEST_F(TextTest, ALabelGivenWhatItShowsKeepsItsLayout) {
    auto label = make<Label>(Rect(0, 0, 200, 40));
    label->setNumberOfLines(0);
    label->setFont(Font::systemFont(15));
    label->setText("招聘信息");
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 400, 80);
    cairo_t* cr = cairo_create(surface);
    auto layouts = [] { return TextLayout::made().layouts; };

    label->drawContent(cr);
    const Size fit = label->sizeThatFits({200, 0});
    const size_t made = layouts();
    label->setText("招聘信息");
    label->setFont(Font::systemFont(15));
    label->drawContent(cr);
    EXPECT_EQ(label->sizeThatFits({200, 0}), fit);
    // What it shows is read from the layout it draws.
    EXPECT_EQ(label->lines().drawn, std::vector<std::string>{"招聘信息"});
    EXPECT_FALSE(label->isTruncated());
    EXPECT_FALSE(label->dropsLinesThatFit());
    EXPECT_EQ(layouts(), made);

    struct Change {
        const char* what;
        std::function<void()> apply;
    };
    const std::vector<Change> changes = {
        {"text", [&] { label->setText("招聘信息和面试安排"); }},
        {"font", [&] { label->setFont(Font::systemFont(30)); }},
        {"line count", [&] { label->setNumberOfLines(1); }},
        {"styled text", [&] { label->setAttributedText(AttributedString("招聘")); }},
        {"plain text of the same string", [&] { label->setText("招聘"); }},
    };
    label->sizeThatFits({40, 0});
    for (const auto& change : changes) {
        label->lines();
        const size_t was = layouts();
        change.apply();
        const Size now = label->sizeThatFits({40, 0});
        EXPECT_GT(layouts(), was) << change.what;
        auto fresh = make<Label>(label->frame());
        fresh->setFont(label->font());
        fresh->setNumberOfLines(label->numberOfLines());
        if (label->attributedText()) fresh->setAttributedText(label->attributedText());
        else fresh->setText(label->text());
        EXPECT_EQ(now, fresh->sizeThatFits({40, 0})) << change.what;
        EXPECT_EQ(label->lines().drawn, fresh->lines().drawn) << change.what;
        EXPECT_EQ(label->lines().wrapped, fresh->lines().wrapped) << change.what;
    }
    // The same styled text again keeps it too.
    const size_t was = layouts();
    label->setAttributedText(AttributedString("招聘"));
    label->setAttributedText(AttributedString("招聘"));
    label->sizeThatFits({40, 0});
    EXPECT_EQ(layouts(), was + 1);
    cairo_destroy(cr);
    cairo_surface_destroy(surface);
}

TEST_F(TextTest, FontsGivenBackAtTheEndAreKeptWhileALayoutHoldsThemAndMadeAnewForALaterText) {
    TextLayoutOptions options;
    options.font = Font::systemFont(16);
    const Size size = TextLayout("招聘 Tessel", options).size();
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 200, 40);
    cairo_t* cr = cairo_create(surface);
    {
        // A layout still held keeps the fonts: it measures and draws as before.
        TextLayout held("招聘 Tessel", options);
        TextLayout::releaseFonts();
        held.draw(cr, {0, 0}, 0, Color::black());
        EXPECT_EQ(held.size(), size);
        EXPECT_EQ(TextLayout("招聘 Tessel", options).size(), size);
    }
    cairo_destroy(cr);
    cairo_surface_destroy(surface);
    // None held: they are given back, and the next text makes them anew.
    TextLayout::releaseFonts();
    EXPECT_EQ(TextLayout("招聘 Tessel", options).size(), size);
    TextLayout::releaseFonts();
    TextLayout::releaseFonts();
    EXPECT_EQ(TextLayout("招聘 Tessel", options).size(), size);
}
