#pragma once

#include "ui/Image.h"

#include <memory>
#include <string>
#include <vector>

// The seven looks of the filter editor by name: "Original" and six photo effects.
class IMImageFilterTool {
public:
    std::vector<std::string> filterItems{"Original",   "CIVignetteEffect", "CIPhotoEffectTransfer", "CIPhotoEffectChrome",
                                         "CISepiaTone", "CIPhotoEffectProcess", "CIPhotoEffectMono"};

    // The picture under each filter, in filter order.
    std::vector<std::shared_ptr<ui::Image>> setFilterImageWithOriginalImage(const std::shared_ptr<ui::Image>& image) const;
    // "Original" (or an unknown name, or no picture) gives the picture itself.
    std::shared_ptr<ui::Image> filteredImageWithFilterName(const std::shared_ptr<ui::Image>& image,
                                                           const std::string& name) const;
};
