#include "UiTest.h"

#include "ui/TextLayout.h"
#include "ui/TextParagraphs.h"

#include <string>
#include <vector>

using namespace ui;

using TextParagraphsTest = UiTest;

namespace {

TextLayoutOptions options(double width, TextAlignment alignment = TextAlignment::Left) {
    TextLayoutOptions o;
    o.font = Font::systemFont(15);
    o.maxWidth = width;
    o.alignment = alignment;
    return o;
}

// The lines, their frames and the height match one layout of the whole text.
void expectLikeOneLayout(const TextParagraphs& paragraphs, const std::string& text) {
    TextLayoutOptions o = paragraphs.options();
    o.keepsEmptyLine = false;
    TextLayout whole(text, o);
    std::vector<std::string> texts = whole.lineTexts();
    std::vector<Rect> frames = whole.lineFrames();
    ASSERT_EQ(paragraphs.lineCount(), int(texts.size()));
    EXPECT_EQ(paragraphs.height(), whole.size().height);
    std::vector<TextParagraphs::Line> lines = paragraphs.linesWithin(0, kUnbounded);
    ASSERT_EQ(lines.size(), texts.size());
    for (size_t i = 0; i < lines.size(); ++i) {
        EXPECT_EQ(lines[i].text, texts[i]) << "line " << i;
        EXPECT_EQ(lines[i].frame, frames[i]) << "line " << i;
        EXPECT_EQ(lines[i].index, int(i));
    }
    if (text.empty()) EXPECT_FALSE(paragraphs.lastLineFrame());
    else EXPECT_EQ(paragraphs.lastLineFrame(), frames.back());
}

size_t layoutsSince(const TextLayout::Made& before) { return TextLayout::made().layouts - before.layouts; }

}  // namespace

// Edits anywhere (breaks added and taken away, CR LF, the text emptied) leave the lines where
// one layout of the new text puts them, and lay out again only the paragraphs they touched.
TEST_F(TextParagraphsTest, EditsLayOutOnlyTheParagraphsTheyTouch) {
    struct Edit {
        const char* name;
        std::string text;
        size_t layouts;  // paragraph layouts the edit makes
    };
    const std::string a = "第一段：负责门店的日常招聘工作，安排面试并跟进入职手续。", b = "second paragraph, two words",
                      c = "第三段";
    const std::vector<Edit> edits = {
        {"first text", a + "\n" + b + "\n" + c, 3},
        {"the same text", a + "\n" + b + "\n" + c, 0},
        {"typed at the end", a + "\n" + b + "\n" + c + "字", 1},
        {"typed in the middle", a + "\n" + b + "x\n" + c + "字", 1},
        {"a break typed at the end", a + "\n" + b + "x\n" + c + "字\n", 2},
        {"a break typed in the middle", a + "\n" + b + "\nx\n" + c + "字\n", 2},
        {"a break taken away", a + "\n" + b + "x\n" + c + "字\n", 1},
        {"two paragraphs joined by deleting across", a + c + "字\n", 1},
        {"a paragraph split in three", a + "\n\n" + c + "字\n", 3},
        {"CR LF", a + "\r\n\r\n" + c + "\r\n", 3},
        {"the first character gone", a.substr(3) + "\r\n\r\n" + c + "\r\n", 1},
        {"a line break alone", "\n", 1},
        {"emptied", "", 0},
        {"filled again", b, 1},
    };
    TextParagraphs paragraphs;
    paragraphs.setOptions(options(200));
    for (const Edit& e : edits) {
        SCOPED_TRACE(e.name);
        const TextLayout::Made before = TextLayout::made();
        paragraphs.setText(e.text);
        expectLikeOneLayout(paragraphs, e.text);
        EXPECT_EQ(layoutsSince(before), e.layouts + 1);  // and the whole text, laid out to compare
        // Asked again, nothing is laid out.
        const TextLayout::Made again = TextLayout::made();
        paragraphs.height();
        paragraphs.lastLineFrame();
        EXPECT_EQ(layoutsSince(again), 0u);
    }
}

// Another width, font or alignment lays every paragraph out again; the same ones do not.
TEST_F(TextParagraphsTest, OptionsThatChangeTheLinesLayEveryParagraphOutAgain) {
    const std::string text = "负责门店的日常招聘工作，安排面试并跟进入职手续。\nsecond\n\nfourth paragraph";
    TextParagraphs paragraphs;
    paragraphs.setOptions(options(200));
    paragraphs.setText(text);
    paragraphs.height();
    struct Change {
        const char* name;
        TextLayoutOptions options;
        size_t layouts;
    };
    TextLayoutOptions bigger = options(200);
    bigger.font = Font::systemFont(20);
    for (const Change& c : {Change{"the same", options(200), 0}, Change{"narrower", options(90), 4},
                            Change{"centred", options(90, TextAlignment::Center), 4}, Change{"a bigger font", bigger, 4}}) {
        SCOPED_TRACE(c.name);
        const TextLayout::Made before = TextLayout::made();
        paragraphs.setOptions(c.options);
        paragraphs.height();
        EXPECT_EQ(layoutsSince(before), c.layouts);
        expectLikeOneLayout(paragraphs, text);
    }
}

// Only the lines wholly within the band are given, numbered as in the whole text.
TEST_F(TextParagraphsTest, LinesWithinABandAreTheWholeTextsLinesThere) {
    std::string text;
    for (int i = 1; i <= 50; ++i) text += "第" + std::to_string(i) + "行\n";
    TextParagraphs paragraphs;
    paragraphs.setOptions(options(200));
    paragraphs.setText(text);
    TextLayout whole(text, paragraphs.options());
    std::vector<Rect> frames = whole.lineFrames();
    const double top = frames[10].y(), bottom = frames[19].maxY();
    std::vector<TextParagraphs::Line> lines = paragraphs.linesWithin(top + 1, bottom);
    ASSERT_EQ(lines.size(), 9u);
    EXPECT_EQ(lines.front().index, 11);
    EXPECT_EQ(lines.front().text, "第12行");
    EXPECT_EQ(lines.back().text, "第20行");
    EXPECT_EQ(lines.back().frame, frames[19]);
}

// An edit given as the bytes it replaces (as an editor gives it) splits and lays out only the
// paragraphs holding them, and every line after it moves to where one layout puts it.
TEST_F(TextParagraphsTest, AnEditGivenByItsBytesLaysOutOnlyTheParagraphsHoldingThem) {
    struct Edit {
        const char* name;
        const char* after;    // the edit starts after this text; at the end when null
        const char* through;  // and replaces up to the end of this one; nothing when null, all when "*"
        std::string replacement;
        size_t layouts;
    };
    const std::vector<Edit> edits = {
        {"typed at the end", nullptr, nullptr, "字", 1},
        {"a break typed at the end", nullptr, nullptr, "\n", 2},
        {"typed at a paragraph's start", "。\n", nullptr, "the ", 1},
        {"a line that wraps typed into the first", "第一段", nullptr, "很长的一句话，让这一段多出一行来，再多一行。", 1},
        {"the empty paragraph filled", "second paragraph\n", nullptr, "third", 1},
        {"a break taken away", "third", "\n", "", 1},
        {"two paragraphs replaced by three", "", "the second paragraph", "a\nb\nc", 3},
        {"everything", "", "*", "新的\r\n文本", 2},
        {"emptied", "", "*", "", 0},
        {"filled again", "", nullptr, "again\n", 2},
    };
    std::string text = "第一段：负责门店的日常招聘工作。\nsecond paragraph\n\n第四段\nfifth";
    TextParagraphs paragraphs;
    paragraphs.setOptions(options(200));
    paragraphs.setText(text);
    for (const Edit& e : edits) {
        SCOPED_TRACE(e.name);
        const size_t from = e.after ? text.find(e.after) + std::string(e.after).size() : text.size();
        ASSERT_LE(from, text.size());
        const size_t to = !e.through                      ? from
                          : std::string(e.through) == "*" ? text.size()
                                                          : text.find(e.through, from) + std::string(e.through).size();
        ASSERT_LE(to, text.size());
        paragraphs.height();
        const TextLayout::Made before = TextLayout::made();
        paragraphs.replace(from, to - from, e.replacement);
        text.replace(from, to - from, e.replacement);
        EXPECT_EQ(paragraphs.text(), text);
        expectLikeOneLayout(paragraphs, text);
        EXPECT_EQ(layoutsSince(before), e.layouts + 1);  // and the whole text, laid out to compare
    }
}
