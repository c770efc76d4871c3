/*
 * Redraws a picture into a new bitmap, either turned grey or stretched to a size, and leaves the
 * source as it was. Both methods draw at scale 1, one pixel per point, and return nullptr without
 * a drawing context.
 */
#include "IMUtilityImages.h"

#include <cairo.h>

#include <cmath>
#include <cstdint>

std::shared_ptr<ui::Image> IMUtilityImages::grayImage(const ui::Image& image)
{
    // Fractions are cut before the test for emptiness, so a picture 0.6 points wide counts as
    // empty.
    const ui::Size size{std::trunc(image.size().width), std::trunc(image.size().height)};
    if (size.width <= 0 || size.height <= 0)
        return nullptr;
    ui::ImageContext ctx(size, 1, true);
    if (!ctx.context())
        return nullptr;
    image.draw(ctx.context(), ui::Rect({0, 0}, size));

    // Cairo has no grey format, so the grey level goes into all three channels of an opaque
    // pixel: the same picture as a grey bitmap without alpha.
    cairo_surface_t* surface = cairo_get_target(ctx.context());
    // Pending drawing must reach memory before the bytes are read; the later mark_dirty tells
    // Cairo they were changed directly.
    cairo_surface_flush(surface);
    unsigned char* data = cairo_image_surface_get_data(surface);
    const int stride = cairo_image_surface_get_stride(surface);
    const int width = cairo_image_surface_get_width(surface);
    const int height = cairo_image_surface_get_height(surface);
    for (int y = 0; y < height; ++y) {
        // The stride counts bytes and may include padding, so it is added before the cast to
        // pixels.
        auto* row = reinterpret_cast<uint32_t*>(data + y * stride);
        for (int x = 0; x < width; ++x) {
            const uint32_t p = row[x];
            const double r = (p >> 16) & 0xff, g = (p >> 8) & 0xff, b = p & 0xff;
            // The weights add up to 1, so the level stays within 0 to 255: pure red gives 76.245,
            // rounded to 76, and the pixel 0xff4c4c4c.
            const auto grey = static_cast<uint32_t>(std::lround(0.299 * r + 0.587 * g + 0.114 * b));
            row[x] = 0xff000000u | (grey << 16) | (grey << 8) | grey;
        }
    }
    cairo_surface_mark_dirty(surface);
    return ctx.image();
}

std::shared_ptr<ui::Image> IMUtilityImages::scaleToSizeSize(const ui::Image& image, ui::Size size)
{
    ui::ImageContext ctx(size, 1);
    if (!ctx.context())
        return nullptr;
    image.draw(ctx.context(), ui::Rect({0, 0}, size));
    return ctx.image();
}
