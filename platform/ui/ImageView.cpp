/*
 * Chooses between the normal and the highlighted image, places the choice in the bounds by the
 * content mode and draws it there. currentImage() makes the choice and imageRect() the placement;
 * drawing, extent and drawn state all go through them, so they agree on what is shown.
 */
#include "ui/ImageView.h"

#include "ui/DrawnState.h"

#include <algorithm>

namespace ui {

ImageView::ImageView() { setUserInteractionEnabled(false); }

ImageView::ImageView(std::shared_ptr<Image> image) : ImageView() {
    image_ = std::move(image);
    if (image_) setFrame(Rect({0, 0}, image_->size()));
}

ImageView::ImageView(const Rect& frame) : ImageView() { setFrame(frame); }

std::shared_ptr<Image> ImageView::currentImage() const {
    // Highlighting without a highlighted image falls back to the normal one.
    return highlighted_ && highlightedImage_ ? highlightedImage_ : image_;
}

Size ImageView::sizeThatFits(Size) const { return image_ ? image_->size() : Size{0, 0}; }

Rect rectForContentMode(ContentMode mode, Size s, const Rect& b) {
    // A picture without area cannot be scaled by its aspect; returning here also keeps the
    // divisions below away from zero.
    if (s.width <= 0 || s.height <= 0) return b;
    double x = b.x(), y = b.y(), w = b.width(), h = b.height();
    switch (mode) {
    case ContentMode::ScaleToFill:
    case ContentMode::Redraw: return b;
    case ContentMode::ScaleAspectFit:
    case ContentMode::ScaleAspectFill: {
        // For a 100 x 50 picture in 200 x 200 bounds, fit takes min(2, 4) = 2 and gives 200 x 100
        // at y 50; fill takes max(2, 4) = 4 and gives 400 x 200 at x -100.
        double f = mode == ContentMode::ScaleAspectFit ? std::min(w / s.width, h / s.height)
                                                       : std::max(w / s.width, h / s.height);
        double dw = s.width * f, dh = s.height * f;
        return Rect(x + (w - dw) / 2, y + (h - dh) / 2, dw, dh);
    }
    case ContentMode::Center: return Rect(x + (w - s.width) / 2, y + (h - s.height) / 2, s.width, s.height);
    case ContentMode::Top: return Rect(x + (w - s.width) / 2, y, s.width, s.height);
    case ContentMode::Bottom: return Rect(x + (w - s.width) / 2, y + h - s.height, s.width, s.height);
    case ContentMode::Left: return Rect(x, y + (h - s.height) / 2, s.width, s.height);
    case ContentMode::Right: return Rect(x + w - s.width, y + (h - s.height) / 2, s.width, s.height);
    case ContentMode::TopLeft: return Rect(x, y, s.width, s.height);
    case ContentMode::TopRight: return Rect(x + w - s.width, y, s.width, s.height);
    case ContentMode::BottomLeft: return Rect(x, y + h - s.height, s.width, s.height);
    case ContentMode::BottomRight: return Rect(x + w - s.width, y + h - s.height, s.width, s.height);
    }
    return b;
}

Rect ImageView::imageRect() const {
    auto img = currentImage();
    if (!img) return Rect();
    // A placeholder has zero size, so it takes the whole bounds whatever the mode.
    if (img->isPlaceholder()) return bounds();
    return rectForContentMode(contentMode(), img->size(), bounds());
}

void ImageView::drawContent(cairo_t* cr) const {
    auto img = currentImage();
    if (!img) return;
    img->draw(cr, imageRect());
}

Rect ImageView::contentExtent() const {
    const Rect own = View::contentExtent();
    const Rect drawn = imageRect();
    return drawn.isEmpty() ? own : own.unionWith(drawn);
}

void ImageView::addDrawnState(DrawnState& s) const {
    View::addDrawnState(s);
    const auto image = currentImage();
    s.add(image != nullptr), s.add(highlighted_);
    if (image) image->addDrawnState(s);
}

}  // namespace ui
