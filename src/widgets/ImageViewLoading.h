#pragma once

#include "ui/Image.h"
#include "ui/ImageView.h"

#include <functional>
#include <memory>
#include <string>

// Loads an address into an image view through ImageDownloader: the placeholder shows until the
// picture arrives and stays when it cannot be loaded; a later call for the same view wins over an
// earlier one still loading.
class ImageViewLoading {
public:
    using Success = std::function<void(const std::shared_ptr<ui::Image>&)>;
    using Failure = std::function<void()>;

    static void setImageWithURL(const std::shared_ptr<ui::ImageView>& view, const std::string& url,
                                std::shared_ptr<ui::Image> placeholder, Success success = {}, Failure failure = {});
    // Drops a load still running for the view (its callbacks never run).
    static void cancel(const std::shared_ptr<ui::ImageView>& view);
};
