#pragma once

#include "ui/Geometry.h"
#include "ui/TextLayout.h"

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

typedef struct _cairo cairo_t;

namespace ui {

// A plain text laid out a paragraph at a time, its lines where one layout of the whole text
// puts them: a paragraph keeps its layout until its text or the options change, so an edit
// lays out again only the paragraphs it touched. Paragraphs end at line breaks ("\n", "\r\n").
// Layouts are made when first asked for.
class TextParagraphs {
public:
    TextParagraphs() { options_.keepsEmptyLine = true; }
    TextParagraphs(const TextParagraphs&) = delete;
    TextParagraphs& operator=(const TextParagraphs&) = delete;

    // The new text: paragraphs the edit left alone (the same bytes before and after the
    // change) keep their layouts.
    void setText(const std::string& text);
    // The edit itself: `length` bytes from `from` replaced. Only the paragraphs that hold them
    // are split and laid out again, and only those from the first of them on are placed again.
    void replace(size_t from, size_t length, std::string_view replacement);
    const std::string& text() const { return text_; }
    // Font, width (bounded) and alignment; the other options keep their defaults. A change
    // lays every paragraph out again.
    void setOptions(const TextLayoutOptions& options);
    const TextLayoutOptions& options() const { return options_; }

    // Height of all the lines; an empty text has none.
    double height() const;
    int lineCount() const;
    // The frame of the last line (an empty last paragraph has an empty line), relative to the
    // text's top-left; nothing for an empty text.
    std::optional<Rect> lastLineFrame() const;
    struct Line {
        std::string text;
        Rect frame;  // relative to the text's top-left
        int index = 0;
    };
    // The lines whose frames lie within [top, bottom] (give or take half a point).
    std::vector<Line> linesWithin(double top, double bottom) const;
    // Draws the lines that can show in the cairo clip, with the text's top-left at `origin`,
    // clipped to the text's height as one layout of it would be.
    void draw(cairo_t* cr, Point origin, const Color& color) const;

private:
    struct Paragraph {
        size_t start = 0, length = 0;  // bytes of text_, without its line break
        std::unique_ptr<TextLayout> layout;
    };
    // The paragraphs of text_[from, to): unless they are the `last` of the text, the range ends
    // with a line break and the next paragraph starts after it.
    void split(size_t from, size_t to, bool last, std::vector<Paragraph>& out) const;
    // Lays out the paragraphs that have no layout, and places them.
    void update() const;
    // The first paragraph whose bottom is below `y`.
    size_t paragraphAt(double y) const;

    std::string text_;
    TextLayoutOptions options_;
    mutable std::vector<Paragraph> paragraphs_;
    // Each paragraph's top, and the text's bottom last; its first line's index, and the line count.
    mutable std::vector<double> tops_{0.0};
    mutable std::vector<int> firstLines_{0};
    mutable size_t placed_ = 0;  // paragraphs whose tops and first lines hold
};

}  // namespace ui
