#include "ui/TextLayer.h"

namespace ui {

void TextLayer::drawInContext(cairo_t* cr) const {
    if (string_.empty()) return;
    TextLayoutOptions o;
    o.font = font_;
    o.maxWidth = bounds().width();
    o.numberOfLines = 1;
    o.lineBreakMode = LineBreakMode::Clip;
    o.alignment = alignment_;
    TextLayout layout(string_, o);
    layout.draw(cr, {0, 0}, bounds().width(), foreground_);
}

}  // namespace ui
