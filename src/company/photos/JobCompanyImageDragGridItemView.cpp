/*
 * Adds a cover badge to the photo thumbnail. The badge is created hidden, its hidden flag is the
 * only record of the cover state, and each layout pass places it again.
 */
#include "company/photos/JobCompanyImageDragGridItemView.h"

#include "ui/ImageView.h"

JobCompanyImageDragGridItemView::JobCompanyImageDragGridItemView(const ui::Rect& frame)
    : IMImageDragGridItemView(frame) {
    coverView = ui::make<ui::ImageView>(ui::Image::named("firstImageSelectView_cover"));
    coverView->setHidden(true);
    addSubview(coverView);
}

void JobCompanyImageDragGridItemView::setCover(bool cover) {
    coverView->setHidden(!cover);
    setNeedsLayout();
}

bool JobCompanyImageDragGridItemView::isCover() const { return !coverView->isHidden(); }

void JobCompanyImageDragGridItemView::layoutSubviews() {
    IMImageDragGridItemView::layoutSubviews();
    ui::Size size{0, 0};
    // Without an image the size stays zero and the badge takes up no room.
    if (auto image = coverView->image()) size = image->size();
    ui::Rect b = bounds();
    // Three points from the right and bottom edges: a 20 by 10 badge in a 72-point square lands at
    // 49, 59.
    coverView->setFrame({b.size.width - size.width - 3, b.size.height - size.height - 3, size.width, size.height});
    bringSubviewToFront(coverView.get());
}
