/*
 * Keeps one image surface and repaints only the boxes that changed. A draw lays the tree out,
 * sizes the surface, has damage_ record the tree, then clears and repaints each box it returns,
 * with a BoxCull leaving out views that do not reach it. The cull answers from damage_'s records,
 * so the update must come before the painting.
 */
#include "render/KeptFrame.h"

#include "render/TreePainter.h"
#include "ui/Screen.h"
#include "ui/Window.h"

#include <cairo.h>

#include <cmath>

namespace ui {

namespace {

class BoxCull : public TreePainter::Cull {
public:
    BoxCull(const FrameDamage& damage, const PixelBox& box) : damage_(damage), box_(box) {}
    // Tests the one box being painted, not the whole damage, so a view that reaches only another
    // box is left out.
    bool skips(const View& view) const override { return !damage_.reaches(view, box_); }
    bool reach(const View& view, PixelBox& box) const override { return damage_.reach(view, box); }

private:
    const FrameDamage& damage_;
    PixelBox box_;
};

}  // namespace

KeptFrame::~KeptFrame() {
    if (surface_) cairo_surface_destroy(surface_);
}

int KeptFrame::pixelWidth() const { return surface_ ? cairo_image_surface_get_width(surface_) : 0; }

int KeptFrame::pixelHeight() const { return surface_ ? cairo_image_surface_get_height(surface_) : 0; }

const std::vector<PixelBox>& KeptFrame::draw(View& root, double scale, bool whole) {
    if (scale <= 0) scale = Screen::main().scale();
    if (Window* w = root.window()) w->layoutIfNeeded();
    else root.layoutIfNeeded();
    const Size size = root.bounds().size;
    const int w = int(std::lround(size.width * scale)), h = int(std::lround(size.height * scale));
    if (w <= 0 || h <= 0) return none_;
    if (!surface_ || w != pixelWidth() || h != pixelHeight()) {
        if (surface_) cairo_surface_destroy(surface_);
        surface_ = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, w, h);
        // A new surface starts out transparent, with nothing of the earlier picture to keep.
        whole = true;
    }
    if (&root != root_ || scale != scale_) whole = true;
    root_ = &root;
    scale_ = scale;

    const auto& boxes = damage_.update(root, scale, w, h, whole);
    // One rectangle at a time: antialiased edges come out exactly as in a whole frame only under a
    // clip of one pixel-aligned rectangle.
    for (const auto& b : boxes) {
        cairo_t* cr = cairo_create(surface_);
        cairo_rectangle(cr, b.x0, b.y0, b.x1 - b.x0, b.y1 - b.y0);
        cairo_clip(cr);
        cairo_set_operator(cr, CAIRO_OPERATOR_CLEAR);
        cairo_paint(cr);
        cairo_set_operator(cr, CAIRO_OPERATOR_OVER);
        // Scaled only after the clip is set, since the box is in pixels while the painter draws in
        // points.
        cairo_scale(cr, scale, scale);
        BoxCull cull(damage_, b);
        TreePainter::paint(cr, root, &cull);
        cairo_destroy(cr);
    }
    if (!boxes.empty()) cairo_surface_flush(surface_);
    return boxes;
}

}  // namespace ui
