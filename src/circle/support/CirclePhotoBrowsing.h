#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace ui {
class ImageView;
}

// Opens the photo browser at INDEX over the full-size ADDRESSES; each photo grows out of the view
// SOURCEVIEW gives for its index, when there is one.
void showCirclePhotos(const std::vector<std::string>& addresses, size_t index,
                      const std::function<std::shared_ptr<ui::ImageView>(size_t)>& sourceView);
