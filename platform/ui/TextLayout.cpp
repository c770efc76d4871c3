/*
 * Lays out, measures and draws text with Pango on one context shared by the whole process. The
 * context is made either ahead of time by prepare(), on a thread that also loads the common fonts,
 * or by the first layout that needs it; releaseFonts() gives it up again. A TextLayout wraps its
 * text once in the constructor, decides how many lines to keep, and answers sizes, frames and
 * drawing for those lines alone. Drawing first brings the context in line with the cairo target,
 * which can make Pango lay the text out again. measureText() caches the sizes of plain texts.
 */
#include "ui/TextLayout.h"

#include <cairo.h>
#include <fontconfig/fontconfig.h>
#include <pango/pangocairo.h>

#include <algorithm>
#include <cmath>
#include <thread>
#include <unordered_map>
#include <utility>

namespace ui {

namespace {

// No hinting and unhinted metrics, so sizes do not depend on the scale a screen is drawn at.
PangoContext* makeContext() {
    // This reference to the map is kept on purpose beside the one the context takes;
    // releaseFonts() drops both.
    PangoFontMap* map = pango_cairo_font_map_new();
    PangoContext* ctx = pango_font_map_create_context(map);
    cairo_font_options_t* opts = cairo_font_options_create();
    cairo_font_options_set_hint_style(opts, CAIRO_HINT_STYLE_NONE);
    cairo_font_options_set_hint_metrics(opts, CAIRO_HINT_METRICS_OFF);
    cairo_font_options_set_antialias(opts, CAIRO_ANTIALIAS_GRAY);
    pango_cairo_context_set_font_options(ctx, opts);
    cairo_font_options_destroy(opts);
    // Pango would otherwise round glyph positions to whole units, and text widths would no longer
    // grow evenly with the font size.
    pango_context_set_round_glyph_positions(ctx, FALSE);
    return ctx;
}

// The context prepare() makes on a thread of its own. The thread alone uses it until it ends;
// the main thread takes it over after joining it. Pango's objects are not tied to a thread,
// only not to be used by two at once; fontconfig, cairo's font caches and HarfBuzz lock what
// they share.
struct Preparation {
    // Set by prepare() and by sharedContext() alike, so a prepare() that comes after the first
    // layout starts no thread.
    bool asked = false;  // main thread
    std::thread thread;
    PangoContext* context = nullptr;  // the thread's until it is joined
    // Destroying a std::thread that is still joinable ends the program, so a preparation nobody
    // used is waited for here.
    ~Preparation() {
        if (thread.joinable()) thread.join();
    }
};

Preparation& preparation() {
    static Preparation prepared;
    return prepared;
}

// One context for the process, used on the main thread; it holds the font map.
PangoContext*& contextSlot() {
    static PangoContext* context = nullptr;
    return context;
}

// Joining comes before reading prepared.context: the join is what makes the thread's write visible
// here. If the thread is still warming up, the caller waits for it instead of building a second
// context. Without a preparation, or after releaseFonts(), a new context is made on the spot.
PangoContext* sharedContext() {
    PangoContext*& context = contextSlot();
    if (context) return context;
    auto& prepared = preparation();
    prepared.asked = true;
    if (prepared.thread.joinable()) prepared.thread.join();
    context = prepared.context ? prepared.context : makeContext();
    // Ownership moves to the slot, so releaseFonts() cannot meet the same context twice.
    prepared.context = nullptr;
    return context;
}

// Lays out a line of Han, Latin and digits in the system face, plain and bold, at the sizes
// screens use most: the faces are found and loaded, each size's fonts matched and the shaper set
// up for them, so a screen's first texts find them made.
void warmUp(PangoContext* context) {
    for (int size : {17, 16, 13, 15, 14, 12, 10})
        for (bool bold : {false, true}) {
            PangoLayout* layout = pango_layout_new(context);
            const char* text = "招聘求职 Tessel 0123";
            pango_layout_set_text(layout, text, -1);
            PangoFontDescription* d = pango_font_description_new();
            pango_font_description_set_family(d, Font::systemFamily());
            pango_font_description_set_weight(d, bold ? PANGO_WEIGHT_BOLD : PANGO_WEIGHT_NORMAL);
            pango_font_description_set_absolute_size(d, size * PANGO_SCALE);
            pango_layout_set_font_description(layout, d);
            pango_font_description_free(d);
            PangoRectangle logical;
            // Pango lays out lazily; asking for the extents is what makes it match the fonts and
            // shape the text. The result is not needed, as the loaded fonts stay with the
            // context's font map after the layout is freed.
            pango_layout_get_extents(layout, nullptr, &logical);
            g_object_unref(layout);
        }
}

}  // namespace

// Waits for a running preparation, then frees the context and its font map. A later layout makes a
// new context through sharedContext(), but prepare() does not run again, since `asked` stays set.
void TextLayout::releaseFonts() {
    auto& prepared = preparation();
    if (prepared.thread.joinable()) prepared.thread.join();
    PangoContext*& context = contextSlot();
    // A context that was prepared but never used by a layout is taken over here, so that it is
    // freed too.
    if (!context) std::swap(context, prepared.context);
    if (!context) return;
    PangoFontMap* map = pango_context_get_font_map(context);
    gpointer alive = map;
    // GObject sets `alive` to null when the map is finalized, which tells after the two unrefs
    // whether someone else still holds it.
    g_object_add_weak_pointer(G_OBJECT(map), &alive);
    g_object_unref(context);
    context = nullptr;
    g_object_unref(map);  // the reference makeContext() took with the map
    if (alive) {
        // A layout still holds the map: its fonts stay for the rest of the process.
        g_object_remove_weak_pointer(G_OBJECT(map), &alive);
        return;
    }
    // Both calls throw away state the whole process shares, which the map's fonts rely on, so they
    // run only once the map is gone. Cairo goes first because its cached font faces hold
    // fontconfig patterns.
    cairo_debug_reset_static_data();
    FcFini();
}

void TextLayout::prepare() {
    auto& prepared = preparation();
    if (prepared.asked) return;
    prepared.asked = true;
    // Capturing the reference is fine for the thread's whole life: the object is a static whose
    // destructor joins the thread.
    prepared.thread = std::thread([&prepared] {
        PangoContext* context = makeContext();
        warmUp(context);
        prepared.context = context;
    });
}

namespace {

// An empty family means the system face. The size is absolute, so Pango does not scale it by a
// screen resolution, and it is kept at 0.01 or more so that zero or negative sizes still give a
// usable font. The caller frees the result.
PangoFontDescription* describe(const Font& font) {
    PangoFontDescription* d = pango_font_description_new();
    pango_font_description_set_family(d, font.family.empty() ? Font::systemFamily() : font.family.c_str());
    pango_font_description_set_weight(d, font.bold ? PANGO_WEIGHT_BOLD : PANGO_WEIGHT_NORMAL);
    pango_font_description_set_absolute_size(d, std::max(font.pointSize, 0.01) * PANGO_SCALE);
    return d;
}

// Maps 0..1 to Pango's 16-bit color range, clamping first so that nothing wraps around: 0.5 gives
// 32768, 1.2 gives 65535.
guint16 c16(double v) { return guint16(std::lround(std::clamp(v, 0.0, 1.0) * 65535)); }

// `start` and `end` are byte offsets, the end exclusive. The list takes over the attributes
// inserted into it, so they are not freed here.
void addColor(PangoAttrList* list, const Color& c, guint start, guint end) {
    PangoAttribute* a = pango_attr_foreground_new(c16(c.r), c16(c.g), c16(c.b));
    a->start_index = start, a->end_index = end;
    pango_attr_list_insert(list, a);
    // 0 would read as "no alpha set"; the smallest step is invisible anyway.
    PangoAttribute* al = pango_attr_foreground_alpha_new(std::max<guint16>(1, c16(c.a)));
    al->start_index = start, al->end_index = end;
    pango_attr_list_insert(list, al);
}

// Turns each run's range into the UTF-8 byte offsets Pango counts in. A run without a foreground
// gets no color attribute and takes the color handed to the draw call. The caller unrefs the list.
PangoAttrList* attributesOf(const AttributedString& text) {
    PangoAttrList* list = pango_attr_list_new();
    for (const auto& run : text.runs()) {
        guint s = guint(text.byteOffset(run.range.location)), e = guint(text.byteOffset(run.range.end()));
        const auto& at = run.attributes;
        if (at.foreground) addColor(list, *at.foreground, s, e);
        if (at.font) {
            PangoFontDescription* d = describe(*at.font);
            PangoAttribute* a = pango_attr_font_desc_new(d);
            // The attribute holds its own copy of the description, so this one can go at once.
            pango_font_description_free(d);
            a->start_index = s, a->end_index = e;
            pango_attr_list_insert(list, a);
        }
        if (at.underline) {
            PangoAttribute* a = pango_attr_underline_new(PANGO_UNDERLINE_SINGLE);
            a->start_index = s, a->end_index = e;
            pango_attr_list_insert(list, a);
        }
        if (at.strikethrough) {
            PangoAttribute* a = pango_attr_strikethrough_new(TRUE);
            a->start_index = s, a->end_index = e;
            pango_attr_list_insert(list, a);
        }
    }
    return list;
}

// Brings the context to what `cr` draws with. Pango takes every matrix it is given as a change,
// the same one too, and then lays every text of the context out again at its next use; a context
// already set for this matrix and these font options is left as it is.
void updateContext(cairo_t* cr, PangoContext* context) {
    struct Applied {
        PangoContext* context = nullptr;
        cairo_font_options_t* surface = cairo_font_options_create();
        cairo_font_options_t* own = cairo_font_options_create();
        ~Applied() {
            cairo_font_options_destroy(surface);
            cairo_font_options_destroy(own);
        }
    };
    // Remembers the options last applied on this thread. Only one context is remembered, so
    // switching between two would update each time.
    thread_local Applied applied;
    cairo_font_options_t* surface = cairo_font_options_create();
    cairo_font_options_t* own = cairo_font_options_create();
    cairo_surface_get_font_options(cairo_get_target(cr), surface);
    cairo_get_font_options(cr, own);
    cairo_matrix_t m;
    cairo_get_matrix(cr, &m);
    const PangoMatrix* set = pango_context_get_matrix(context);
    // The translation is not compared, since moving text does not change its layout; scrolling
    // therefore costs no new layout. A context never updated has no matrix (`set` is null), so it
    // counts as different even if it sits at the address of a freed one.
    const bool same = applied.context == context && set && set->xx == m.xx && set->xy == m.xy && set->yx == m.yx &&
                      set->yy == m.yy && cairo_font_options_equal(surface, applied.surface) &&
                      cairo_font_options_equal(own, applied.own);
    if (same) {
        cairo_font_options_destroy(surface);
        cairo_font_options_destroy(own);
        return;
    }
    pango_cairo_update_context(cr, context);
    applied.context = context;
    // The swaps keep the new options in `applied` and leave the old ones in the locals, which are
    // freed next.
    std::swap(applied.surface, surface);
    std::swap(applied.own, own);
    cairo_font_options_destroy(surface);
    cairo_font_options_destroy(own);
}

bool truncating(LineBreakMode m) {
    return m == LineBreakMode::TruncatingHead || m == LineBreakMode::TruncatingTail ||
           m == LineBreakMode::TruncatingMiddle;
}

// Extent of the first `lines` lines, in points.
Size extentOf(PangoLayout* layout, int lines) {
    PangoLayoutIter* it = pango_layout_get_iter(layout);
    double w = 0, bottom = 0;
    int i = 0;
    do {
        if (i++ >= lines) break;
        PangoRectangle logical;
        pango_layout_iter_get_line_extents(it, nullptr, &logical);
        // Only the line's own width counts, not its x, so a short centered line in a wide layout
        // still measures short.
        w = std::max(w, double(logical.width) / PANGO_SCALE);
        bottom = double(logical.y + logical.height) / PANGO_SCALE;
    } while (pango_layout_iter_next_line(it));
    pango_layout_iter_free(it);
    return {w, bottom};
}

}  // namespace

// Keeps Pango's types out of the header. The layout is owned here, and `height` is the height of
// the kept lines, which draw() clips to.
struct TextLayout::Impl {
    PangoLayout* layout = nullptr;
    int keptLines = 0;
    double height = 0;
    // Where the kept lines stand (pango units), for the layout as it was at `serial`: pango lays
    // a text out again when its context changes.
    struct LineBox {
        int x, y, width, height, baseline;
    };
    std::vector<LineBox> boxes;
    guint boxesSerial = 0;
    // Reads the line frames again only when the serial shows that the layout has changed. At least
    // one box is always returned, even with no kept lines, so callers check `lines_` first.
    const std::vector<LineBox>& lineBoxes() {
        const guint serial = pango_layout_get_serial(layout);
        if (!boxes.empty() && serial == boxesSerial) return boxes;
        boxes.clear();
        PangoLayoutIter* it = pango_layout_get_iter(layout);
        do {
            PangoRectangle logical;
            pango_layout_iter_get_line_extents(it, nullptr, &logical);
            boxes.push_back({logical.x, logical.y, logical.width, logical.height, pango_layout_iter_get_baseline(it)});
        } while (int(boxes.size()) < keptLines && pango_layout_iter_next_line(it));
        pango_layout_iter_free(it);
        boxesSerial = serial;
        return boxes;
    }
    ~Impl() {
        if (layout) g_object_unref(layout);
    }
};

TextLayout::TextLayout(const std::string& text, const TextLayoutOptions& options)
    : TextLayout(AttributedString(text), options) {}

namespace {
// Totals of the layouts made on this thread and the bytes of text in them.
thread_local TextLayout::Made madeSoFar;
}  // namespace

TextLayout::Made TextLayout::made() { return madeSoFar; }

// Works in two passes: the text is first laid out in full to learn how many lines it needs and how
// many may stay, and only if some are dropped in a truncating mode is it laid out again with an
// ellipsis.
TextLayout::TextLayout(const AttributedString& text, const TextLayoutOptions& o) : impl_(std::make_unique<Impl>()) {
    ++madeSoFar.layouts;
    madeSoFar.bytes += text.string().size();
    PangoLayout* layout = pango_layout_new(sharedContext());
    impl_->layout = layout;
    pango_layout_set_text(layout, text.string().data(), int(text.string().size()));
    PangoAttrList* attrs = attributesOf(text);
    pango_layout_set_attributes(layout, attrs);
    pango_attr_list_unref(attrs);
    PangoFontDescription* d = describe(o.font);
    pango_layout_set_font_description(layout, d);
    pango_font_description_free(d);
    // Half of kUnbounded is the border, so an unbounded width from which some margin was taken
    // still counts as unbounded.
    bool boundedWidth = o.maxWidth < kUnbounded / 2;
    // Pango reads a negative width as no width at all, so a negative maxWidth is raised to 0 to
    // stay a limit.
    if (boundedWidth) pango_layout_set_width(layout, int(std::max(0.0, o.maxWidth) * PANGO_SCALE));
    pango_layout_set_wrap(layout, o.lineBreakMode == LineBreakMode::CharWrap ? PANGO_WRAP_CHAR : PANGO_WRAP_WORD_CHAR);
    switch (o.alignment) {
    case TextAlignment::Center: pango_layout_set_alignment(layout, PANGO_ALIGN_CENTER); break;
    case TextAlignment::Right: pango_layout_set_alignment(layout, PANGO_ALIGN_RIGHT); break;
    case TextAlignment::Justified: pango_layout_set_justify(layout, TRUE); break;
    default: break;
    }

    // Keep the lines that fit the line count and the height (at least one).
    int total = pango_layout_get_line_count(layout);
    int kept = total;
    if (o.numberOfLines > 0) kept = std::min(kept, o.numberOfLines);
    if (o.maxHeight < kUnbounded / 2) {
        PangoLayoutIter* it = pango_layout_get_iter(layout);
        int fit = 0;
        do {
            PangoRectangle logical;
            pango_layout_iter_get_line_extents(it, nullptr, &logical);
            double slack = 0;
            // Lets the last line pass the limit by what its height has beyond the point size. With
            // 20-point lines, a 17-point font and maxHeight 38, the slack is 3: the second line
            // ends at 40, within 41, and stays; without the slack only one line would.
            if (o.lastLineMayOverflow) slack = std::max(0.0, double(logical.height) / PANGO_SCALE - o.font.pointSize);
            if (double(logical.y + logical.height) / PANGO_SCALE > o.maxHeight + slack + 1e-6) break;
            ++fit;
        } while (pango_layout_iter_next_line(it));
        pango_layout_iter_free(it);
        kept = std::min(kept, std::max(fit, 1));
    }
    // Pango gives even an empty text one line; it counts as none unless the options ask to keep
    // it, so the size becomes zero.
    const bool noLine = text.string().empty() && !o.keepsEmptyLine;
    if (noLine) kept = 0;
    wrapped_ = noLine ? 0 : total;
    truncated_ = kept < total;
    if (truncated_ && truncating(o.lineBreakMode) && boundedWidth) {
        pango_layout_set_ellipsize(layout, o.lineBreakMode == LineBreakMode::TruncatingHead     ? PANGO_ELLIPSIZE_START
                                           : o.lineBreakMode == LineBreakMode::TruncatingMiddle ? PANGO_ELLIPSIZE_MIDDLE
                                                                                                 : PANGO_ELLIPSIZE_END);
        // A negative height is a number of lines, counted for each paragraph rather than for the
        // whole text, so `kept` remains the limit for measuring and drawing. The line count is
        // read again because the ellipsis changes the layout.
        pango_layout_set_height(layout, -kept);
        kept = std::min(kept, pango_layout_get_line_count(layout));
    }
    impl_->keptLines = kept;
    lines_ = kept;
    size_ = kept > 0 ? extentOf(layout, kept) : Size{0, 0};
    impl_->height = size_.height;
}

TextLayout::~TextLayout() = default;

// Takes each line from the source text by its byte range, so an ellipsis that is drawn does not
// appear in the result.
std::vector<std::string> TextLayout::lineTexts() const {
    std::vector<std::string> out;
    const char* text = pango_layout_get_text(impl_->layout);
    for (int i = 0; i < lines_; ++i) {
        PangoLayoutLine* line = pango_layout_get_line_readonly(impl_->layout, i);
        if (!line) break;
        std::string s(text + line->start_index, size_t(line->length));
        while (!s.empty() && (s.back() == '\n' || s.back() == '\r')) s.pop_back();
        out.push_back(std::move(s));
    }
    return out;
}

std::vector<Rect> TextLayout::lineFrames() const {
    std::vector<Rect> out;
    // The loop below adds a frame before it tests the count, so a layout without lines has to
    // leave here.
    if (lines_ == 0) return out;
    PangoLayoutIter* it = pango_layout_get_iter(impl_->layout);
    do {
        PangoRectangle logical;
        pango_layout_iter_get_line_extents(it, nullptr, &logical);
        out.push_back(Rect(double(logical.x) / PANGO_SCALE, double(logical.y) / PANGO_SCALE,
                           double(logical.width) / PANGO_SCALE, double(logical.height) / PANGO_SCALE));
    } while (int(out.size()) < lines_ && pango_layout_iter_next_line(it));
    pango_layout_iter_free(it);
    return out;
}

Rect TextLayout::lastLineFrame() const {
    if (lines_ == 0) return Rect();
    const Impl::LineBox& b = impl_->lineBoxes().back();
    return Rect(double(b.x) / PANGO_SCALE, double(b.y) / PANGO_SCALE, double(b.width) / PANGO_SCALE,
                double(b.height) / PANGO_SCALE);
}

// Gives one rectangle for each kept line the range touches, as high as the line. The range is in
// UTF-16 units and is turned into bytes first, then cut to each line's own bytes.
std::vector<Rect> TextLayout::rangeFrames(TextRange range) const {
    std::vector<Rect> out;
    if (lines_ == 0 || range.length == 0) return out;
    const std::string text = pango_layout_get_text(impl_->layout);
    const int from = int(utf8OffsetOfUtf16(text, range.location)), to = int(utf8OffsetOfUtf16(text, range.end()));
    PangoLayoutIter* it = pango_layout_get_iter(impl_->layout);
    int kept = 0;
    do {
        PangoLayoutLine* line = pango_layout_iter_get_line_readonly(it);
        const int start = std::max(from, line->start_index), end = std::min(to, line->start_index + line->length);
        if (start < end) {
            PangoRectangle logical;
            pango_layout_iter_get_line_extents(it, nullptr, &logical);
            int* ranges = nullptr;
            int count = 0;
            pango_layout_line_get_x_ranges(line, start, end, &ranges, &count);
            if (count > 0) {
                // Text of mixed direction can give several stretches on one line; they are joined
                // into one rectangle. Stretches 0..10 and 30..40 become 0..40, the gap included.
                // The positions already count from the layout's left edge, so the line's x is not
                // added.
                int left = ranges[0], right = ranges[1];
                for (int i = 1; i < count; ++i) {
                    left = std::min(left, ranges[2 * i]);
                    right = std::max(right, ranges[2 * i + 1]);
                }
                out.push_back(Rect(double(left) / PANGO_SCALE, double(logical.y) / PANGO_SCALE,
                                   double(right - left) / PANGO_SCALE, double(logical.height) / PANGO_SCALE));
            }
            g_free(ranges);
        }
    } while (++kept < lines_ && pango_layout_iter_next_line(it));
    pango_layout_iter_free(it);
    return out;
}

void TextLayout::draw(cairo_t* cr, Point origin, double width, const Color& color) const {
    if (lines_ == 0) return;
    PangoLayout* layout = impl_->layout;
    // A layout made without a width has nothing to align within, so it takes the drawing width
    // now. The change lasts: later draws find a width set and keep it.
    if (width > 0 && pango_layout_get_width(layout) < 0) pango_layout_set_width(layout, int(width * PANGO_SCALE));
    cairo_save(cr);
    // Pango draws all lines of the layout, so the clip hides those below the kept ones. It reaches
    // far out to both sides, so it cuts by height and hardly ever by width.
    cairo_rectangle(cr, origin.x - 1e4, origin.y, 2e4, impl_->height);
    cairo_clip(cr);
    cairo_set_source_rgba(cr, color.r, color.g, color.b, color.a);
    cairo_move_to(cr, origin.x, origin.y);
    updateContext(cr, pango_layout_get_context(layout));
    pango_cairo_show_layout(cr, layout);
    cairo_restore(cr);
}

// Draws only the kept lines near the band from `top` to `bottom`, both measured in points from the
// layout's own top, not from `origin`. This spares a long text the cost of its unseen lines.
void TextLayout::drawLines(cairo_t* cr, Point origin, const Color& color, double top, double bottom) const {
    if (lines_ == 0) return;
    PangoLayout* layout = impl_->layout;
    cairo_save(cr);
    cairo_set_source_rgba(cr, color.r, color.g, color.b, color.a);
    updateContext(cr, pango_layout_get_context(layout));
    // Read after updateContext(), which may cause a new layout; boxes read earlier could belong to
    // the old lines.
    const auto& boxes = impl_->lineBoxes();
    const int from = int(top * PANGO_SCALE), to = int(std::ceil(bottom * PANGO_SCALE));
    // The first line whose frame, grown by its height, reaches `top`.
    auto first = std::partition_point(boxes.begin(), boxes.end(),
                                      [from](const Impl::LineBox& b) { return b.y + 2 * b.height < from; });
    // When no line reaches the band, `first` is the end and the list may give null or a line past
    // the kept ones; the loop checks for both.
    GSList* line = g_slist_nth(pango_layout_get_lines_readonly(layout), guint(first - boxes.begin()));
    // The margin of one line height on either side keeps glyphs that reach out of their line's
    // frame. A line at y 100 with height 20 is drawn for a `top` up to 140 and a `bottom` from 80.
    for (auto b = first; b != boxes.end() && line && b->y - b->height <= to; ++b, line = line->next) {
        // A single line is drawn from its baseline, not its top, and without the layout's
        // alignment, so both offsets come from the box.
        cairo_move_to(cr, origin.x + double(b->x) / PANGO_SCALE, origin.y + double(b->baseline) / PANGO_SCALE);
        pango_cairo_show_layout_line(cr, static_cast<PangoLayoutLine*>(line->data));
    }
    cairo_restore(cr);
}

// Makes a layout just for its size and drops it; nothing is cached for attributed texts. A `lines`
// of 0 sets no line limit.
Size measureText(const AttributedString& text, const Font& font, Size constraint, LineBreakMode mode, int lines) {
    TextLayoutOptions o;
    o.font = font;
    o.maxWidth = constraint.width;
    o.maxHeight = constraint.height;
    o.lineBreakMode = mode;
    o.numberOfLines = lines;
    return TextLayout(text, o).size();
}

namespace {

// A plain text's size depends only on what is measured, and screens measure the same few texts
// again and again (a row's line height, a button's title at every layout).
struct Measured {
    std::string text;
    Font font;
    Size constraint;
    LineBreakMode mode;
    int lines;
    bool operator==(const Measured& other) const {
        return text == other.text && font == other.font && constraint.width == other.constraint.width &&
               constraint.height == other.constraint.height && mode == other.mode && lines == other.lines;
    }
};

// Hashes only fields that operator== compares too, so equal keys share a hash. Multiplying before
// each xor makes the order count: 100 by 50 and 50 by 100 mix differently.
struct MeasuredHash {
    size_t operator()(const Measured& m) const {
        size_t h = std::hash<std::string>()(m.text);
        for (size_t part : {std::hash<std::string>()(m.font.family), std::hash<double>()(m.font.pointSize),
                            size_t(m.font.bold), std::hash<double>()(m.constraint.width),
                            std::hash<double>()(m.constraint.height), size_t(m.mode), size_t(m.lines)})
            h = h * 1000003 ^ part;
        return h;
    }
};

}  // namespace

Size measureText(const std::string& text, const Font& font, Size constraint, LineBreakMode mode, int lines) {
    // Texts are laid out on the main thread; the cache is the calling thread's all the same.
    thread_local std::unordered_map<Measured, Size, MeasuredHash> sizes;
    Measured key{text, font, constraint, mode, lines};
    if (auto found = sizes.find(key); found != sizes.end()) return found->second;
    const Size size = measureText(AttributedString(text), font, constraint, mode, lines);
    // At 1024 entries the whole cache is emptied rather than its oldest entry sought, which bounds
    // the memory; the new size is added after that and so survives.
    if (sizes.size() >= 1024) sizes.clear();
    sizes.emplace(std::move(key), size);
    return size;
}

}  // namespace ui
