#pragma once

#include "ui/Geometry.h"
#include "ui/Image.h"

#include <memory>
#include <string>

namespace photos {

// Picture work done by libvips on the stored pixels of a ui::Image (orientation is not
// applied: callers turn camera pictures upright first). libvips lives in the picture module,
// opened on the first call. Every result is a new image at scale 1 unless said otherwise;
// nullptr comes back for an image without pixels, and when the module cannot be loaded or the
// work fails (`unavailableReason()` says why the module is missing; the debug log has both).
class ImageProcessing {
public:
    // Empty when the picture module loads; otherwise why not.
    static std::string unavailableReason();

    // A quarter turn clockwise, as the picture is seen; width and height swap.
    static std::shared_ptr<ui::Image> rotateQuarterClockwise(const ui::Image& image);
    // Square cells of `cell` pixels, each the mean of its pixels (the default cell is 8).
    static std::shared_ptr<ui::Image> pixellate(const ui::Image& image, int cell = 8);
    // `over` where the disc of radius r0 around `center` (pixels, y down) lies, `under` beyond
    // r1, mixed linearly between; both images have the same pixel size.
    static std::shared_ptr<ui::Image> blendDisc(const ui::Image& over, const ui::Image& under, ui::Point center,
                                                double r0, double r1);
    // Scaled by `factor` (pixels), at scale 1.
    static std::shared_ptr<ui::Image> resize(const ui::Image& image, double factor);
    // The middle square, scaled to `pixels` on a side, at the given scale.
    static std::shared_ptr<ui::Image> squareThumbnail(const ui::Image& image, int pixels, double scale);

    // The photo effects by their names ("CIVignetteEffect", "CIPhotoEffectTransfer",
    // "CIPhotoEffectChrome", "CISepiaTone", "CIPhotoEffectProcess", "CIPhotoEffectMono");
    // nullptr for an unknown name.
    static std::shared_ptr<ui::Image> applyEffect(const ui::Image& image, const std::string& name);
    // Darkens by up to `intensity` from `radius` outwards around `center` (pixels).
    static std::shared_ptr<ui::Image> vignette(const ui::Image& image, ui::Point center, double radius,
                                               double intensity);

    // A stable file name for any text: 16 lower-case hex digits (FNV-1a).
    static std::string digestName(const std::string& text);
};

}  // namespace photos
