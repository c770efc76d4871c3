#pragma once

#include "ui/AttributedString.h"
#include "ui/TextLayout.h"
#include "ui/View.h"

#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace ui {

// Read-only text: plain or styled, in a font and colour, aligned, on one or more lines,
// truncated or shrunk to fit. Measures and draws through the same text layout.
class Label : public View {
public:
    Label();
    explicit Label(const Rect& frame);
    std::string typeName() const override { return "Label"; }
    std::string displayedText() const override { return text_; }

    const std::string& text() const { return text_; }
    void setText(std::string text);
    // Styled text; its string becomes text(). Setting plain text drops the styles.
    const std::optional<AttributedString>& attributedText() const { return attributed_; }
    void setAttributedText(std::optional<AttributedString> text);

    const Font& font() const { return font_; }
    void setFont(Font f);
    Color textColor() const { return textColor_; }
    void setTextColor(Color c) { textColor_ = c; }
    std::optional<Color> highlightedTextColor() const { return highlightedColor_; }
    void setHighlightedTextColor(std::optional<Color> c) { highlightedColor_ = c; }
    bool isHighlighted() const { return highlighted_; }
    void setHighlighted(bool h) { highlighted_ = h; }
    bool isEnabled() const { return enabled_; }
    void setEnabled(bool e) { enabled_ = e; }
    TextAlignment textAlignment() const { return alignment_; }
    void setTextAlignment(TextAlignment a) { alignment_ = a, forgetLayout(); }
    int numberOfLines() const { return lines_; }
    void setNumberOfLines(int n) { lines_ = n < 0 ? 0 : n, forgetLayout(); }
    LineBreakMode lineBreakMode() const { return mode_; }
    void setLineBreakMode(LineBreakMode m) { mode_ = m, forgetLayout(); }
    bool adjustsFontSizeToFitWidth() const { return adjusts_; }
    void setAdjustsFontSizeToFitWidth(bool a) { adjusts_ = a, forgetLayout(); }
    double minimumScaleFactor() const { return minScale_; }
    void setMinimumScaleFactor(double s) { minScale_ = s, forgetLayout(); }

    // The font the text is drawn in: the font, shrunk (one line, adjustsFontSizeToFitWidth)
    // until the text fits the width or the minimum scale is reached.
    Font effectiveFont() const;
    // Width limited to size.width when more than one line is allowed; rounded up.
    Size sizeThatFits(Size size) const override;
    // What the text shows as laid out in the current bounds (after truncation).
    bool isTruncated() const;
    // The lines laid out in the current bounds: the text of each one drawn, and how many the
    // text takes at the width.
    struct Lines {
        std::vector<std::string> drawn;
        int wrapped = 0;
    };
    Lines lines() const;
    // The line limit (or none) allows every line the text takes, yet the height drops some.
    bool dropsLinesThatFit() const;

    void drawContent(cairo_t* cr) const override;
    void addDrawnState(DrawnState& state) const override;
    // A text taller or wider than the label is drawn past its bounds.
    Rect contentExtent() const override;

private:
    AttributedString content() const;
    const TextLayout& drawnLayout() const;
    TextLayoutOptions options(double width, double height) const;
    void textChanged();
    void forgetLayout();

    std::string text_;
    std::optional<AttributedString> attributed_;
    Font font_ = Font::systemFont(17);
    Color textColor_ = Color::black();
    std::optional<Color> highlightedColor_;
    bool highlighted_ = false;
    bool enabled_ = true;
    TextAlignment alignment_ = TextAlignment::Left;
    int lines_ = 1;
    LineBreakMode mode_ = LineBreakMode::TruncatingTail;
    bool adjusts_ = false;
    double minScale_ = 0;
    // The layout last drawn, for the size it was made for: a frame redrawn with nothing changed
    // in the label draws it again instead of laying the text out anew.
    mutable std::unique_ptr<TextLayout> drawn_;
    mutable Size drawnSize_;
    // The last size measured, for the width it was measured at: text, font and width unchanged
    // give it again.
    mutable std::optional<std::pair<double, Size>> fitted_;
};

}  // namespace ui
