#include "render/Renderer.h"

#include "render/TreePainter.h"
#include "ui/Screen.h"
#include "ui/Window.h"

#include <cairo.h>

#include <cmath>
#include <cstdlib>
#include <fstream>

namespace ui {

namespace {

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
    TreePainter::paint(cr, view);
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
