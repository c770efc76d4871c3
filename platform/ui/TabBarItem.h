#pragma once

#include "ui/Geometry.h"

#include <memory>
#include <optional>
#include <string>

namespace ui {

class Image;

// What a screen shows on its tab.
struct TabBarItem {
    std::string title;
    std::shared_ptr<Image> image;
    std::shared_ptr<Image> selectedImage;
    std::optional<std::string> badgeValue;  // none = no badge
    int tag = 0;
    bool enabled = true;
    // How far the title moves from its place under the image (none: the process-wide
    // appearance's).
    std::optional<Point> titlePositionAdjustment;
    // The adjustment of every item that sets none of its own.
    static Point& appearanceTitlePositionAdjustment();
};

}  // namespace ui
