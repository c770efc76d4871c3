#pragma once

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
};

}  // namespace ui
