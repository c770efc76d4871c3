/*
 * Runs picture effects in a separately loaded pixel module and returns new images, or nullptr when
 * there is no result. An operation checks its input, gets the module through engine(), describes
 * the source pixels with viewOf() and copies the outcome back with imageOf(). Apart from
 * squareThumbnail(), results come back at scale 1 whatever the source's scale. digestName() stands
 * apart and turns text into a fixed-length name.
 */
#include "photos/ImageProcessing.h"

#include "foundation/Log.h"
#include "foundation/SharedModule.h"
#include "photos/PixelModule.h"

#include <cairo.h>

#include <algorithm>
#include <cstdio>
#include <cstring>

namespace photos {

namespace {

// libvips and its many format libraries load only when a picture is first processed.
fd::LazyModule<PixelModule>& pixelModule() {
    static fd::LazyModule<PixelModule> module(PixelModule::kName, PixelModule::kAbi);
    return module;
}

// A failed load is logged at each request and reaches the callers as nullptr.
PixelModule* engine() {
    auto* engine = pixelModule().get();
    if (!engine) FD_LOG("%s", pixelModule().error().c_str());
    return engine;
}

PixelView viewOf(const ui::Image& image) {
    cairo_surface_t* s = image.surface();
    // Finishes pending cairo drawing so that the bytes are current. The view borrows the surface's
    // memory, so the image must stay alive while the view is in use.
    cairo_surface_flush(s);
    PixelView view;
    view.data = cairo_image_surface_get_data(s);
    view.width = cairo_image_surface_get_width(s);
    view.height = cairo_image_surface_get_height(s);
    view.stride = cairo_image_surface_get_stride(s);
    // The fourth byte of an RGB24 pixel is unused, so it must not be taken for alpha as in ARGB32.
    view.opaque = cairo_image_surface_get_format(s) == CAIRO_FORMAT_RGB24;
    return view;
}

std::shared_ptr<ui::Image> imageOf(const PixelBuffer& pixels, double scale = 1) {
    if (!pixels.error.empty()) {
        FD_LOG("%s", pixels.error.c_str());
        return nullptr;
    }
    const int w = pixels.width, h = pixels.height;
    cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, w, h);
    int stride = cairo_image_surface_get_stride(s);
    unsigned char* out = cairo_image_surface_get_data(s);
    // pixels.bytes is packed at 4 bytes a pixel, while cairo's rows lie stride bytes apart, hence
    // the copy row by row. A 3 by 2 picture needs 24 bytes, 12 per row; a shorter buffer is not
    // copied and the image stays blank.
    if (out && pixels.bytes.size() >= static_cast<size_t>(w) * h * 4)
        for (int y = 0; y < h; ++y)
            std::memcpy(out + static_cast<size_t>(y) * stride, pixels.bytes.data() + static_cast<size_t>(y) * w * 4, w * 4);
    // Tells cairo that the pixels were written directly, so that it does not rely on cached
    // contents.
    cairo_surface_mark_dirty(s);
    auto result = ui::Image::fromSurface(s, scale);
    cairo_surface_destroy(s);
    return result;
}

bool hasPixels(const ui::Image& image) { return image.pixelWidth() > 0 && image.pixelHeight() > 0; }

// Leaves the check for an empty image to applyEffect().
std::shared_ptr<ui::Image> recolour(const ui::Image& image, const double (&matrix)[9], const double (&offset)[3] = {0, 0, 0}) {
    auto* e = engine();
    return e ? imageOf(e->recolour(viewOf(image), matrix, offset)) : nullptr;
}

}  // namespace

std::string ImageProcessing::unavailableReason() {
    // Asking loads the module if that has not happened yet; an empty string means it is available.
    return pixelModule().get() ? std::string() : pixelModule().error();
}

std::shared_ptr<ui::Image> ImageProcessing::rotateQuarterClockwise(const ui::Image& image) {
    // Testing the pixels first keeps an empty image from loading the module.
    auto* e = hasPixels(image) ? engine() : nullptr;
    return e ? imageOf(e->rotateQuarterClockwise(viewOf(image))) : nullptr;
}

std::shared_ptr<ui::Image> ImageProcessing::pixellate(const ui::Image& image, int cell) {
    auto* e = hasPixels(image) ? engine() : nullptr;
    // A cell of zero or less is treated as 1.
    return e ? imageOf(e->pixellate(viewOf(image), std::max(1, cell))) : nullptr;
}

std::shared_ptr<ui::Image> ImageProcessing::blendDisc(const ui::Image& over, const ui::Image& under, ui::Point center,
                                                      double r0, double r1) {
    auto* e = hasPixels(under) ? engine() : nullptr;
    return e ? imageOf(e->blendDisc(viewOf(over), viewOf(under), center.x, center.y, r0, r1)) : nullptr;
}

std::shared_ptr<ui::Image> ImageProcessing::resize(const ui::Image& image, double factor) {
    // The comparison is false for NaN as well, so a zero, negative or NaN factor gives nullptr.
    auto* e = hasPixels(image) && factor > 0 ? engine() : nullptr;
    return e ? imageOf(e->resize(viewOf(image), factor)) : nullptr;
}

std::shared_ptr<ui::Image> ImageProcessing::squareThumbnail(const ui::Image& image, int pixels, double scale) {
    auto* e = hasPixels(image) ? engine() : nullptr;
    // scale goes to the returned image alone; the module is asked for a size in pixels.
    return e ? imageOf(e->squareThumbnail(viewOf(image), pixels), scale) : nullptr;
}

std::shared_ptr<ui::Image> ImageProcessing::vignette(const ui::Image& image, ui::Point center, double radius,
                                                     double intensity) {
    auto* e = hasPixels(image) ? engine() : nullptr;
    return e ? imageOf(e->vignette(viewOf(image), center.x, center.y, std::max(1.0, radius), intensity)) : nullptr;
}

std::shared_ptr<ui::Image> ImageProcessing::applyEffect(const ui::Image& image, const std::string& name) {
    // Checked once for all effects. Names must match exactly, and an unknown one gives nullptr
    // just as an empty image does.
    if (!hasPixels(image)) return nullptr;
    if (name == "CIVignetteEffect") {
        double w = image.pixelWidth(), h = image.pixelHeight();
        // The centre and radius count pixels: a 400 by 300 picture gets centre (200, 150) and
        // radius 150, which reaches the nearer edges.
        return vignette(image, {w / 2, h / 2}, std::min(w, h) / 2, 0.9);
    }
    if (name == "CISepiaTone") return recolour(image, {0.393, 0.769, 0.189, 0.349, 0.686, 0.168, 0.272, 0.534, 0.131});
    // Equal weights in all three rows make the channels equal, a grey; they sum to 1, so white
    // keeps its brightness.
    if (name == "CIPhotoEffectMono")
        return recolour(image, {0.2126, 0.7152, 0.0722, 0.2126, 0.7152, 0.0722, 0.2126, 0.7152, 0.0722});
    // Each row sums to 1 and the offsets are equal, so a grey is darkened without gaining a tint.
    if (name == "CIPhotoEffectChrome")  // more saturation and contrast
        return recolour(image, {1.28, -0.22, -0.06, -0.08, 1.14, -0.06, -0.08, -0.22, 1.3}, {-8, -8, -8});
    if (name == "CIPhotoEffectProcess")  // cool, faded, lifted blacks
        return recolour(image, {0.8, 0.15, 0.0, 0.05, 0.9, 0.05, 0.05, 0.1, 0.95}, {10, 14, 24});
    if (name == "CIPhotoEffectTransfer")  // warm, slightly faded
        return recolour(image, {1.05, 0.1, 0.0, 0.05, 0.95, 0.0, 0.0, 0.05, 0.8}, {12, 6, 0});
    return nullptr;
}

std::string ImageProcessing::digestName(const std::string& text) {
    uint64_t h = 1469598103934665603ull;
    // unsigned char keeps bytes above 127 from being sign-extended, and the unsigned product wraps
    // modulo 2^64 by definition. Multiplying after each byte makes the order of the bytes count.
    for (unsigned char c : text) h = (h ^ c) * 1099511628211ull;
    // Room for 16 zero-padded hex digits and the terminator.
    char buf[17];
    std::snprintf(buf, sizeof buf, "%016llx", static_cast<unsigned long long>(h));
    return buf;
}

}  // namespace photos
