// The picture module: photos::ImageProcessing's pixel work through libvips.
#include "photos/PixelModule.h"

#include <vips/vips8>

#include <algorithm>
#include <cmath>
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

// B G R A bytes into a 4-band RGBA vips image.
VImage toVips(const PixelView& image) {
    ensureVips();
    const int w = image.width, h = image.height;
    size_t size = static_cast<size_t>(w) * h * 4;
    // The image owns the copy and frees it.
    auto* packed = static_cast<unsigned char*>(std::malloc(size ? size : 1));
    for (int y = 0; y < h; ++y)
        std::memcpy(packed + static_cast<size_t>(y) * w * 4, image.data + static_cast<size_t>(y) * image.stride, w * 4);
    VImage bgra = VImage::new_from_memory_steal(packed, size, w, h, 4, VIPS_FORMAT_UCHAR);
    // An opaque surface leaves its fourth byte undefined.
    VImage alpha = image.opaque ? bgra[3].new_from_image(255) : bgra[3];
    return VImage::bandjoin({bgra[2], bgra[1], bgra[0], alpha});
}

PixelBuffer fromVips(VImage rgba) {
    if (rgba.bands() == 3) rgba = rgba.bandjoin_const({255});
    rgba = rgba.cast(VIPS_FORMAT_UCHAR);
    VImage bgra = VImage::bandjoin({rgba[2], rgba[1], rgba[0], rgba[3]});
    size_t size = 0;
    void* mem = bgra.write_to_memory(&size);
    PixelBuffer out;
    out.width = bgra.width();
    out.height = bgra.height();
    out.bytes.assign(static_cast<uint8_t*>(mem), static_cast<uint8_t*>(mem) + size);
    g_free(mem);
    return out;
}

// Runs vips work; its failures (thrown by the C++ binding) become an error value.
template <class Work>
PixelBuffer guarded(Work work) {
    try {
        return work();
    } catch (const std::exception& e) {
        PixelBuffer failed;
        failed.error = std::string("picture processing failed: ") + e.what();
        return failed;
    }
}

// Distance of every pixel from (cx, cy), as a one-band float image.
VImage distanceFrom(int w, int h, double cx, double cy) {
    VImage xy = VImage::xyz(w, h);
    VImage dx = xy[0] - cx, dy = xy[1] - cy;
    return (dx * dx + dy * dy).pow(0.5);
}

class VipsPixels final : public PixelModule {
public:
    PixelBuffer rotateQuarterClockwise(const PixelView& image) override {
        return guarded([&] { return fromVips(toVips(image).rot(VIPS_ANGLE_D90)); });
    }

    PixelBuffer pixellate(const PixelView& image, int cell) override {
        return guarded([&] {
            VImage in = toVips(image);
            int w = in.width(), h = in.height();
            // Pad to whole cells by repeating the edge, average each cell, blow the cells up again.
            int pw = (w + cell - 1) / cell * cell, ph = (h + cell - 1) / cell * cell;
            VImage padded = in.embed(0, 0, pw, ph, VImage::option()->set("extend", VIPS_EXTEND_COPY));
            VImage cells = padded.shrink(cell, cell).cast(VIPS_FORMAT_UCHAR);
            return fromVips(cells.zoom(cell, cell).extract_area(0, 0, w, h));
        });
    }

    PixelBuffer blendDisc(const PixelView& over, const PixelView& under, double cx, double cy, double r0,
                          double r1) override {
        return guarded([&] {
            VImage top = toVips(over), bottom = toVips(under);
            if (top.width() != bottom.width() || top.height() != bottom.height()) return fromVips(bottom);
            double span = std::max(1e-6, r1 - r0);
            VImage d = distanceFrom(bottom.width(), bottom.height(), cx, cy);
            // 255 inside r0, 0 beyond r1: the mask of a radial gradient from opaque to clear.
            VImage mask = ((d - r1) * (-255.0 / span)).linear({1}, {0});
            mask = (mask < 0).ifthenelse(0, mask);
            mask = (mask > 255).ifthenelse(255, mask).cast(VIPS_FORMAT_UCHAR);
            return fromVips(mask.ifthenelse(top, bottom, VImage::option()->set("blend", true)));
        });
    }

    PixelBuffer resize(const PixelView& image, double factor) override {
        return guarded([&] { return fromVips(toVips(image).resize(factor)); });
    }

    PixelBuffer squareThumbnail(const PixelView& image, int pixels) override {
        return guarded([&] {
            VImage in = toVips(image);
            int side = std::min(in.width(), in.height());
            VImage square = in.extract_area((in.width() - side) / 2, (in.height() - side) / 2, side, side);
            return fromVips(square.resize(static_cast<double>(pixels) / side));
        });
    }

    PixelBuffer vignette(const PixelView& image, double cx, double cy, double radius, double intensity) override {
        return guarded([&] {
            VImage in = toVips(image);
            // Full brightness inside half the radius, falling to (1 - intensity) at the radius and beyond.
            VImage t = (distanceFrom(in.width(), in.height(), cx, cy) - radius * 0.5) / (radius * 0.5);
            t = (t < 0).ifthenelse(0, t);
            t = (t > 1).ifthenelse(1, t);
            VImage factor = 1.0 - t * t * intensity;
            VImage rgb = in.extract_band(0, VImage::option()->set("n", 3)) * factor;
            return fromVips(rgb.bandjoin(in[3]));
        });
    }

    PixelBuffer recolour(const PixelView& image, const double (&matrix)[9], const double (&offset)[3]) override {
        return guarded([&] {
            VImage in = toVips(image);
            VImage m = VImage::new_matrix(3, 3, const_cast<double*>(matrix), 9);
            VImage rgb = in.extract_band(0, VImage::option()->set("n", 3))
                             .recomb(m)
                             .linear({1, 1, 1}, {offset[0], offset[1], offset[2]});
            return fromVips(rgb.bandjoin(in[3]));
        });
    }
};

}  // namespace

}  // namespace photos

extern "C" __attribute__((visibility("default"))) void* tessel_module_entry(int abi) {
    static photos::VipsPixels pixels;
    return abi == photos::PixelModule::kAbi ? static_cast<photos::PixelModule*>(&pixels) : nullptr;
}
