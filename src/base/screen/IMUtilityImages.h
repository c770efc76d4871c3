#pragma once

#include "ui/Geometry.h"
#include "ui/Image.h"

#include <memory>

// The picture helpers of the utilities that need the screen toolkit.
class IMUtilityImages {
public:
    // The picture drawn into an 8-bit grey bitmap without alpha, of the picture's size cut to
    // whole points; nullptr when no bitmap can be made.
    static std::shared_ptr<ui::Image> grayImage(const ui::Image& image);
    // The picture stretched to the size (the aspect ratio not kept), drawn at scale 1.
    static std::shared_ptr<ui::Image> scaleToSizeSize(const ui::Image& image, ui::Size size);
};
