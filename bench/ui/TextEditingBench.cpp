// Typing into long texts: one key (a character typed at the end) and the
// window's frame after it, measured side by side with the same key in a short text in the same
// run. Median and 99th percentile of each, and the long text's over the short one's:
// - a text view holding 5,000 lines (the job description editor's box and font);
// - the chat field holding 100,000 characters;
// - a text view holding one paragraph of 100,000 characters, against one bare layout of that
//   paragraph at the same width (target: at most 1.5 times).
// Targets for the first two: within one frame (16 ms) at the 99th percentile on a quiet machine,
// and within twice the short text's figure.
#include "bench/support/Bench.h"
#include "bench/support/Frame.h"
#include "bench/support/Timings.h"
#include "ui/Driver.h"
#include "ui/Screen.h"
#include "ui/TextField.h"
#include "ui/TextLayout.h"
#include "ui/TextView.h"
#include "ui/Window.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>
#include <string>

namespace {

const ui::Font kEditorFont = ui::Font::systemFont(15);

// "第1行：负责门店招聘与面试安排" ... one a line.
std::string manyLines(int count) {
    std::string out;
    for (int i = 1; i <= count; ++i) out += (i > 1 ? "\n第" : "第") + std::to_string(i) + "行：负责门店招聘与面试安排";
    return out;
}

// Han, Latin and digits with spaces, `chars` characters, no line break.
std::string oneParagraph(int chars) {
    static const char* const kWords[] = {"招聘", "sales", "销售代表", "2024", "负责", "客户", "service", "门店"};
    std::string out;
    int made = 0, next = 0;
    while (made < chars) {
        std::string word = kWords[next++ % 8];
        out += word + " ";
        made += int(ui::utf16Length(word)) + 1;
    }
    return out;
}

// A window of the screen's size holding one text view or field, as the app shows it, with its
// own kept picture: a key is timed with the frame it costs in the app, not a whole one.
struct Editor {
    std::shared_ptr<ui::Window> window = ui::make<ui::Window>(ui::Screen::main().bounds());
    std::unique_ptr<ui::KeptFrame> kept = std::make_unique<ui::KeptFrame>();
    std::shared_ptr<ui::TextView> view;
    std::shared_ptr<ui::TextField> field;

    // The description editor's box.
    static Editor textView(const std::string& text) {
        Editor e;
        e.view = ui::make<ui::TextView>(ui::Rect(15, 74, 290, 400));
        e.view->setFont(kEditorFont);
        e.view->setText(text);
        e.window->addSubview(e.view);
        e.view->becomeFirstResponder();
        return e;
    }
    // The chat screen's message field.
    static Editor chatField(const std::string& text) {
        Editor e;
        e.field = ui::make<ui::TextField>(ui::Rect(49, 7, 180, 30));
        e.field->setLeftView(ui::make<ui::View>(ui::Rect(0, 0, 10, 10)));
        e.field->setLeftViewMode(ui::TextFieldViewMode::Always);
        e.field->setClearButtonMode(ui::TextFieldViewMode::WhileEditing);
        e.field->setText(text);
        e.window->addSubview(e.field);
        e.field->becomeFirstResponder();
        return e;
    }
    bool editing() const { return view ? view->isEditing() : field->isEditing(); }

    // One key and the frame after it, in ms. Each key types another Han character, so that no
    // text is measured twice.
    double key() {
        const std::string typed = hanCharacter(next_++);
        const auto start = std::chrono::steady_clock::now();
        if (view) view->insertText(typed);
        else field->insertText(typed);
        bench::drawFrame(*window, *kept);
        return bench::msSince(start);
    }

private:
    // The n-th of the 20,000 characters from U+4E00 on, in UTF-8.
    static std::string hanCharacter(int n) {
        const char32_t c = 0x4e00 + char32_t(n % 20000);
        return {char(0xe0 | (c >> 12)), char(0x80 | ((c >> 6) & 0x3f)), char(0x80 | (c & 0x3f))};
    }
    int next_ = 0;
};

// Keys in the long text and in the short one, taken in turns.
void sideBySide(benchmark::State& state, Editor longText, Editor shortText) {
    if (!longText.editing() || !shortText.editing()) {
        bench::fail(state, "the editor is not being edited");
        return;
    }
    bench::drawFrame(*longText.window, *longText.kept);
    bench::drawFrame(*shortText.window, *shortText.kept);
    bench::TimeSpread longTimes, shortTimes;
    // The first key of a turn costs more than the second, whichever text it types into: the two
    // take the first place in turns.
    bool longFirst = true;
    for (auto _ : state) {
        if (longFirst) longTimes.add(longText.key());
        shortTimes.add(shortText.key());
        if (!longFirst) longTimes.add(longText.key());
        longFirst = !longFirst;
    }
    state.counters["ratio_p99"] = longTimes.percentile(99) / shortTimes.percentile(99);
    state.counters["ratio_median"] = longTimes.percentile(50) / shortTimes.percentile(50);
    longTimes.report(state, "", true);
    shortTimes.report(state, "short", true);
}

const int64_t kKeys = bench::iterations(200);
const std::string kShortText = "负责门店招聘与面试安排";

void BM_KeyInTextViewOf5000Lines(benchmark::State& state) {
    ui::drive::resetForTesting();
    sideBySide(state, Editor::textView(manyLines(bench::smokeOr(50, 5000))), Editor::textView(kShortText));
}
BENCHMARK(BM_KeyInTextViewOf5000Lines)->Unit(benchmark::kMillisecond)->Iterations(kKeys);

void BM_KeyInChatFieldOf100000Chars(benchmark::State& state) {
    ui::drive::resetForTesting();
    sideBySide(state, Editor::chatField(oneParagraph(bench::smokeOr(1000, 100000))), Editor::chatField(kShortText));
}
BENCHMARK(BM_KeyInChatFieldOf100000Chars)->Unit(benchmark::kMillisecond)->Iterations(kKeys);

// The key against one layout of the paragraph alone, timed in turns.
void BM_KeyInTextViewOfOneParagraphAgainstOneLayout(benchmark::State& state) {
    ui::drive::resetForTesting();
    const std::string paragraph = oneParagraph(bench::smokeOr(1000, 100000));
    Editor editor = Editor::textView(paragraph);
    if (!editor.editing()) {
        bench::fail(state, "the editor is not being edited");
        return;
    }
    bench::drawFrame(*editor.window, *editor.kept);
    ui::TextLayoutOptions bare;
    bare.font = kEditorFont;
    bare.maxWidth = editor.view->bounds().width() - editor.view->textContainerInset().left -
                    editor.view->textContainerInset().right;
    bench::TimeSpread keys, layouts;
    for (auto _ : state) {
        keys.add(editor.key());
        const auto start = std::chrono::steady_clock::now();
        ui::TextLayout layout(paragraph, bare);
        benchmark::DoNotOptimize(layout.size());
        layouts.add(bench::msSince(start));
    }
    state.counters["ratio_median"] = keys.percentile(50) / layouts.percentile(50);
    keys.report(state, "", true);
    layouts.report(state, "layout", true);
}
BENCHMARK(BM_KeyInTextViewOfOneParagraphAgainstOneLayout)->Unit(benchmark::kMillisecond)->Iterations(bench::iterations(20));

}  // namespace
