/*
 * Lays out, measures and draws text through TextLayout, keeping two results: drawn_ for the
 * current bounds and fitted_ for the last width measured. Changes to the text or its layout drop
 * both through forgetLayout(), while colours and highlighting are read at drawing time and leave
 * them alone. The queries about truncation, lines and extent use the same layout as drawContent(),
 * so they describe what is drawn.
 */
#include "ui/Label.h"

#include "ui/DrawnState.h"

#include <algorithm>
#include <cmath>

namespace ui {

Label::Label() { setUserInteractionEnabled(false); }

Label::Label(const Rect& frame) : Label() { setFrame(frame); }

void Label::setText(std::string text) {
    // The same text keeps the layout made for it.
    if (!attributed_ && text == text_) return;
    text_ = std::move(text);
    attributed_.reset();
    textChanged();
}

void Label::setAttributedText(std::optional<AttributedString> text) {
    // Passing none while a plain text is set must still clear that text, so two absent styled
    // texts count as no change only when text_ is empty too.
    if (text == attributed_ && (text || text_.empty())) return;
    attributed_ = std::move(text);
    text_ = attributed_ ? attributed_->string() : std::string();
    textChanged();
}

void Label::setFont(Font f) {
    if (f == font_) return;
    font_ = std::move(f);
    textChanged();
}

void Label::textChanged() {
    forgetLayout();
    setNeedsLayout();
}

void Label::forgetLayout() {
    drawn_.reset();
    fitted_.reset();
}

AttributedString Label::content() const { return attributed_ ? *attributed_ : AttributedString(text_); }

TextLayoutOptions Label::options(double width, double height) const {
    TextLayoutOptions o;
    o.font = effectiveFont();
    o.maxWidth = width;
    o.maxHeight = height;
    o.lineBreakMode = mode_;
    o.numberOfLines = lines_;
    o.alignment = alignment_;
    o.lastLineMayOverflow = true;
    return o;
}

Font Label::effectiveFont() const {
    if (!adjusts_ || lines_ != 1 || text_.empty()) return font_;
    double width = bounds().width();
    // A scale of 0 makes the minimum the font's own size, so nothing shrinks. At 17 points with a
    // scale of 0.9 the sizes tried are 17, 16.5, 16, 15.5 and 15.3, where max() cuts the last step
    // short.
    double minSize = minScale_ > 0 ? font_.pointSize * minScale_ : font_.pointSize;
    Font f = font_;
    AttributedString text = content();
    // Half-point steps down to the minimum.
    while (f.pointSize > minSize && measureText(text, f).width > width + 1e-6)
        f.pointSize = std::max(minSize, f.pointSize - 0.5);
    return f;
}

Size Label::sizeThatFits(Size size) const {
    double width = lines_ == 1 || size.width <= 0 ? kUnbounded : size.width;
    if (fitted_ && fitted_->first == width) return fitted_->second;
    TextLayoutOptions o = options(width, kUnbounded);
    // Measures in the full font: the one from options() depends on the current bounds, while
    // fitted_ is keyed by the proposed width alone.
    o.font = font_;
    Size s = TextLayout(content(), o).size();
    fitted_ = {width, {std::ceil(s.width), std::ceil(s.height)}};
    return fitted_->second;
}

bool Label::isTruncated() const {
    const TextLayout& layout = drawnLayout();
    return layout.isTruncated() || layout.size().width > bounds().width() + 0.5;
}

Label::Lines Label::lines() const {
    const TextLayout& layout = drawnLayout();
    return {layout.lineTexts(), layout.wrappedLineCount()};
}

bool Label::dropsLinesThatFit() const {
    Lines l = lines();
    // With a limit of 2, a text that wraps to 3 lines is cut by the limit and gives false; with no
    // limit, 2 lines drawn out of 3 give true.
    bool allowed = lines_ == 0 || l.wrapped <= lines_;
    return allowed && int(l.drawn.size()) < l.wrapped;
}

const TextLayout& Label::drawnLayout() const {
    const Size size = bounds().size;
    // Shrinking and truncation depend on the bounds, so a new size needs a new layout; references
    // returned earlier end with the old one.
    if (!drawn_ || drawnSize_ != size) {
        drawn_ = std::make_unique<TextLayout>(content(), options(size.width, size.height));
        drawnSize_ = size;
    }
    return *drawn_;
}

Rect Label::contentExtent() const {
    const Rect own = View::contentExtent();
    if (text_.empty()) return own;
    const Rect b = bounds();
    const Size s = drawnLayout().size();
    if (s.height <= b.height() && s.width <= b.width()) return own;
    // Lines are aligned within the width, so a wider one may start before it.
    const double over = std::max(0.0, s.width - b.width());
    // A text 120 wide in a label 100 wide has over = 20, so the extent runs from -20 to 120 and
    // covers every alignment.
    return own.unionWith(Rect(b.x() - over, b.y() + (b.height() - s.height) / 2, b.width() + 2 * over, s.height));
}

void Label::drawContent(cairo_t* cr) const {
    if (text_.empty()) return;
    Rect b = bounds();
    const TextLayout& layout = drawnLayout();
    Size s = layout.size();
    Color c = highlighted_ && highlightedColor_ ? *highlightedColor_ : textColor_;
    if (!enabled_) c = c.withAlpha(c.a * 0.5);
    // Vertically centred, as the platform's labels are.
    layout.draw(cr, {b.x(), b.y() + (b.height() - s.height) / 2}, b.width(), c);
}

void Label::addDrawnState(DrawnState& s) const {
    View::addDrawnState(s);
    s.add(attributed_.has_value());
    if (attributed_) {
        for (const auto& run : attributed_->runs()) {
            const TextAttributes& a = run.attributes;
            s.add(run.range.location), s.add(run.range.length);
            s.add(a.foreground), s.add(a.font.has_value()), s.add(a.underline), s.add(a.strikethrough);
            if (a.font) s.add(*a.font);
        }
    }
    s.add(font_), s.add(textColor_), s.add(highlightedColor_), s.add(highlighted_), s.add(enabled_);
    s.add(int(alignment_)), s.add(lines_), s.add(int(mode_)), s.add(adjusts_), s.add(minScale_);
}

}  // namespace ui
