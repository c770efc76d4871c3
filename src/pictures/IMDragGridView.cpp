/*
 * Lays item views out in rows and lets a drag change their order. The order of gridViews_ is the
 * order on screen, so adding, removing and swapping edit that vector and then lay out again.
 * During a drag the view follows the finger, and each move restarts a short timer; when it fires,
 * swapCheck looks for a neighbour to displace. Lifting the finger lays out everything, which
 * brings the dragged view into its cell.
 */
#include "pictures/IMDragGridView.h"

#include <algorithm>
#include <cmath>

IMDragGridView::IMDragGridView(const ui::Rect& frame) : ui::View(frame) {}

IMDragGridView::~IMDragGridView() {
    // A browser may still hold an item view; it must not call back into a grid that is gone.
    for (auto& view : gridViews_) view->delegate = nullptr;
    if (hitTestTimer_) hitTestTimer_->invalidate();
}

void IMDragGridView::setItems(const std::vector<std::shared_ptr<IMDragGridItem>>& items) {
    removeAllItems();
    // Each item passes through addItem, so null entries and those above maxPhotoCount are dropped.
    for (auto& item : items) addItem(item);
    setNeedsLayout();
}

std::shared_ptr<IMDragGridItemView> IMDragGridView::createItemViewWithItem(const std::shared_ptr<IMDragGridItem>&) {
    auto view = ui::make<IMDragGridItemView>(ui::Rect{0, 0, 65, 65});
    view->setBackgroundColor(ui::Color::gray());
    view->isDrag = true;
    return view;
}

void IMDragGridView::addItem(const std::shared_ptr<IMDragGridItem>& item) {
    if (!item) return;
    // A limit of 0 means no limit.
    if (maxPhotoCount != 0 && gridViews_.size() >= maxPhotoCount) return;
    std::shared_ptr<IMDragGridItemView> view;
    // The delegate may supply the view; a missing delegate or a null result falls back to the
    // grid's own.
    if (auto d = delegate.lock()) view = d->createItemViewWithItem(item);
    if (!view) view = createItemViewWithItem(item);
    ui::Size size = view->frame().size, grid = bounds().size;
    // New views start in the middle of the grid, and the layout requested below glides them out to
    // their cells.
    view->setFrame({(grid.width - size.width) / 2, (grid.height - size.height) / 2, size.width, size.height});
    view->delegate = this;
    view->setItemData(item);
    view->setBackgroundColor(ui::Color::gray());
    addSubview(view);
    gridViews_.push_back(view);
    setNeedsLayout();
}

void IMDragGridView::removeItem(const std::shared_ptr<IMDragGridItem>& item) {
    // Searches from the back, so of several views with the same item the last one goes.
    for (auto it = gridViews_.rbegin(); it != gridViews_.rend(); ++it) {
        if ((*it)->itemData() != item) continue;
        auto view = *it;
        // A reverse iterator's base() points one element further on, so next(it).base() is the
        // forward iterator to this very element. The copy in view keeps it alive past the erase.
        gridViews_.erase(std::next(it).base());
        view->delegate = nullptr;
        view->removeFromSuperview();
        setNeedsLayout();
        return;
    }
}

void IMDragGridView::removeAllItems() {
    while (!gridViews_.empty()) {
        auto view = gridViews_.back();
        gridViews_.pop_back();
        view->delegate = nullptr;
        view->removeFromSuperview();
    }
    setNeedsLayout();
}

void IMDragGridView::layoutItems(const IMDragGridItemView* keep) {
    // With the defaults and a width of 320, the columns take 4 * 70 + 3 * 8 = 304, so startX is 8.
    // Cells start at x 8, 86, 164 and 242, and the fifth item wraps to x 8, y 10 + 70 + 8 = 88.
    double startX = (bounds().size.width - column * columnWidth - (column - 1) * hGap) / 2;
    double x = startX, y = paddingTop;
    for (size_t i = 0; i < gridViews_.size(); ++i) {
        auto& view = gridViews_[i];
        // The kept view stays where the finger holds it, but still uses up its cell, which leaves
        // a gap for it.
        if (view.get() != keep) {
            ui::Size size = view->frame().size;
            view->setFrame({x, y, size.width, size.height});
        }
        if ((i + 1) % static_cast<size_t>(std::max(1, column)) != 0) {
            x += columnWidth + hGap;
        } else {
            y += rowHeight + vGap;
            x = startX;
        }
    }
    // After the loop x and y are the next free cell, where a subclass can place an extra view.
    layoutLastViewWith(x, y, columnWidth, rowHeight);
    if (auto d = delegate.lock()) d->layoutItemViewsComplete(*this);
}

void IMDragGridView::animationsLayoutItems(const IMDragGridItemView* keep) {
    ui::View::animate(kLayoutDuration, [this, keep] { layoutItems(keep); });
}

void IMDragGridView::layoutSubviews() {
    ui::View::layoutSubviews();
    animationsLayoutItems(nullptr);
}

void IMDragGridView::touchesBeganAndNewCenterPoint(IMDragGridItemView& view, ui::Point p) {
    beganPoint_ = p;
    // Keeps the dragged view above the neighbours it passes over.
    bringSubviewToFront(&view);
}

void IMDragGridView::touchesMovedAndNewCenterPoint(IMDragGridItemView& view, ui::Point p) {
    ui::Point c = view.center();
    // The point is relative to the view, which has moved already, so the difference is just the
    // step since the last event. Begun at (30, 30) and now at (35, 30), the centre shifts by 5.
    view.setCenter({c.x + p.x - beganPoint_.x, c.y + p.y - beganPoint_.y});
    if (hitTestTimer_ && hitTestTimer_->isValid()) hitTestTimer_->invalidate();
    // Weak pointers, since the grid or the item may be gone by the time the timer fires.
    std::weak_ptr<IMDragGridItemView> dragged = std::static_pointer_cast<IMDragGridItemView>(view.sharedSelf());
    std::weak_ptr<IMDragGridView> weak = std::static_pointer_cast<IMDragGridView>(sharedSelf());
    hitTestTimer_ = fd::Timer::scheduled(kSwapDelay, false, [weak, dragged](fd::Timer&) {
        if (auto self = weak.lock()) self->swapCheck(dragged);
    });
}

void IMDragGridView::swapCheck(const std::weak_ptr<IMDragGridItemView>& weakDragged) {
    auto dragged = weakDragged.lock();
    if (!dragged) return;
    auto from = std::find(gridViews_.begin(), gridViews_.end(), dragged);
    if (from == gridViews_.end()) return;
    // With 70 by 70 cells the centres must be within 35 points.
    double reach = std::min(rowHeight, columnWidth) / 2;
    ui::Point c = dragged->center();
    for (size_t i = 0; i < gridViews_.size(); ++i) {
        auto& target = gridViews_[i];
        if (target == dragged || !target->isSwop) continue;
        ui::Point t = target->center();
        if (std::hypot(t.x - c.x, t.y - c.y) > reach) continue;
        size_t fromIndex = static_cast<size_t>(from - gridViews_.begin()), toIndex = i;
        // Indices are saved first because erasing invalidates from. Moving A in A B C D onto C (0
        // to 2) gives B C D, then B C A D; moving D onto B (3 to 1) gives A D B C.
        gridViews_.erase(gridViews_.begin() + static_cast<long>(fromIndex));
        gridViews_.insert(gridViews_.begin() + static_cast<long>(toIndex), dragged);
        if (auto d = delegate.lock()) d->dragGridViewItemIndexChange(*this);
        // The others make room while the dragged view stays under the finger.
        animationsLayoutItems(dragged.get());
        return;
    }
}

void IMDragGridView::touchesEndedAndNewCenterPoint(IMDragGridItemView&, ui::Point) { animationsLayoutItems(nullptr); }

// A cancelled drag puts the views in their cells without the glide.
void IMDragGridView::touchesCancelledAndNewCenterPoint(IMDragGridItemView&, ui::Point) { layoutItems(nullptr); }

void IMDragGridView::gridItemViewOnTap(IMDragGridItemView& view) {
    if (auto d = delegate.lock()) d->gridItemViewOnTap(view);
}
