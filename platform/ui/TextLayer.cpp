#include "ui/TextLayer.h"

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

}  // namespace ui
