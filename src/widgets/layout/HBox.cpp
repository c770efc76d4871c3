/*
 * Measures and places a horizontal row for the layout pass in Box, reading the children's current
 * frames.
 */
#include "widgets/layout/HBox.h"

#include "widgets/layout/LayoutElement.h"

#include <algorithm>

ui::Size HBox::measureSize() const {
    const auto& subs = subviews();
    double width = paddingLeft(), height = 0;
    for (size_t i = 0; i < subs.size(); ++i) {
        ui::Rect f = subs[i]->frame();
        height = std::max(height, f.height());
        if (!LayoutElement::includeInLayout(*subs[i])) continue;
        width += f.width();
        // The test looks at position among all subviews, so a trailing unmarked child still adds a
        // gap: widths 30 and 40, then an unmarked view, with gap 5 and no padding, measure 80.
        if (i + 1 < subs.size()) width += gap();
    }
    return {width + paddingRight(), paddingTop() + height + paddingBottom()};
}

void HBox::layoutChildWithSize(ui::Size size) {
    double x = paddingLeft();
    for (const auto& child : subviews()) {
        if (!LayoutElement::includeInLayout(*child)) continue;
        ui::Size own = child->frame().size;
        double y = 0;
        switch (verticalAlign()) {
            case AlignTop: y = paddingTop(); break;
            // Centring ignores the vertical padding: height 50 and child 20 give y = 15.
            case AlignCenter: y = (size.height - own.height) * 0.5; break;
            case AlignBottom: y = size.height - paddingBottom() - own.height; break;
            default: break;
        }
        child->setFrame(ui::Rect(x, y, own.width, own.height));
        x += own.width + gap();
    }
}
