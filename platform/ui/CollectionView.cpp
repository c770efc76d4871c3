/*
 * Lays out items as a wrapping grid and keeps cells as subviews only around the visible rectangle.
 * computeGeometry() works out the frame of each item up front; tile() then compares those frames
 * with the bounds, moves cells that left into a pool per identifier and asks the data source for
 * those that came in. The data source can draw on that pool through the dequeue method. Reloading
 * and width changes recompute the frames, while scrolling only tiles.
 */
#include "ui/CollectionView.h"

#include <algorithm>

namespace ui {

CollectionViewCell::CollectionViewCell() {
    content_ = make<View>();
    addSubview(content_);
}

CollectionView::CollectionView(const Rect& frame, CollectionViewFlowLayout l) : layout(l) {
    setFrame(frame);
    setBackgroundColor(Color::black());
}

void CollectionView::registerCell(const std::string& identifier,
                                  std::function<std::shared_ptr<CollectionViewCell>()> factory) {
    factories_[identifier] = std::move(factory);
}

std::shared_ptr<CollectionViewCell> CollectionView::dequeueReusableCellWithReuseIdentifier(const std::string& id,
                                                                                         IndexPath) {
    auto& pool = pool_[id];
    if (!pool.empty()) {
        auto cell = pool.back();
        pool.pop_back();
        // Deselected before prepareForReuse(), so an override sees a cell without its old
        // selection. tile() sets the real selection once the cell is placed.
        cell->setSelected(false);
        cell->prepareForReuse();
        return cell;
    }
    auto it = factories_.find(id);
    if (it == factories_.end() || !it->second) return nullptr;
    auto cell = it->second();
    // Decides which pool the cell goes to when it leaves the visible area.
    if (cell) cell->reuseIdentifier_ = id;
    return cell;
}

// Places items along a line until one doesn't fit, then starts the next line. With a width of 320,
// no insets, 50 x 50 items and gaps of 10, items start at 0, 60, 120, 180 and 240; a sixth would
// end at 350, so it wraps to 0 on the line at 60.
void CollectionView::computeGeometry() {
    frames_.clear();
    counts_.clear();
    auto ds = dataSource.lock();
    auto dl = collectionDelegate.lock();
    bool vertical = layout.scrollDirection == CollectionViewFlowLayout::Direction::Vertical;
    Size b = bounds().size;
    double along = 0;  // extent in the scroll direction
    int sections = ds ? std::max(0, ds->numberOfSectionsInCollectionView(*this)) : 0;
    for (int s = 0; s < sections; ++s) {
        int n = std::max(0, ds->numberOfItemsInSection(*this, s));
        counts_.push_back(n);
        const EdgeInsets& in = layout.sectionInset;
        double lineStart = along + (vertical ? in.top : in.left);
        double across = vertical ? in.left : in.top;
        double limit = vertical ? b.width - in.right : b.height - in.bottom;
        double lineThickness = 0;
        for (int i = 0; i < n; ++i) {
            auto custom = dl ? dl->sizeForItemAtIndexPath(*this, {s, i}) : std::nullopt;
            Size sz = custom ? *custom : layout.itemSize;
            // From here on w runs along the line and h in the scroll direction, whichever way the
            // view scrolls.
            double w = vertical ? sz.width : sz.height, h = vertical ? sz.height : sz.width;
            // The first test keeps an item wider than the line from wrapping when it is already at
            // the line's start. The 1e-9 lets an exact fit survive floating-point rounding.
            if (across > (vertical ? in.left : in.top) && across + w > limit + 1e-9) {
                lineStart += lineThickness + layout.minimumLineSpacing;
                across = vertical ? in.left : in.top;
                lineThickness = 0;
            }
            frames_[{s, i}] = vertical ? Rect(across, lineStart, sz.width, sz.height) : Rect(lineStart, across, sz.width, sz.height);
            across += w + layout.minimumInteritemSpacing;
            // The largest item sets the line's thickness, so the next line clears all of this one.
            lineThickness = std::max(lineThickness, h);
        }
        // A section without items still takes up its two insets.
        along = lineStart + lineThickness + (vertical ? in.bottom : in.right);
    }
    setContentSize(vertical ? Size{b.width, along} : Size{along, b.height});
    geometryWidth_ = b.width;
}

// Visible cells go back to the pool first, so that the tiling at the end can reuse them. loaded_
// must be set before tile(), which otherwise returns at once.
void CollectionView::reloadData() {
    for (auto& [p, c] : visible_) {
        c->removeFromSuperview();
        pool_[c->reuseIdentifier()].push_back(c);
    }
    visible_.clear();
    loaded_ = true;
    computeGeometry();
    // Needs the fresh counts from computeGeometry(). A section that no longer exists counts 0
    // items, so its selections go too.
    std::erase_if(selected_, [&](const IndexPath& p) { return p.row >= numberOfItemsInSection(p.section); });
    tile();
}

int CollectionView::numberOfItemsInSection(int s) const {
    return s >= 0 && s < int(counts_.size()) ? counts_[size_t(s)] : 0;
}

Rect CollectionView::frameForItemAtIndexPath(IndexPath p) const {
    auto it = frames_.find(p);
    return it == frames_.end() ? Rect() : it->second;
}

void CollectionView::tile() {
    if (!loaded_) return;
    Rect vis = bounds();
    // Collected first because erasing from visible_ inside the loop over it would invalidate the
    // loop's iterator.
    std::vector<IndexPath> gone;
    for (auto& [p, c] : visible_)
        if (!frameForItemAtIndexPath(p).intersects(vis)) gone.push_back(p);
    for (auto& p : gone) {
        auto c = visible_[p];
        c->removeFromSuperview();
        pool_[c->reuseIdentifier()].push_back(c);
        visible_.erase(p);
    }
    auto ds = dataSource.lock();
    if (!ds) return;
    for (auto& [p, f] : frames_) {
        // An item that already has a cell isn't asked for again, so changed data shows only after
        // a reload or once the item has scrolled out and back.
        if (!f.intersects(vis) || visible_.count(p)) continue;
        auto cell = ds->cellForItemAtIndexPath(*this, p);
        // The item stays blank and isn't recorded, so the next tiling asks for it again.
        if (!cell) continue;
        cell->setFrame(f);
        cell->setSelected(std::find(selected_.begin(), selected_.end(), p) != selected_.end());
        addSubview(cell);
        visible_[p] = cell;
    }
}

void CollectionView::layoutSubviews() {
    // The first layout loads the data if the app hasn't called reloadData() itself.
    if (!loaded_) return reloadData();
    if (bounds().width() != geometryWidth_) {
        computeGeometry();
        // Cells in place get their new frames before tile() judges which of them are still
        // visible.
        for (auto& [p, c] : visible_) c->setFrame(frameForItemAtIndexPath(p));
    }
    tile();
}

// Returns null for an item that has no cell at the moment, such as one scrolled out of view. The
// pointer doesn't own the cell.
CollectionViewCell* CollectionView::cellForItemAtIndexPath(IndexPath p) const {
    auto it = visible_.find(p);
    return it == visible_.end() ? nullptr : it->second.get();
}

std::vector<CollectionViewCell*> CollectionView::visibleCells() const {
    std::vector<CollectionViewCell*> out;
    for (auto& [p, c] : visible_) out.push_back(c.get());
    return out;
}

// The point is in the same scrolled coordinates as the frames. A point in a gap or an inset gives
// nullopt.
std::optional<IndexPath> CollectionView::indexPathForItemAtPoint(Point pt) const {
    for (auto& [p, f] : frames_)
        if (f.contains(pt)) return p;
    return std::nullopt;
}

// Replaces the whole selection, so at most one item is selected. The delegate isn't told; only a
// touch does that.
void CollectionView::selectItemAtIndexPath(IndexPath p) {
    for (auto& q : selected_)
        if (auto* c = cellForItemAtIndexPath(q)) c->setSelected(false);
    selected_ = {p};
    if (auto* c = cellForItemAtIndexPath(p)) c->setSelected(true);
}

void CollectionView::deselectItemAtIndexPath(IndexPath p) {
    std::erase(selected_, p);
    if (auto* c = cellForItemAtIndexPath(p)) c->setSelected(false);
}

// The delegate hears of each accepted tap, even on an item that is already selected.
void CollectionView::touchesEnded(const Touch& t) {
    auto p = indexPathForItemAtPoint(t.locationIn(this));
    if (!p || !allowsSelection) return;
    selectItemAtIndexPath(*p);
    if (auto d = collectionDelegate.lock()) d->didSelectItemAtIndexPath(*this, *p);
}

}  // namespace ui
