/*
 * Holds a string with its style for drawing as a layer. The setters only store what they are
 * given; drawInContext() and addDrawnState() read it when called. Both prefer the text of a
 * running "string" animation, so string() can differ from what is on screen.
 */
#pragma once

#include "ui/Font.h"
#include "ui/Layer.h"
#include "ui/TextLayout.h"

#include <string>

namespace ui {

// A layer that draws one text in its bounds: one line, cut at the bounds, aligned.
class TextLayer : public Layer {
public:
    const std::string& string() const { return string_; }
    void setString(std::string s) { string_ = std::move(s); }
    const Font& font() const { return font_; }
    void setFont(Font f) { font_ = std::move(f); }
    Color foregroundColor() const { return foreground_; }
    void setForegroundColor(Color c) { foreground_ = c; }
    TextAlignment alignmentMode() const { return alignment_; }
    void setAlignmentMode(TextAlignment a) { alignment_ = a; }
    double contentsScale = 1;

    void drawInContext(cairo_t* cr) const override;
    void addDrawnState(DrawnState& state) const override;

private:
    std::string string_;
    Font font_ = Font::systemFont(36);
    Color foreground_ = Color::whiteColor();
    TextAlignment alignment_ = TextAlignment::Natural;
};

}  // namespace ui
