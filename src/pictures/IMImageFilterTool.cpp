/*
 * Renders one image per filter name, in list order, so an index into the result is also an index
 * into filterItems.
 */
#include "pictures/IMImageFilterTool.h"

#include "photos/ImageProcessing.h"

std::vector<std::shared_ptr<ui::Image>> IMImageFilterTool::setFilterImageWithOriginalImage(
    const std::shared_ptr<ui::Image>& image) const {
    std::vector<std::shared_ptr<ui::Image>> out;
    for (auto& name : filterItems) out.push_back(filteredImageWithFilterName(image, name));
    return out;
}

std::shared_ptr<ui::Image> IMImageFilterTool::filteredImageWithFilterName(const std::shared_ptr<ui::Image>& image,
                                                                         const std::string& name) const {
    if (!image || name == "Original") return image;
    auto result = photos::ImageProcessing::applyEffect(*image, name);
    // An effect that yields nothing falls back to the unfiltered picture, so the preview is not
    // left blank.
    return result ? result : image;
}
