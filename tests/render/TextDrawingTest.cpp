// Text views and fields draw what one layout of their whole text draws, however they keep and
// cut their layouts: each case is drawn by the view and by a stand-in that lays out the whole
// text every time, and the pictures must be the same pixel for pixel.
#include "render/Renderer.h"
#include "ui/Driver.h"
#include "ui/Path.h"
#include "ui/TextField.h"
#include "ui/TextLayout.h"
#include "ui/TextView.h"
#include "ui/Window.h"

#include <gtest/gtest.h>

#include <cairo.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <string>
#include <vector>

using ui::Color;
using ui::Rect;

namespace {

// One layout of the whole text, drawn at every frame, the caret on its last line.
class WholeTextView : public ui::TextView {
public:
    using TextView::TextView;
    // The caret is drawn here too, after the text and only while editing, and both are placed from
    // the same left and top inset. No layout outlives the call, so an earlier text or frame can't
    // affect this picture.
    void drawContent(cairo_t* cr) const override {
        ui::TextLayoutOptions o;
        o.font = font();
        // Held at 0, since insets wider than the bounds would give a negative width.
        o.maxWidth = std::max(0.0, bounds().width() - textContainerInset().left - textContainerInset().right);
        o.alignment = textAlignment();
        const ui::EdgeInsets inset = textContainerInset();
        if (!text().empty()) ui::TextLayout(text(), o).draw(cr, {inset.left, inset.top}, o.maxWidth, textColor());
        if (!isEditing()) return;
        // Empty text is measured as one space, so that there is a line to give the caret its
        // height and place.
        ui::TextLayout layout(text().empty() ? std::string(" ") : text(), o);
        std::vector<Rect> lines = layout.lineFrames();
        Rect last = lines.empty() ? Rect(0, 0, 0, font().pointSize) : lines.back();
        // With text the caret goes after the last line's right edge. With none it takes the left
        // edge, because maxX() would count the width of the space laid out above.
        double x = text().empty() ? last.x() : last.maxX();
        if (text().empty() && textAlignment() == ui::TextAlignment::Center) x = last.midX();
        // The caret is 2 points wide, so x stops 2 short of the right edge: in a width of 264, a
        // line ending at 264 gets its caret at 262.
        x = std::min(x, o.maxWidth - 2);
        Color tint = tintColor();
        cairo_set_source_rgba(cr, tint.r, tint.g, tint.b, tint.a);
        cairo_rectangle(cr, inset.left + std::max(0.0, x), inset.top + last.y(), 2, last.height());
        cairo_fill(cr);
    }
};

// Neither direction is bounded and Clip adds no ellipsis, so the text is measured without being
// wrapped or shortened to fit.
double lineWidth(const std::string& s, const ui::Font& font) {
    return ui::measureText(s, font, {ui::kUnbounded, ui::kUnbounded}, ui::LineBreakMode::Clip, 1).width;
}

// Each bullet is one character but three bytes in UTF-8. Callers pass a UTF-16 length, so a
// character stored as a surrogate pair gives two bullets.
std::string bullets(size_t n) {
    std::string s;
    for (size_t i = 0; i < n; ++i) s += "\u2022";
    return s;
}

// While a field is edited, the end of its text that fits, found by measuring the whole text and
// ever shorter ends of it.
std::string wholeVisibleText(const ui::TextField& field) {
    std::string shown = field.isSecureTextEntry() ? bullets(ui::utf16Length(field.text())) : field.text();
    // Two points are left free for the caret that follows the last character.
    const double room = field.textRect().width() - 2;
    auto width = [&](size_t from) { return lineWidth(shown.substr(from), field.font()); };
    if (shown.empty() || width(0) <= room) return shown;
    std::vector<size_t> starts;
    // Cuts are allowed only where a character starts. UTF-8 continuation bytes have the top bits
    // 10 and are skipped, so 招招, six bytes long, gives the starts 0 and 3.
    for (size_t i = 0; i < shown.size(); ++i)
        if ((static_cast<unsigned char>(shown[i]) & 0xc0) != 0x80) starts.push_back(i);
    // Bisects for the earliest start from which the rest fits. lo is a start that is too wide, as
    // the check above has shown for 0; hi is one that fits, or starts.size(), where no text is
    // left. This relies on shorter ends not being wider. With 13 starts and a fit from index 3 on,
    // (lo, hi) goes (0, 13), (0, 6), (0, 3), (1, 3), (2, 3).
    size_t lo = 0, hi = starts.size();
    while (hi - lo > 1) {
        size_t mid = (lo + hi) / 2;
        if (width(starts[mid]) <= room) hi = mid;
        else lo = mid;
    }
    // hi is still starts.size() when not even the last character fits. That character is then
    // returned all the same, so the result isn't empty.
    return shown.substr(starts[std::min(hi, starts.size() - 1)]);
}

// The whole text laid out at every frame.
class WholeTextField : public ui::TextField {
public:
    using TextField::TextField;
    // Three choices are made in turn: what to show (placeholder, bullets or text), which part of
    // it (the end while editing, the start with an ellipsis at rest), and where the caret goes.
    // The caret is placed from the same layout that draws the text.
    void drawContent(cairo_t* cr) const override {
        Rect b = bounds();
        if (borderStyle() == ui::TextBorderStyle::RoundedRect) {
            // A stroke lies half on each side of its path, so the half-point inset keeps the
            // 1-point border inside the bounds.
            ui::Path::roundedRect(b.insetBy(0.5, 0.5), 5).apply(cr);
            cairo_set_source_rgba(cr, 0.8, 0.8, 0.8, 1);
            cairo_set_line_width(cr, 1);
            cairo_stroke(cr);
        }
        bool showPlaceholder = text().empty();
        std::string shown = showPlaceholder ? placeholder() : isSecureTextEntry() ? bullets(ui::utf16Length(text())) : text();
        Rect r = textRect();
        if (isEditing() && !showPlaceholder) shown = wholeVisibleText(*this);
        ui::TextLayoutOptions o;
        o.font = font();
        o.maxWidth = r.width();
        o.numberOfLines = 1;
        o.lineBreakMode = isEditing() ? ui::LineBreakMode::Clip : ui::LineBreakMode::TruncatingTail;
        o.alignment = textAlignment();
        ui::TextLayout layout(shown.empty() ? std::string(" ") : shown, o);
        // Centres the line by its laid-out height: a 20-point line in a 30-point rect starts 5
        // points down.
        double y = r.y() + (r.height() - layout.size().height) / 2;
        Color c = showPlaceholder ? placeholderColor.value_or(Color::white(0.7)) : textColor();
        if (!shown.empty()) layout.draw(cr, {r.x(), y}, r.width(), c);
        if (!isEditing()) return;
        std::vector<Rect> lines = layout.lineFrames();
        Rect line = lines.empty() ? Rect(0, 0, 0, font().pointSize) : lines.front();
        // The caret goes before a placeholder but after real text. A centred placeholder is the
        // exception, with the caret in the middle of its line.
        double x = showPlaceholder || shown.empty() ? line.x() : line.maxX();
        if (showPlaceholder && textAlignment() == ui::TextAlignment::Center) x = line.midX();
        // The upper limit is itself kept at 0 or more, because std::clamp needs a low bound no
        // greater than the high one, and a rect narrower than 2 points would break that.
        x = r.x() + std::clamp(x, 0.0, std::max(0.0, r.width() - 2));
        Color tint = tintColor();
        cairo_set_source_rgba(cr, tint.r, tint.g, tint.b, tint.a);
        cairo_rectangle(cr, x, y + line.y(), 2, line.height());
        cairo_fill(cr);
    }
};

// "w01 w02 ... wNN".
std::string words(int n) {
    // Adding 100 and dropping the first digit pads to two digits: 7 becomes "107" and then w07.
    // From 100 on the numbers start over at w00, so words(120) ends in w20.
    std::string out;
    for (int i = 1; i <= n; ++i) out += (i == 1 ? "w" : " w") + std::to_string(100 + i).substr(1);
    return out;
}

std::string repeat(const std::string& s, int n) {
    std::string out;
    for (int i = 0; i < n; ++i) out += s;
    return out;
}

// It has no spaces, so its lines must wrap between characters, unlike those from words().
const std::string kCjk = "负责门店的日常招聘工作，安排面试并跟进入职手续；熟悉劳动法规者优先。";

// Pixels that differ between two pictures of the same size, and the first of them.
std::string difference(const ui::Image& a, const ui::Image& b) {
    // The sizes must match before the loop, which reads both pictures at a's coordinates. An empty
    // result means equal pictures.
    if (a.pixelWidth() != b.pixelWidth() || a.pixelHeight() != b.pixelHeight()) return "the sizes differ";
    int count = 0;
    std::string first;
    for (int y = 0; y < a.pixelHeight(); ++y)
        for (int x = 0; x < a.pixelWidth(); ++x) {
            Color p = *a.pixel(x, y), q = *b.pixel(x, y);
            // The comparison is exact, with no tolerance, so a slight change in the smoothing of
            // an edge counts as a difference.
            if (p.r == q.r && p.g == q.g && p.b == q.b && p.a == q.a) continue;
            if (count++ == 0) first = "(" + std::to_string(x) + ", " + std::to_string(y) + ")";
        }
    return count == 0 ? "" : std::to_string(count) + " pixels differ, first at " + first;
}

class TextDrawingTest : public ::testing::Test {
protected:
    void SetUp() override {
        window = ui::drive::resetForTesting();
        window->setBackgroundColor(Color::whiteColor());
    }
    void TearDown() override {
        window.reset();
        ui::drive::resetForTesting();
    }
    // The window drawn with the view in it (at 2 pixels a point); the view leaves after.
    std::shared_ptr<ui::Image> drawn(const std::shared_ptr<ui::View>& view, const std::function<void()>& after) {
        // The view must be in the window before after() runs, since that is where it takes the
        // focus. The picture must come before endEditing(), or the caret would be missing from it.
        // Removing the view keeps it out of the next picture, which is drawn in the same window.
        window->addSubview(view);
        after();
        ui::drive::settle();
        auto picture = ui::Renderer::render(*window, 2);
        window->endEditing(true);
        view->removeFromSuperview();
        return picture;
    }
    std::shared_ptr<ui::Window> window;
};

// A case may stop after the frame and take the defaults, but one that sets a later field must
// spell out those before it.
struct ViewCase {
    const char* name;
    std::vector<std::string> texts;  // set in turn, each drawn (the kept layouts follow the edits)
    Rect frame;
    ui::TextAlignment alignment = ui::TextAlignment::Left;
    bool editing = true;
    double scrollTo = -1;  // content offset; -1: where typing left it
    std::string typed = {};  // typed after the texts are set
};

}  // namespace

TEST_F(TextDrawingTest, TextViewsDrawAsOneLayoutOfTheWholeText) {
    const std::string paragraphs = "第一段：" + kCjk + "\n\n第三段 " + words(20) + "\n" + kCjk + kCjk + "\n";
    // At 2 pixels a point, the offset 170.5 falls on pixel 341 but 2000.25 falls on 4000.5, so
    // drawing off the pixel grid is compared too.
    const std::vector<ViewCase> cases = {
        {"short", {"负责招聘 Jobs"}, Rect(10, 40, 280, 120)},
        {"empty", {""}, Rect(10, 40, 280, 120)},
        {"empty centred", {""}, Rect(10, 40, 280, 120), ui::TextAlignment::Center},
        {"long wrapped, caret at the end", {words(120)}, Rect(10, 40, 200, 150)},
        {"CJK wrapped, scrolled half-way", {repeat(kCjk, 12)}, Rect(10, 40, 280, 200), ui::TextAlignment::Left, false, 170.5},
        {"paragraphs, caret on the empty last line", {paragraphs}, Rect(10, 40, 280, 300)},
        {"paragraphs centred", {paragraphs + "末行"}, Rect(10, 40, 280, 300), ui::TextAlignment::Center},
        {"paragraphs right-aligned, scrolled", {repeat(paragraphs, 4)}, Rect(10, 40, 280, 300), ui::TextAlignment::Right, false, 233},
        {"justified", {repeat(words(30) + "\n", 3)}, Rect(10, 40, 280, 300), ui::TextAlignment::Justified},
        {"CR LF breaks", {"一行\r\n二行\r\n\r\n" + words(40) + "\r\n"}, Rect(10, 40, 280, 300)},
        {"many lines, scrolled into the middle", {repeat("第N行：负责门店招聘\n", 400)}, Rect(10, 40, 280, 300), ui::TextAlignment::Left, false, 2000.25},
        {"edited in the middle, a break added and taken away",
         {paragraphs, "第一段：" + kCjk + "\n插入\n第三段 " + words(20) + "\n" + kCjk + kCjk + "\n",
          "第一段：" + kCjk + "插入\n第三段 " + words(20) + "\n" + kCjk + kCjk + "\n"},
         Rect(10, 40, 280, 300)},
        {"typed after a long text", {repeat(kCjk, 6)}, Rect(10, 40, 280, 200), ui::TextAlignment::Left, true, -1, "\n新的一段\n\n末"},
    };
    for (const ViewCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Both views go through the same steps, WholeTextView being passed as a plain TextView, so
        // that the two differ only in drawContent().
        auto draw = [&](const std::shared_ptr<ui::TextView>& view) {
            view->setFont(ui::Font::systemFont(15));
            view->setTextAlignment(c.alignment);
            return drawn(view, [&] {
                // Each text is rendered before the next is set, so the view can have layouts of
                // the old text at hand when the edit comes. Without this, the edited cases would
                // show only a first drawing of their last text.
                for (const std::string& text : c.texts) {
                    view->setText(text);
                    ui::Renderer::render(*window, 2);
                }
                if (c.editing) view->becomeFirstResponder();
                if (!c.typed.empty()) ui::drive::type(*view, c.typed);
                // Scrolling comes last because typing can move the offset. The cap keeps it within
                // the content.
                if (c.scrollTo >= 0) view->setContentOffset({0, std::min(c.scrollTo, view->maximumOffset().y)});
            });
        };
        auto kept = draw(ui::make<ui::TextView>(c.frame));
        auto whole = draw(ui::make<WholeTextView>(c.frame));
        ASSERT_TRUE(kept && whole);
        EXPECT_EQ(difference(*kept, *whole), "");
    }
}

namespace {
struct FieldCase {
    const char* name;
    std::string text;
    bool editing = true;
    bool secure = false;
    ui::TextAlignment alignment = ui::TextAlignment::Left;
    std::string placeholder = {};
};
}  // namespace

TEST_F(TextDrawingTest, TextFieldsDrawAsOneLayoutOfTheWholeText) {
    const std::vector<FieldCase> cases = {
        {"short", "你好 hello"},
        {"short at rest", "你好 hello", false},
        {"short centred", "你好", true, false, ui::TextAlignment::Center},
        {"placeholder", "", true, false, ui::TextAlignment::Left, "请输入消息"},
        {"placeholder centred at rest", "", false, false, ui::TextAlignment::Center, "请输入消息"},
        {"long, its end shown", repeat("招聘 sales 销售代表 ", 300)},
        {"long at rest, cut at its tail", repeat("招聘 sales 销售代表 ", 300), false},
        {"long CJK", repeat(kCjk, 40)},
        {"just wider than the field", repeat("招", 13)},
        {"secure long", repeat("pass", 200), true, true},
        {"secure long at rest", repeat("pass", 200), false, true},
        {"a line break, first line short", "第一行\n" + repeat("第二行很长", 60), true},
        {"a line break at rest", "第一行\r\n" + repeat("第二行很长", 60), false},
        {"a long first line and a break", repeat("第一行很长", 60) + "\n第二行", false},
    };
    for (const FieldCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Focus is left to the callback in drawn(), when the field is already in the window; a
        // case at rest skips it.
        auto draw = [&](const std::shared_ptr<ui::TextField>& field) {
            field->setBorderStyle(ui::TextBorderStyle::RoundedRect);
            field->setLeftView(ui::make<ui::View>(Rect(0, 0, 10, 10)));
            field->setLeftViewMode(ui::TextFieldViewMode::Always);
            field->setClearButtonMode(ui::TextFieldViewMode::WhileEditing);
            field->setFont(ui::Font::systemFont(17));
            field->setTextAlignment(c.alignment);
            field->setSecureTextEntry(c.secure);
            field->setPlaceholder(c.placeholder);
            field->setText(c.text);
            return drawn(field, [&] {
                if (c.editing) field->becomeFirstResponder();
            });
        };
        auto kept = ui::make<ui::TextField>(Rect(49, 100, 180, 30));
        auto keptPicture = draw(kept), wholePicture = draw(ui::make<WholeTextField>(Rect(49, 100, 180, 30)));
        ASSERT_TRUE(keptPicture && wholePicture);
        EXPECT_EQ(difference(*keptPicture, *wholePicture), "");
        // drawn() has taken the field out, so it is put back and focused, even for cases drawn at
        // rest. The visible end is now compared as a string, which shows a wrong cut directly.
        window->addSubview(kept);
        ASSERT_TRUE(kept->becomeFirstResponder());
        EXPECT_EQ(kept->editingVisibleText(), wholeVisibleText(*kept));
    }
}

namespace {
// What was laid out (layouts, bytes) while `step` ran and the window's next frame was drawn.
std::pair<size_t, size_t> laidOutBy(ui::Window& window, const std::function<void()>& step) {
    // made() gives running totals, so the cost is the difference between two readings. Settling
    // and rendering lie between them, so layout put off until the next frame is counted too.
    const ui::TextLayout::Made before = ui::TextLayout::made();
    step();
    ui::drive::settle();
    ui::Renderer::render(window, 2);
    const ui::TextLayout::Made after = ui::TextLayout::made();
    return {after.layouts - before.layouts, after.bytes - before.bytes};
}
}  // namespace

// A key in a long text costs what it changed: the paragraph typed into is laid out once, and
// the frame after it draws from the kept layouts.
TEST_F(TextDrawingTest, AKeyInALongTextViewLaysOutOnlyTheParagraphItChanged) {
    auto view = ui::make<ui::TextView>(Rect(15, 74, 290, 400));
    view->setFont(ui::Font::systemFont(15));
    view->setText(repeat("第N行：负责门店招聘与面试安排\n", 5000) + "末行");
    window->addSubview(view);
    ASSERT_TRUE(view->becomeFirstResponder());
    // This first frame comes before the counting, so the first layout of the 5001 paragraphs isn't
    // charged to a key.
    ui::drive::settle();
    ui::Renderer::render(*window, 2);
    using Cost = std::pair<size_t, size_t>;
    // The caret is in the last paragraph, 末行, which has 6 bytes. Adding 字 makes it 9, and deleting
    // it brings it back to 6.
    EXPECT_EQ(laidOutBy(*window, [&] { view->insertText("字"); }), (Cost{1, 9}));
    EXPECT_EQ(laidOutBy(*window, [&] { view->deleteBackward(); }), (Cost{1, 6}));
    // The break leaves two paragraphs to lay out, 末行 with 6 bytes and an empty one with 0. The
    // break itself isn't counted.
    EXPECT_EQ(laidOutBy(*window, [&] { view->insertText("\n"); }), (Cost{2, 6}));
    EXPECT_EQ(laidOutBy(*window, [] {}), (Cost{0, 0}));
    // Jumping from the end to the top lays out nothing, so the paragraphs far from the caret must
    // have kept their layouts as well.
    EXPECT_EQ(laidOutBy(*window, [&] { view->setContentOffset({0, 0}); }), (Cost{0, 0}));
    EXPECT_EQ(view->visibleLines().first, 0);
}

// Without a break the whole text is one paragraph, so each key lays out all of it. One repeat is
// 26 bytes, so 2000 make 52000 and the key's cost is a single layout of 52003 bytes. A second
// layout, for measuring or drawing, would fail the test.
TEST_F(TextDrawingTest, AKeyInOneLongParagraphLaysItOutOnce) {
    auto view = ui::make<ui::TextView>(Rect(15, 74, 290, 400));
    const std::string paragraph = repeat("招聘 sales 销售代表 ", 2000);
    view->setText(paragraph);
    window->addSubview(view);
    ASSERT_TRUE(view->becomeFirstResponder());
    ui::drive::settle();
    ui::Renderer::render(*window, 2);
    EXPECT_EQ(laidOutBy(*window, [&] { view->insertText("字"); }), (std::pair<size_t, size_t>{1, paragraph.size() + 3}));
}

// A one-line field lays out only the end it shows while edited, and only its start at rest.
TEST_F(TextDrawingTest, AFieldWithALongTextLaysOutOnlyWhatItShows) {
    auto field = ui::make<ui::TextField>(Rect(49, 7, 180, 30));
    field->setText(repeat("招聘 sales 销售代表 ", 8000));
    window->addSubview(field);
    ui::drive::settle();
    ui::Renderer::render(*window, 2);
    // The text is 8000 times 26 bytes, 208000 in all, so the limit below is under 3 percent of it
    // and one layout of the whole would go far past it.
    ASSERT_TRUE(field->becomeFirstResponder());
    // Each step lays out a few short ends or starts: far less than one screen's width of text
    // for every doubling of the length tried.
    const size_t little = 6000;
    for (int key = 0; key < 3; ++key)
        EXPECT_LT(laidOutBy(*window, [&] { field->insertText("字"); }).second, little) << "key " << key;
    EXPECT_LT(laidOutBy(*window, [&] { field->deleteBackward(); }).second, little);
    // Leaving the edit switches from the end of the text to its start, which is a new layout but
    // still a short one. The 尾 added afterwards lies beyond the part shown at rest.
    EXPECT_LT(laidOutBy(*window, [&] { window->endEditing(true); }).second, little);
    EXPECT_LT(laidOutBy(*window, [&] { field->setText(field->text() + "尾"); }).second, little);
}
