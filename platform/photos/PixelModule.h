#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace photos {

// Pixels as ui::Image keeps them (cairo ARGB32: premultiplied B G R A bytes), read in place.
struct PixelView {
    const uint8_t* data = nullptr;
    int width = 0, height = 0;
    int stride = 0;
    bool opaque = false;  // the fourth byte is undefined and counts as 255
};

// A result: tightly packed premultiplied B G R A rows, or an error.
struct PixelBuffer {
    int width = 0, height = 0;
    std::vector<uint8_t> bytes;
    std::string error;
};

// The picture module's interface (module "pictures", libvips inside): the pixel work of
// photos::ImageProcessing. Only plain types cross, so the module links libvips and nothing of ours.
class PixelModule {
public:
    static constexpr const char* kName = "pictures";
    static constexpr int kAbi = 1;
    virtual PixelBuffer rotateQuarterClockwise(const PixelView& image) = 0;
    virtual PixelBuffer pixellate(const PixelView& image, int cell) = 0;
    // `under` when the sizes differ.
    virtual PixelBuffer blendDisc(const PixelView& over, const PixelView& under, double cx, double cy, double r0,
                                  double r1) = 0;
    virtual PixelBuffer resize(const PixelView& image, double factor) = 0;
    virtual PixelBuffer squareThumbnail(const PixelView& image, int pixels) = 0;
    virtual PixelBuffer vignette(const PixelView& image, double cx, double cy, double radius, double intensity) = 0;
    // A 3 x 3 colour matrix (rows) and an offset on the colour bands, alpha kept.
    virtual PixelBuffer recolour(const PixelView& image, const double (&matrix)[9], const double (&offset)[3]) = 0;

protected:
    ~PixelModule() = default;
};

}  // namespace photos
