#pragma once

#include "ui/Image.h"
#include "ui/ImageView.h"

#include <memory>
#include <string>

// One picture of the zoomable browser: its large picture's address or the picture itself,
// and the thumbnail it grows out of and shrinks back into.
class VzPhoto {
public:
    std::string url;
    std::shared_ptr<ui::Image> image;
    std::shared_ptr<ui::ImageView> srcImageView() const { return src_.lock(); }
    // Also takes the thumbnail's picture as the placeholder and, when the thumbnail clips its
    // content, a snapshot of it as `capture`.
    void setSrcImageView(const std::shared_ptr<ui::ImageView>& view);
    std::shared_ptr<ui::Image> placeholder() const { return placeholder_; }
    std::shared_ptr<ui::Image> capture() const { return capture_; }
    bool firstShow = false;
    bool save = false;
    int index = 0;

private:
    std::weak_ptr<ui::ImageView> src_;
    std::shared_ptr<ui::Image> placeholder_, capture_;
};
