/*
 * Holds a text as paragraphs, one layout to a paragraph, and answers heights, lines and drawing
 * from running sums over them. An edit ends in replace(), which swaps the touched paragraphs for
 * fresh ones without layouts and lowers placed_ to the first of them. The queries call update(),
 * which makes the missing layouts and sums again from placed_ on. paragraphAt() reads tops_ as it
 * stands, so its callers run update() first.
 */
#include "ui/TextParagraphs.h"

#include <cairo.h>

#include <algorithm>

namespace ui {

void TextParagraphs::setText(const std::string& text) {
    if (text == text_) return;
    // The bytes the edit left alone at either end.
    const std::string& old = text_;
    const size_t shorter = std::min(old.size(), text.size());
    size_t same = 0;
    while (same < shorter && old[same] == text[same]) ++same;
    // The tail stops where the common start ends, or the two would count the same bytes twice.
    // From "aa" to "aaa" the start takes 2 and leaves the tail 0, so the edit is replace(2, 0,
    // "a").
    size_t sameEnd = 0;
    while (sameEnd < shorter - same && old[old.size() - 1 - sameEnd] == text[text.size() - 1 - sameEnd]) ++sameEnd;
    replace(same, old.size() - sameEnd - same, std::string_view(text).substr(same, text.size() - sameEnd - same));
}

void TextParagraphs::replace(size_t from, size_t length, std::string_view replacement) {
    // An empty text has no paragraph to search, and a text replaced whole has none to keep.
    if (text_.empty() || text_.size() == length) {
        text_.replace(from, length, replacement);
        paragraphs_.clear();
        placed_ = 0;
        if (!text_.empty()) split(0, text_.size(), true, paragraphs_);
        return;
    }
    // The old paragraphs that hold the changed bytes, each with its line break.
    auto holding = [&](size_t byte) {
        auto after = std::upper_bound(paragraphs_.begin(), paragraphs_.end(), byte,
                                      [](size_t b, const Paragraph& p) { return b < p.start; });
        // The first paragraph starts at byte 0, so something precedes the result and the
        // subtraction cannot wrap.
        return size_t(after - paragraphs_.begin()) - 1;
    };
    // The byte after the removed range counts too, so removing a line break takes in the paragraph
    // behind it. In "ab\ncd", replace(2, 1, "") gives first 0 and last 1, and bytes 0 to 4 are
    // split again as "abcd".
    const size_t first = holding(from), last = holding(from + length);
    const size_t start = paragraphs_[first].start;
    const size_t oldEnd = last + 1 < paragraphs_.size() ? paragraphs_[last + 1].start : text_.size();
    const size_t to = oldEnd - length + replacement.size();
    // Runs after oldEnd is read from the old starts. A shorter replacement wraps the unsigned
    // difference, and the addition wraps it back.
    for (size_t i = last + 1; i < paragraphs_.size(); ++i) paragraphs_[i].start += replacement.size() - length;
    text_.replace(from, length, replacement);  // in place: a long text is not copied at every key
    std::vector<Paragraph> fresh;
    split(start, to, last + 1 == paragraphs_.size(), fresh);
    paragraphs_.erase(paragraphs_.begin() + long(first), paragraphs_.begin() + long(last) + 1);
    paragraphs_.insert(paragraphs_.begin() + long(first), std::make_move_iterator(fresh.begin()),
                       std::make_move_iterator(fresh.end()));
    // The top of `first` depends on the paragraphs before it alone, so the sums up to there still
    // hold.
    placed_ = std::min(placed_, first);
}

void TextParagraphs::split(size_t from, size_t to, bool last, std::vector<Paragraph>& out) const {
    size_t start = from;
    while (true) {
        const size_t br = text_.find('\n', start);
        if (br == std::string::npos || br >= to) {
            out.push_back({start, to - start, nullptr});
            return;
        }
        size_t length = br - start;
        // The length test keeps the look back inside this paragraph: a break at its very start has
        // no "\r" of its own.
        if (length > 0 && text_[br - 1] == '\r') --length;
        out.push_back({start, length, nullptr});
        start = br + 1;
        // In the middle of the text the next paragraph already exists. At the text's end the loop
        // goes on, so "a\n" gives "a" and an empty paragraph at byte 2.
        if (start == to && !last) return;
    }
}

void TextParagraphs::setOptions(const TextLayoutOptions& options) {
    if (options.font == options_.font && options.maxWidth == options_.maxWidth && options.alignment == options_.alignment)
        return;
    options_ = TextLayoutOptions();
    options_.font = options.font;
    options_.maxWidth = options.maxWidth;
    options_.alignment = options.alignment;
    options_.keepsEmptyLine = true;
    for (auto& p : paragraphs_) p.layout.reset();
    placed_ = 0;
}

void TextParagraphs::update() const {
    // Once the text is emptied, placed_ and the paragraph count are both 0 while tops_ keeps its
    // old length. The size test catches that, or height() would return the old bottom.
    if (placed_ == paragraphs_.size() && tops_.size() == placed_ + 1) return;
    tops_.resize(paragraphs_.size() + 1);
    firstLines_.resize(paragraphs_.size() + 1);
    for (size_t i = placed_; i < paragraphs_.size(); ++i) {
        Paragraph& p = paragraphs_[i];
        if (!p.layout) p.layout = std::make_unique<TextLayout>(text_.substr(p.start, p.length), options_);
        // Paragraphs 20 and 40 high give tops 0, 20, 60; with 1 and 2 lines the first lines are 0,
        // 1, 3.
        tops_[i + 1] = tops_[i] + p.layout->size().height;
        firstLines_[i + 1] = firstLines_[i] + p.layout->lineCount();
    }
    placed_ = paragraphs_.size();
}

double TextParagraphs::height() const {
    update();
    return tops_.back();
}

int TextParagraphs::lineCount() const {
    update();
    return firstLines_.back();
}

std::optional<Rect> TextParagraphs::lastLineFrame() const {
    update();
    if (paragraphs_.empty()) return std::nullopt;
    Rect line = paragraphs_.back().layout->lastLineFrame();
    return line.offsetBy(0, tops_[paragraphs_.size() - 1]);
}

// A bottom equal to `y` does not count: with tops 0, 20, 60, y = 20 gives paragraph 1, and y = 60
// gives 2, the paragraph count, which ends the callers' loops.
size_t TextParagraphs::paragraphAt(double y) const {
    // tops_[i + 1] is paragraph i's bottom.
    return size_t(std::upper_bound(tops_.begin() + 1, tops_.end(), y) - (tops_.begin() + 1));
}

std::vector<TextParagraphs::Line> TextParagraphs::linesWithin(double top, double bottom) const {
    update();
    std::vector<Line> out;
    for (size_t p = paragraphAt(top - 0.5); p < paragraphs_.size() && tops_[p] <= bottom + 0.5; ++p) {
        const TextLayout& layout = *paragraphs_[p].layout;
        std::vector<std::string> texts = layout.lineTexts();
        std::vector<Rect> frames = layout.lineFrames();
        for (size_t i = 0; i < texts.size() && i < frames.size(); ++i) {
            Rect frame = frames[i].offsetBy(0, tops_[p]);
            // A paragraph may straddle an edge, so its lines are tested one by one and those cut
            // by the edge are left out.
            if (frame.y() < top - 0.5 || frame.maxY() > bottom + 0.5) continue;
            out.push_back({std::move(texts[i]), frame, firstLines_[p] + int(i)});
        }
    }
    return out;
}

void TextParagraphs::draw(cairo_t* cr, Point origin, const Color& color) const {
    update();
    if (paragraphs_.empty()) return;
    double x1, y1, x2, y2;
    cairo_clip_extents(cr, &x1, &y1, &x2, &y2);
    const double top = y1 - origin.y, bottom = y2 - origin.y;
    // Paragraphs this far from what shows hold no line whose ink can reach into it.
    const double margin = 3 * std::max(options_.font.pointSize, 1.0);
    cairo_save(cr);
    // Wide enough to leave the sides open in practice; it is the text's height that cuts.
    cairo_rectangle(cr, origin.x - 1e4, origin.y, 2e4, tops_.back());
    cairo_clip(cr);
    for (size_t p = paragraphAt(top - margin); p < paragraphs_.size() && tops_[p] <= bottom + margin; ++p)
        paragraphs_[p].layout->drawLines(cr, {origin.x, origin.y + tops_[p]}, color, top - tops_[p], bottom - tops_[p]);
    cairo_restore(cr);
}

}  // namespace ui
