#include "render/Renderer.h"

#include "ui/Layer.h"
#include "ui/Path.h"
#include "ui/Screen.h"
#include "ui/Window.h"

#include <cairo.h>

#include <cmath>
#include <cstdlib>
#include <fstream>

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
    cairo_translate(cr, -a.x * b.width() - b.x(), -a.y * b.height() - b.y());
}

void drawLayerBody(cairo_t* cr, Layer& l, const std::function<void()>& content) {
    Rect b = l.presentationBounds();
    double radius = l.presentationFloat("cornerRadius");
    if (l.shadowOpacity() > 0) {
        // A soft-edged copy of the outline behind the layer.
        Size off = l.shadowOffset();
        double spread = std::max(0.0, l.shadowRadius());
        int steps = spread > 0 ? 4 : 1;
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
    cairo_restore(cr);
    double border = l.presentationFloat("borderWidth");
    if (border > 0) {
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

void drawView(cairo_t* cr, View& v, bool isRoot) {
    Layer& l = v.layer();
    if (v.isHidden() || l.presentationOpacity() <= 0) return;
    cairo_save(cr);
    if (!isRoot) enter(cr, l);
    else {
        Rect b = l.presentationBounds();
        cairo_translate(cr, -b.x(), -b.y());
    }
    double alpha = l.presentationOpacity();
    if (alpha < 1) cairo_push_group(cr);
    drawLayerBody(cr, l, [&] {
        v.drawContent(cr);
        for (auto& s : l.sublayers()) drawLayer(cr, *s);
        auto subs = v.subviews();
        for (auto& s : subs) drawView(cr, *s, false);
    });
    if (alpha < 1) {
        cairo_pop_group_to_source(cr);
        cairo_paint_with_alpha(cr, alpha);
    }
    cairo_restore(cr);
}

// The last surface drawn, drawn into again once no image holds it: a display redraws at the same
// size frame after frame, and a fresh surface each time costs more in new pages than the drawing.
class KeptSurface {
public:
    ~KeptSurface() {
        if (surface_) cairo_surface_destroy(surface_);
    }
    // A cleared surface of that size, with a reference for the caller.
    cairo_surface_t* take(int w, int h) {
        if (surface_ && cairo_surface_get_reference_count(surface_) == 1 && cairo_image_surface_get_width(surface_) == w &&
            cairo_image_surface_get_height(surface_) == h) {
            cairo_t* cr = cairo_create(surface_);
            cairo_set_operator(cr, CAIRO_OPERATOR_CLEAR);
            cairo_paint(cr);
            cairo_destroy(cr);
            return cairo_surface_reference(surface_);
        }
        if (surface_) cairo_surface_destroy(surface_);
        surface_ = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, w, h);
        return cairo_surface_reference(surface_);
    }

private:
    cairo_surface_t* surface_ = nullptr;
};

}  // namespace

std::shared_ptr<Image> Renderer::render(View& view, double scale) {
    if (scale <= 0) scale = Screen::main().scale();
    if (Window* w = view.window()) w->layoutIfNeeded();
    else view.layoutIfNeeded();
    // Drawn straight into the surface the image keeps (no copy of the pixels afterwards).
    const Size size = view.bounds().size;
    const int w = int(std::lround(size.width * scale)), h = int(std::lround(size.height * scale));
    if (w <= 0 || h <= 0) return nullptr;
    static thread_local KeptSurface kept;
    cairo_surface_t* surface = kept.take(w, h);
    cairo_t* cr = cairo_create(surface);
    cairo_scale(cr, scale, scale);
    drawView(cr, view, true);
    cairo_destroy(cr);
    cairo_surface_flush(surface);
    auto image = Image::fromSurface(surface, scale);
    cairo_surface_destroy(surface);
    return image;
}

bool Renderer::writePNG(View& view, const std::string& path, double scale) {
    auto image = render(view, scale);
    if (!image) return false;
    auto data = image->pngData();
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    if (!out) return false;
    out.write(reinterpret_cast<const char*>(data.data()), std::streamsize(data.size()));
    return bool(out);
}

std::string Renderer::saveScreenshotIfRequested(View& view, const std::string& name) {
    const char* dir = std::getenv("TESSEL_SCREENSHOT_DIR");
    if (!dir || !*dir) return "";
    std::string path = std::string(dir) + "/" + name + ".png";
    return writePNG(view, path) ? path : "";
}

}  // namespace ui
