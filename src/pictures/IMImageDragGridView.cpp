/*
 * Builds the cells of a picture grid and places an add button after them. The base grid asks for
 * cells through createItemViewWithItem and hands over the free cell through layoutLastViewWith,
 * which also reports the needed height to the delegate. Taps on add and delete are passed on to
 * that same delegate.
 */
#include "pictures/IMImageDragGridView.h"

#include "pictures/IMImageDragGridItemView.h"

#include <algorithm>

IMImageDragGridView::IMImageDragGridView(const ui::Rect& frame) : IMDragGridView(frame) {
    addButton_ = ui::Button::withType(ui::ButtonType::Custom);
    addButton_->setBackgroundImage(ui::Image::named("IMImageChooseView_addButton"));
    addButton_->setBackgroundColor(ui::Color::clear());
    addButton_->setAccessibilityLabel("add");
    // Bound to TouchDown, so the action runs as the finger lands, not when it lifts.
    addButton_->addTarget(this, [this](ui::Control&) {
        if (auto d = imageGridViewDelegate.lock()) d->addButtonOnTap(*this);
    }, ui::TouchDown);
    addSubview(addButton_);
}

std::shared_ptr<IMDragGridItemView> IMImageDragGridView::createItemViewWithItem(const std::shared_ptr<IMDragGridItem>&) {
    auto view = ui::make<IMImageDragGridItemView>(ui::Rect{0, 0, 65, 65});
    view->setBackgroundColor(ui::Color::gray());
    view->isDrag = true;
    return view;
}

// A maxPhotoCount of 0 means no limit. With column 4 and no limit, 8 items plus the add cell make
// 9 cells, so (9 + 3) / 4 = 3 rows and 2 gaps; with a limit of 8 the add cell goes and 2 rows are
// enough.
double IMImageDragGridView::measuredHeight(size_t items) const {
    bool addCell = maxPhotoCount == 0 || maxPhotoCount > items;
    size_t cells = items + (addCell ? 1 : 0);
    // A column of 0 or less counts as 1, which keeps the division below valid.
    size_t columns = static_cast<size_t>(std::max(1, column));
    size_t rows = std::max<size_t>(1, (cells + columns - 1) / columns);
    return paddingTop + paddingBottom + rows * rowHeight + (rows - 1) * vGap;
}

void IMImageDragGridView::layoutLastViewWith(double x, double y, double width, double height) {
    addButton_->setFrame({x, y, width, height});
    if (auto d = imageGridViewDelegate.lock()) d->layoutCompleteMeasuringSize({bounds().size.width, measuredHeight(itemViews().size())});
}

void IMImageDragGridView::deleteButtonOnTap(ui::View* sender) {
    if (auto d = imageGridViewDelegate.lock()) d->deleteButtonOnTap(sender);
}
