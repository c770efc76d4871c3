/*
 * Computes each marked child's frame from its stored layout numbers, running the same one-axis
 * calculation for width and height. The axes are independent, and children don't affect one
 * another.
 */
#include "widgets/layout/Group.h"

#include "widgets/layout/LayoutElement.h"

#include <algorithm>
#include <cmath>

namespace {

// One axis: the size from the percentage or both edges, then the position from the centre
// offset or an edge; what is not given keeps the child's current value.
struct Axis {
    double size;
    double origin;
};

Axis place(double space, double currentSize, double currentOrigin, std::optional<double> lead,
           std::optional<double> trail, std::optional<double> centre, std::optional<double> percent) {
    double size = currentSize;
    // The percentage applies to what the given edges leave: space 200, lead 20, trail 30 and 50
    // percent give 150 * 0.5 = 75. Values over 100 count as 100.
    if (percent) {
        double room = space;
        if (lead) room -= *lead;
        if (trail) room -= *trail;
        size = std::round(static_cast<float>(room * std::min(*percent * 0.01, 1.0)));
    } else if (lead && trail) {
        size = space - *trail - *lead;
    }
    double origin = currentOrigin;
    // The centre offset beats both edges, and lead beats trail. For space 300 and size 100, centre
    // 10 gives origin 110, while trail 20 alone gives 180.
    if (centre) origin = (space - size) * 0.5 + *centre;
    else if (lead) origin = *lead;
    else if (trail) origin = space - size - *trail;
    return {size, origin};
}

}  // namespace

void Group::layoutSubviews() {
    using L = LayoutElement;
    double W = bounds().width(), H = bounds().height();
    for (const auto& child : subviews()) {
        if (!L::includeInLayout(*child)) continue;
        ui::Rect f = child->frame();
        Axis h = place(W, f.width(), f.x(), L::floatValue(*child, "left"), L::floatValue(*child, "right"),
                       L::floatValue(*child, "horizontalCenter"), L::floatValue(*child, "percentWidth"));
        Axis v = place(H, f.height(), f.y(), L::floatValue(*child, "top"), L::floatValue(*child, "bottom"),
                       L::floatValue(*child, "verticalCenter"), L::floatValue(*child, "percentHeight"));
        child->setFrame(ui::Rect(h.origin, v.origin, h.size, v.size));
    }
}
