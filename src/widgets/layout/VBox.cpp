/*
 * Measures and places a vertical column for the layout pass in Box, reading the children's current
 * frames.
 */
#include "widgets/layout/VBox.h"

#include "widgets/layout/LayoutElement.h"

#include <algorithm>

ui::Size VBox::measureSize() const {
    const auto& subs = subviews();
    double width = 0, height = paddingTop();
    for (size_t i = 0; i < subs.size(); ++i) {
        ui::Rect f = subs[i]->frame();
        width = std::max(width, f.width());
        if (!LayoutElement::includeInLayout(*subs[i])) continue;
        height += f.height();
        // An unmarked last subview leaves the gap before it in the total: heights 20 and 30, then
        // an unmarked view, with gap 4 and no padding, measure 58.
        if (i + 1 < subs.size()) height += gap();
    }
    return {paddingLeft() + width + paddingRight(), height + paddingBottom()};
}

void VBox::layoutChildWithSize(ui::Size size) {
    double y = paddingTop();
    for (const auto& child : subviews()) {
        if (!LayoutElement::includeInLayout(*child)) continue;
        ui::Size own = child->frame().size;
        double x = 0;
        switch (horizontalAlign()) {
            case AlignLeft: x = paddingLeft(); break;
            case AlignRight: x = size.width - paddingRight() - own.width; break;
            // Centring uses the full width without the paddings: width 100 and child 40 give x =
            // 30.
            case AlignCenter: x = (size.width - own.width) / 2; break;
            default: break;
        }
        child->setFrame(ui::Rect(x, y, own.width, own.height));
        y += own.height + gap();
    }
}
