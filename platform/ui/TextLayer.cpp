/*
 * Draws the layer's present text, animated or plain, through a TextLayout made anew for each draw,
 * and puts that same text into the drawn state, so a text animation's step changes the state too.
 */
#include "ui/TextLayer.h"

#include "ui/DrawnState.h"
#include "ui/TextKeyframes.h"

namespace ui {

void TextLayer::drawInContext(cairo_t* cr) const {
    const std::string text = presentationString(*this);
    if (text.empty()) return;
    TextLayoutOptions o;
    o.font = font_;
    o.maxWidth = bounds().width();
    o.numberOfLines = 1;
    o.lineBreakMode = LineBreakMode::Clip;
    o.alignment = alignment_;
    TextLayout layout(text, o);
    layout.draw(cr, {0, 0}, bounds().width(), foreground_);
}

void TextLayer::addDrawnState(DrawnState& s) const {
    Layer::addDrawnState(s);
    s.add(presentationString(*this)), s.add(font_), s.add(foreground_), s.add(int(alignment_));
}

}  // namespace ui
