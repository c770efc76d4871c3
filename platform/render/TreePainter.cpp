/*
 * Walks a view tree depth first and draws it with cairo. drawView and drawLayer set up coordinates
 * and opacity groups, then pass drawLayerBody a callback for what lies inside, so shadow and
 * background come before the children and the border after them. A view's own content comes first,
 * then its layer's sublayers, then its subviews. Each level saves and restores the cairo state,
 * which keeps its transform and clip from its siblings.
 */
#include "render/TreePainter.h"

#include "ui/Layer.h"
#include "ui/Path.h"

#include <cairo.h>

#include <algorithm>
#include <functional>

namespace ui {

namespace {

void setColor(cairo_t* cr, const Color& c) { cairo_set_source_rgba(cr, c.r, c.g, c.b, c.a); }

// Moves from the superlayer's coordinates into the layer's bounds coordinates.
void enter(cairo_t* cr, const Layer& l) {
    Rect b = l.presentationBounds();
    Point p = l.presentationPosition();
    AffineTransform t = l.presentationTransform();
    Point a = l.anchorPoint();
    cairo_translate(cr, p.x, p.y);
    cairo_matrix_t m;
    cairo_matrix_init(&m, t.a, t.b, t.c, t.d, t.tx, t.ty);
    cairo_transform(cr, &m);
    // Puts the anchor at the origin, so the transform turns and scales about it: bounds of 100 x
    // 40 at 0,0 with anchor 0.5,0.5 shift by -50,-20.
    cairo_translate(cr, -a.x * b.width() - b.x(), -a.y * b.height() - b.y());
}

void drawLayerBody(cairo_t* cr, Layer& l, const std::function<void()>& content) {
    Rect b = l.presentationBounds();
    double radius = l.presentationCornerRadius();
    if (l.shadowOpacity() > 0) {
        // A soft-edged copy of the outline behind the layer.
        Size off = l.shadowOffset();
        double spread = std::max(0.0, l.shadowRadius());
        int steps = spread > 0 ? 4 : 1;
        // Largest first: a radius of 8 grows the outline by 8, 6, 4 and 2, each at a quarter of
        // the shadow's alpha, so the overlap is densest inside.
        for (int i = steps; i >= 1; --i) {
            double grow = spread * i / steps;
            Path::roundedRect(b.offsetBy(off.width, off.height).insetBy(-grow / 2, -grow / 2), radius + grow / 2).apply(cr);
            Color c = l.shadowColor();
            setColor(cr, c.withAlpha(c.a * l.shadowOpacity() / steps));
            cairo_fill(cr);
        }
    }
    if (auto bg = l.presentationBackgroundColor(); bg && !bg->isClear()) {
        Path::roundedRect(b, radius).apply(cr);
        setColor(cr, *bg);
        cairo_fill(cr);
    }
    cairo_save(cr);
    if (l.masksToBounds()) {
        Path::roundedRect(b, radius).apply(cr);
        cairo_clip(cr);
    }
    l.display();
    l.drawInContext(cr);
    content();
    // Drops the bounds clip before the border is stroked.
    cairo_restore(cr);
    double border = l.presentationBorderWidth();
    if (border > 0) {
        // A stroke straddles its path, so the path lies half a width inside: a border of 2 insets
        // by 1 and turns a radius of 8 into 7.
        Path::roundedRect(b.insetBy(border / 2, border / 2), std::max(0.0, radius - border / 2)).apply(cr);
        setColor(cr, l.borderColor());
        cairo_set_line_width(cr, border);
        cairo_stroke(cr);
    }
}

void drawLayer(cairo_t* cr, Layer& l) {
    if (l.isHidden() || l.presentationOpacity() <= 0) return;
    cairo_save(cr);
    enter(cr, l);
    double alpha = l.presentationOpacity();
    // Grouped so that overlapping parts are composed first and faded once, together.
    if (alpha < 1) cairo_push_group(cr);
    drawLayerBody(cr, l, [&] {
        for (auto& s : l.sublayers()) drawLayer(cr, *s);
    });
    if (alpha < 1) {
        cairo_pop_group_to_source(cr);
        cairo_paint_with_alpha(cr, alpha);
    }
    cairo_restore(cr);
}

void drawView(cairo_t* cr, View& v, bool isRoot, const TreePainter::Cull* cull) {
    Layer& l = v.layer();
    if (v.isHidden() || l.presentationOpacity() <= 0) return;
    if (cull && cull->skips(v)) return;
    cairo_save(cr);
    if (!isRoot) enter(cr, l);
    else {
        Rect b = l.presentationBounds();
        cairo_translate(cr, -b.x(), -b.y());
    }
    double alpha = l.presentationOpacity();
    if (alpha < 1) {
        // A group is as large as the clip; where the view's drawing reaches is known, it is made
        // no larger: its edges touch nothing drawn, so the pixels come out the same.
        PixelBox reach;
        if (cull && cull->reach(v, reach)) {
            cairo_matrix_t m;
            cairo_get_matrix(cr, &m);
            // The reach is in frame pixels, so the clip is made without the drawing matrix, which
            // is then put back.
            cairo_identity_matrix(cr);
            cairo_rectangle(cr, reach.x0, reach.y0, reach.x1 - reach.x0, reach.y1 - reach.y0);
            cairo_clip(cr);
            cairo_set_matrix(cr, &m);
        }
        cairo_push_group(cr);
    }
    drawLayerBody(cr, l, [&] {
        v.drawContent(cr);
        for (auto& s : l.sublayers()) drawLayer(cr, *s);
        auto subs = v.subviews();
        for (auto& s : subs) drawView(cr, *s, false, cull);
    });
    if (alpha < 1) {
        cairo_pop_group_to_source(cr);
        cairo_paint_with_alpha(cr, alpha);
    }
    cairo_restore(cr);
}

}  // namespace

void TreePainter::paint(cairo_t* cr, View& root, const Cull* cull) { drawView(cr, root, true, cull); }

}  // namespace ui
