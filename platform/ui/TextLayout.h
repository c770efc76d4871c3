#pragma once

#include "ui/AttributedString.h"
#include "ui/Geometry.h"

#include <limits>
#include <memory>
#include <string>
#include <vector>

typedef struct _cairo cairo_t;

namespace ui {

enum class LineBreakMode { WordWrap = 0, CharWrap = 1, Clip = 2, TruncatingHead = 3, TruncatingTail = 4, TruncatingMiddle = 5 };
enum class TextAlignment { Left = 0, Center = 1, Right = 2, Justified = 3, Natural = 4 };

constexpr double kUnbounded = std::numeric_limits<double>::max();

struct TextLayoutOptions {
    Font font = Font::systemFont(17);  // where the text sets no font of its own
    double maxWidth = kUnbounded;
    double maxHeight = kUnbounded;
    LineBreakMode lineBreakMode = LineBreakMode::WordWrap;
    int numberOfLines = 0;  // 0 = as many as fit
    TextAlignment alignment = TextAlignment::Left;
    // The last line kept in maxHeight may reach past it by the space the face leaves around its
    // glyphs (its line height beyond the point size): a box sized for a tighter face shows every
    // line it was meant to.
    bool lastLineMayOverflow = false;
    // An empty text keeps the one empty line it takes (a paragraph of a longer text that has
    // nothing but its line break); otherwise an empty text has no line.
    bool keepsEmptyLine = false;
};

// One laid-out text (pango). Measuring and drawing go through the same layout, so a fitted
// label draws exactly in the size it measured. Lines that do not fit the height or the line
// count are dropped; with a truncating mode the last kept line ends in an ellipsis.
class TextLayout {
public:
    TextLayout(const AttributedString& text, const TextLayoutOptions& options);
    TextLayout(const std::string& text, const TextLayoutOptions& options);
    ~TextLayout();
    TextLayout(const TextLayout&) = delete;
    TextLayout& operator=(const TextLayout&) = delete;

    // Makes the process's font map and lays out a first text on a thread of its own, while
    // start-up goes on: the font library reads its configuration and loads the system face
    // there, rather than at the first text measured. The first layout on the main thread waits
    // for it. Main thread, before any text is laid out; later calls do nothing.
    static void prepare();
    // At the process's orderly end, after its last text: gives back the font map, cairo's font
    // caches and the font library's configuration, so nothing of them is left to the leak check
    // at exit. Kept as they are while any layout still holds the map. Main thread; a text laid
    // out later makes them anew.
    static void releaseFonts();

    // The layouts this thread has made so far, and the bytes of text they laid out (tests count
    // what an edit costs).
    struct Made {
        size_t layouts = 0, bytes = 0;
    };
    static Made made();

    // Width of the widest kept line and height of the kept lines.
    Size size() const { return size_; }
    int lineCount() const { return lines_; }
    // Lines the text takes at the width, before the height and the line count cut it.
    int wrappedLineCount() const { return wrapped_; }
    bool isTruncated() const { return truncated_; }
    // The text of each kept line (an ellipsized line gives the text it stands for).
    std::vector<std::string> lineTexts() const;
    // The frame of each kept line, relative to the layout's top-left (its logical extents).
    std::vector<Rect> lineFrames() const;
    // The frame of the last kept line; an empty rectangle when none is kept.
    Rect lastLineFrame() const;
    // Where a range of the text (UTF-16 units) is drawn: one frame for each kept line it lies
    // on, as high as the line and as wide as the range's part of it, relative to the layout's
    // top-left.
    std::vector<Rect> rangeFrames(TextRange range) const;

    // Draws the kept lines with their top-left at `origin`; `width` aligns them (<= 0: the
    // layout's own width). Text without a colour of its own takes `color`.
    void draw(cairo_t* cr, Point origin, double width, const Color& color) const;
    // Draws, unclipped, only the kept lines that come near [top, bottom] (layout coordinates):
    // within a line's own height, so ink that reaches past a line's frame still shows. Lines
    // stand where draw() puts them; the layout's width must be bounded.
    void drawLines(cairo_t* cr, Point origin, const Color& color, double top, double bottom) const;

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
    Size size_;
    int lines_ = 0;
    int wrapped_ = 0;
    bool truncated_ = false;
};

// Size of `text` laid out in `font` within `constraint`.
Size measureText(const std::string& text, const Font& font, Size constraint = {kUnbounded, kUnbounded},
                 LineBreakMode mode = LineBreakMode::WordWrap, int numberOfLines = 0);
Size measureText(const AttributedString& text, const Font& font, Size constraint = {kUnbounded, kUnbounded},
                 LineBreakMode mode = LineBreakMode::WordWrap, int numberOfLines = 0);

}  // namespace ui
