#include "photos/ImageProcessing.h"

#include <vips/vips8>

#include <cairo.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>

using vips::VImage;

namespace photos {

namespace {

void ensureVips() {
    static std::once_flag once;
    std::call_once(once, [] { VIPS_INIT("tessel"); });
}

// cairo ARGB32 (premultiplied, B G R A bytes) into a 4-band RGBA vips image.
VImage toVips(const ui::Image& image) {
    ensureVips();
    cairo_surface_t* s = image.surface();
    cairo_surface_flush(s);
    int w = cairo_image_surface_get_width(s), h = cairo_image_surface_get_height(s);
    int stride = cairo_image_surface_get_stride(s);
    const unsigned char* data = cairo_image_surface_get_data(s);
    size_t size = static_cast<size_t>(w) * h * 4;
    // The image owns the copy and frees it.
    auto* packed = static_cast<unsigned char*>(std::malloc(size ? size : 1));
    for (int y = 0; y < h; ++y) std::memcpy(packed + static_cast<size_t>(y) * w * 4, data + y * stride, w * 4);
    VImage bgra = VImage::new_from_memory_steal(packed, size, w, h, 4, VIPS_FORMAT_UCHAR);
    // An opaque surface leaves its fourth byte undefined.
    VImage alpha = cairo_image_surface_get_format(s) == CAIRO_FORMAT_RGB24 ? bgra[3].new_from_image(255) : bgra[3];
    return VImage::bandjoin({bgra[2], bgra[1], bgra[0], alpha});
}

std::shared_ptr<ui::Image> fromVips(VImage rgba, double scale = 1) {
    if (rgba.bands() == 3) rgba = rgba.bandjoin_const({255});
    rgba = rgba.cast(VIPS_FORMAT_UCHAR);
    VImage bgra = VImage::bandjoin({rgba[2], rgba[1], rgba[0], rgba[3]});
    size_t size = 0;
    void* mem = bgra.write_to_memory(&size);
    int w = bgra.width(), h = bgra.height();
    cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, w, h);
    int stride = cairo_image_surface_get_stride(s);
    unsigned char* out = cairo_image_surface_get_data(s);
    for (int y = 0; y < h; ++y)
        std::memcpy(out + y * stride, static_cast<unsigned char*>(mem) + static_cast<size_t>(y) * w * 4, w * 4);
    g_free(mem);
    cairo_surface_mark_dirty(s);
    auto result = ui::Image::fromSurface(s, scale);
    cairo_surface_destroy(s);
    return result;
}

bool hasPixels(const ui::Image& image) { return image.pixelWidth() > 0 && image.pixelHeight() > 0; }

// Applies a 3 x 3 colour matrix and an offset to the colour bands, keeping alpha.
VImage recolour(const VImage& rgba, const std::vector<double>& matrix, const std::vector<double>& offset = {0, 0, 0}) {
    VImage m = VImage::new_matrix(3, 3, const_cast<double*>(matrix.data()), static_cast<int>(matrix.size()));
    VImage rgb = rgba.extract_band(0, VImage::option()->set("n", 3)).recomb(m).linear({1, 1, 1}, offset);
    return rgb.bandjoin(rgba[3]);
}

// Distance of every pixel from `center`, as a one-band float image.
VImage distanceFrom(int w, int h, ui::Point center) {
    VImage xy = VImage::xyz(w, h);
    VImage dx = xy[0] - center.x, dy = xy[1] - center.y;
    return (dx * dx + dy * dy).pow(0.5);
}

}  // namespace

std::shared_ptr<ui::Image> ImageProcessing::rotateQuarterClockwise(const ui::Image& image) {
    if (!hasPixels(image)) return nullptr;
    return fromVips(toVips(image).rot(VIPS_ANGLE_D90));
}

std::shared_ptr<ui::Image> ImageProcessing::pixellate(const ui::Image& image, int cell) {
    if (!hasPixels(image)) return nullptr;
    cell = std::max(1, cell);
    VImage in = toVips(image);
    int w = in.width(), h = in.height();
    // Pad to whole cells by repeating the edge, average each cell, blow the cells up again.
    int pw = (w + cell - 1) / cell * cell, ph = (h + cell - 1) / cell * cell;
    VImage padded = in.embed(0, 0, pw, ph, VImage::option()->set("extend", VIPS_EXTEND_COPY));
    VImage cells = padded.shrink(cell, cell).cast(VIPS_FORMAT_UCHAR);
    return fromVips(cells.zoom(cell, cell).extract_area(0, 0, w, h));
}

std::shared_ptr<ui::Image> ImageProcessing::blendDisc(const ui::Image& over, const ui::Image& under, ui::Point center,
                                                      double r0, double r1) {
    if (!hasPixels(under)) return nullptr;
    VImage top = toVips(over), bottom = toVips(under);
    if (top.width() != bottom.width() || top.height() != bottom.height()) return fromVips(bottom);
    double span = std::max(1e-6, r1 - r0);
    VImage d = distanceFrom(bottom.width(), bottom.height(), center);
    // 255 inside r0, 0 beyond r1: the mask of a radial gradient from opaque to clear.
    VImage mask = ((d - r1) * (-255.0 / span)).linear({1}, {0});
    mask = (mask < 0).ifthenelse(0, mask);
    mask = (mask > 255).ifthenelse(255, mask).cast(VIPS_FORMAT_UCHAR);
    return fromVips(mask.ifthenelse(top, bottom, VImage::option()->set("blend", true)));
}

std::shared_ptr<ui::Image> ImageProcessing::resize(const ui::Image& image, double factor) {
    if (!hasPixels(image) || factor <= 0) return nullptr;
    return fromVips(toVips(image).resize(factor));
}

std::shared_ptr<ui::Image> ImageProcessing::squareThumbnail(const ui::Image& image, int pixels, double scale) {
    if (!hasPixels(image)) return nullptr;
    VImage in = toVips(image);
    int side = std::min(in.width(), in.height());
    VImage square = in.extract_area((in.width() - side) / 2, (in.height() - side) / 2, side, side);
    return fromVips(square.resize(static_cast<double>(pixels) / side), scale);
}

std::shared_ptr<ui::Image> ImageProcessing::vignette(const ui::Image& image, ui::Point center, double radius,
                                                     double intensity) {
    if (!hasPixels(image)) return nullptr;
    VImage in = toVips(image);
    radius = std::max(1.0, radius);
    // Full brightness inside half the radius, falling to (1 - intensity) at the radius and beyond.
    VImage t = (distanceFrom(in.width(), in.height(), center) - radius * 0.5) / (radius * 0.5);
    t = (t < 0).ifthenelse(0, t);
    t = (t > 1).ifthenelse(1, t);
    VImage factor = 1.0 - t * t * intensity;
    VImage rgb = in.extract_band(0, VImage::option()->set("n", 3)) * factor;
    return fromVips(rgb.bandjoin(in[3]));
}

std::shared_ptr<ui::Image> ImageProcessing::applyEffect(const ui::Image& image, const std::string& name) {
    if (!hasPixels(image)) return nullptr;
    if (name == "CIVignetteEffect") {
        double w = image.pixelWidth(), h = image.pixelHeight();
        return vignette(image, {w / 2, h / 2}, std::min(w, h) / 2, 0.9);
    }
    VImage in = toVips(image);
    if (name == "CISepiaTone")
        return fromVips(recolour(in, {0.393, 0.769, 0.189, 0.349, 0.686, 0.168, 0.272, 0.534, 0.131}));
    if (name == "CIPhotoEffectMono")
        return fromVips(recolour(in, {0.2126, 0.7152, 0.0722, 0.2126, 0.7152, 0.0722, 0.2126, 0.7152, 0.0722}));
    if (name == "CIPhotoEffectChrome")  // more saturation and contrast
        return fromVips(recolour(in, {1.28, -0.22, -0.06, -0.08, 1.14, -0.06, -0.08, -0.22, 1.3}, {-8, -8, -8}));
    if (name == "CIPhotoEffectProcess")  // cool, faded, lifted blacks
        return fromVips(recolour(in, {0.8, 0.15, 0.0, 0.05, 0.9, 0.05, 0.05, 0.1, 0.95}, {10, 14, 24}));
    if (name == "CIPhotoEffectTransfer")  // warm, slightly faded
        return fromVips(recolour(in, {1.05, 0.1, 0.0, 0.05, 0.95, 0.0, 0.0, 0.05, 0.8}, {12, 6, 0}));
    return nullptr;
}

std::string ImageProcessing::digestName(const std::string& text) {
    uint64_t h = 1469598103934665603ull;
    for (unsigned char c : text) h = (h ^ c) * 1099511628211ull;
    char buf[17];
    std::snprintf(buf, sizeof buf, "%016llx", static_cast<unsigned long long>(h));
    return buf;
}

}  // namespace photos
