#pragma once

#include "ui/Image.h"
#include "ui/View.h"

namespace ui {

// Shows an image, placed by the content mode.
class ImageView : public View {
public:
    ImageView();
    explicit ImageView(std::shared_ptr<Image> image);
    explicit ImageView(const Rect& frame);
    std::string typeName() const override { return "ImageView"; }

    std::shared_ptr<Image> image() const { return image_; }
    void setImage(std::shared_ptr<Image> image) { image_ = std::move(image); }
    std::shared_ptr<Image> highlightedImage() const { return highlightedImage_; }
    void setHighlightedImage(std::shared_ptr<Image> image) { highlightedImage_ = std::move(image); }
    bool isHighlighted() const { return highlighted_; }
    void setHighlighted(bool h) { highlighted_ = h; }
    // The image on screen now (the highlighted one while highlighted).
    std::shared_ptr<Image> currentImage() const;

    Size sizeThatFits(Size size) const override;
    // Where the image lands in the bounds under the content mode.
    Rect imageRect() const;
    void drawContent(cairo_t* cr) const override;
    void addDrawnState(DrawnState& state) const override;
    // A picture filling the view by its aspect, or centred and larger, is drawn past its bounds.
    Rect contentExtent() const override;

private:
    std::shared_ptr<Image> image_, highlightedImage_;
    bool highlighted_ = false;
};

// Where a picture of `size` lands in `bounds` under `mode`.
Rect rectForContentMode(ContentMode mode, Size size, const Rect& bounds);

}  // namespace ui
