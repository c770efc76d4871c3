#pragma once

#include "ui/Image.h"
#include "ui/ImageView.h"

#include <memory>
#include <string>

// Shows a picture from an address in a view: the placeholder until it arrives (and when it cannot
// be loaded), and only the address the view asked for last (a reused cell may have moved on).
// The widgets' image-view loader over the shared downloader does the loading.
class ChatImageLoading {
public:
    static void setImageWithURL(const std::shared_ptr<ui::ImageView>& view, const std::string& url,
                                std::shared_ptr<ui::Image> placeholder);
};
