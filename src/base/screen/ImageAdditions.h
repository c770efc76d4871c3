#pragma once

#include "ui/Color.h"
#include "ui/Geometry.h"
#include "ui/Image.h"

#include <memory>
#include <string>

// Image helpers: one-colour images, resources read without the cache, stretchable images,
// fitting into a size, rounded corners, upright camera pictures and re-encoding as JPEG
// until a picture is small enough to upload or share.
class ImageAdditions {
public:
    // 1 x 1 point at the main screen's scale, filled with the colour.
    static std::shared_ptr<ui::Image> imageFromColor(const ui::Color& color);
    // The resource file `name.type`, read anew each time; nullptr when missing.
    static std::shared_ptr<ui::Image> imageFromSourceType(const std::string& name, const std::string& type);
    // The named image, stretched in the middle between the cap insets (points).
    static std::shared_ptr<ui::Image> vertorImageWithNameWithTopWithLeftWithBottomWithRight(
        const std::string& name, double top, double left, double bottom, double right);

    // Fitted into `size` (aspect kept, centred, whole-point offsets); uncovered parts stay
    // transparent. Scales up as well as down.
    static std::shared_ptr<ui::Image> scaleToSize(const ui::Image& image, ui::Size size);
    static std::shared_ptr<ui::Image> scaleWithSize(const ui::Image& image, ui::Size size);
    // Rounded corners of radius 2r.
    static std::shared_ptr<ui::Image> cutImageWithRadius(const ui::Image& image, int radius);

    // Re-encoded as JPEG; nullptr when no JPEG data can be made.
    static std::shared_ptr<ui::Image> zipImageForShare(const ui::Image& image);
    static std::shared_ptr<ui::Image> zipImageGeometric(const ui::Image& image);
    static std::shared_ptr<ui::Image> zipImage(const ui::Image& image, ui::Size size);
    static std::shared_ptr<ui::Image> zipImage(const ui::Image& image);

    // The same image when it is already upright; otherwise its pixels redrawn upright.
    static std::shared_ptr<ui::Image> fixOrientation(const std::shared_ptr<ui::Image>& image);
};
