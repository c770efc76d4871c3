#include "ui/TableView.h"

#include <cairo.h>

#include <algorithm>

namespace ui {

TableView::TableView(TableViewStyle style)
    : sectionHeaderHeight(style == TableViewStyle::Grouped ? 10 : 22),
      sectionFooterHeight(style == TableViewStyle::Grouped ? 10 : 22),
      style_(style) {
    setBackgroundColor(style == TableViewStyle::Grouped ? Color::rgba(239.0 / 255, 239.0 / 255, 244.0 / 255)
                                                         : Color::whiteColor());
    alwaysBounceVertical = true;
    swipe_ = std::make_shared<SwipeGestureRecognizer>([this](GestureRecognizer& g) {
        if (g.state() != GestureState::Ended || editing_) return;
        Point start = convertPointFrom(static_cast<SwipeGestureRecognizer&>(g).startLocation(), nullptr);
        if (auto p = indexPathForRowAtPoint(start)) showDeleteConfirmation(*p);
    });
    swipe_->direction = SwipeLeft;
    addGestureRecognizer(swipe_);
}

TableView::TableView(const Rect& frame, TableViewStyle style) : TableView(style) { setFrame(frame); }

void TableView::setTableHeaderView(std::shared_ptr<View> v) {
    if (tableHeader_) tableHeader_->removeFromSuperview();
    tableHeader_ = std::move(v);
    if (tableHeader_) addSubview(tableHeader_);
    if (loaded_) computeGeometry(), tile();
}

void TableView::setTableFooterView(std::shared_ptr<View> v) {
    if (tableFooter_) tableFooter_->removeFromSuperview();
    tableFooter_ = std::move(v);
    if (tableFooter_) addSubview(tableFooter_);
    if (loaded_) computeGeometry(), tile();
}

int TableView::numberOfRowsInSection(int section) const {
    return section >= 0 && section < int(sections_.size()) ? sections_[size_t(section)].rows : 0;
}

void TableView::computeGeometry() {
    auto ds = dataSource.lock();
    auto dl = tableDelegate.lock();
    sections_.clear();
    double y = tableHeader_ ? tableHeader_->frame().height() : 0;
    int count = ds ? std::max(0, ds->numberOfSectionsInTableView(*this)) : 0;
    for (int s = 0; s < count; ++s) {
        Section sec;
        sec.rows = std::max(0, ds->numberOfRowsInSection(*this, s));
        auto headerHeight = dl ? dl->heightForHeaderInSection(*this, s) : std::nullopt;
        auto footerHeight = dl ? dl->heightForFooterInSection(*this, s) : std::nullopt;
        bool hasHeader = ds->titleForHeaderInSection(*this, s).has_value() || style_ == TableViewStyle::Grouped;
        bool hasFooter = ds->titleForFooterInSection(*this, s).has_value() || style_ == TableViewStyle::Grouped;
        sec.headerHeight = headerHeight ? *headerHeight : hasHeader ? sectionHeaderHeight : 0;
        sec.footerHeight = footerHeight ? *footerHeight : hasFooter ? sectionFooterHeight : 0;
        sec.top = y;
        y += sec.headerHeight;
        for (int r = 0; r < sec.rows; ++r) {
            auto h = dl ? dl->heightForRowAtIndexPath(*this, {s, r}) : std::nullopt;
            double height = std::max(0.0, h ? *h : rowHeight);
            sec.rowTops.push_back(y);
            sec.rowHeights.push_back(height);
            y += height;
        }
        y += sec.footerHeight;
        sections_.push_back(std::move(sec));
    }
    if (tableHeader_) tableHeader_->setFrame(Rect(0, 0, bounds().width(), tableHeader_->frame().height()));
    if (tableFooter_) {
        tableFooter_->setFrame(Rect(0, y, bounds().width(), tableFooter_->frame().height()));
        y += tableFooter_->frame().height();
    }
    contentHeight_ = y;
    setContentSize({bounds().width(), y});
    geometryWidth_ = bounds().width();
}

void TableView::reloadData() {
    hideDeleteConfirmation();
    for (auto& [path, cell] : visible_) {
        cell->removeFromSuperview();
        pool_[cell->reuseIdentifier()].push_back(cell);
    }
    visible_.clear();
    for (auto& [s, v] : headers_) v->removeFromSuperview();
    for (auto& [s, v] : footers_) v->removeFromSuperview();
    headers_.clear(), footers_.clear();
    loaded_ = true;
    computeGeometry();
    // Selections of rows that no longer exist are dropped.
    std::erase_if(selected_, [&](const IndexPath& p) { return p.row >= numberOfRowsInSection(p.section); });
    tile();
}

void TableView::reloadRowsAtIndexPaths(const std::vector<IndexPath>& paths) {
    for (const auto& p : paths) recycle(p);
    computeGeometry();
    tile();
}

void TableView::insertRowsAtIndexPaths(const std::vector<IndexPath>&) { reloadData(); }
void TableView::deleteRowsAtIndexPaths(const std::vector<IndexPath>&) { reloadData(); }

std::shared_ptr<TableViewCell> TableView::dequeueReusableCellWithIdentifier(const std::string& identifier) {
    auto it = pool_.find(identifier);
    if (it == pool_.end() || it->second.empty()) return nullptr;
    auto cell = it->second.back();
    it->second.pop_back();
    cell->setSelected(false);
    cell->setHighlighted(false);
    cell->prepareForReuse();
    return cell;
}

void TableView::recycle(const IndexPath& path) {
    auto it = visible_.find(path);
    if (it == visible_.end()) return;
    it->second->removeFromSuperview();
    pool_[it->second->reuseIdentifier()].push_back(it->second);
    visible_.erase(it);
}

Rect TableView::rectForRowAtIndexPath(IndexPath p) const {
    if (p.section < 0 || p.section >= int(sections_.size())) return Rect();
    const Section& s = sections_[size_t(p.section)];
    if (p.row < 0 || p.row >= s.rows) return Rect();
    return Rect(0, s.rowTops[size_t(p.row)], bounds().width(), s.rowHeights[size_t(p.row)]);
}

Rect TableView::rectForHeaderInSection(int section) const {
    if (section < 0 || section >= int(sections_.size())) return Rect();
    const Section& s = sections_[size_t(section)];
    return Rect(0, s.top, bounds().width(), s.headerHeight);
}

namespace {

void dropSectionView(std::map<int, std::shared_ptr<View>>& shown, int section) {
    auto it = shown.find(section);
    if (it == shown.end()) return;
    it->second->removeFromSuperview();
    shown.erase(it);
}

}  // namespace

void TableView::tile() {
    if (!loaded_) return;
    auto ds = dataSource.lock();
    auto dl = tableDelegate.lock();
    Rect visibleRect = bounds();
    // Rows that left the view go back to the pool.
    std::vector<IndexPath> gone;
    for (auto& [p, cell] : visible_)
        if (!rectForRowAtIndexPath(p).intersects(visibleRect)) gone.push_back(p);
    for (auto& p : gone) recycle(p);
    if (!ds) return;
    for (int s = 0; s < int(sections_.size()); ++s) {
        const Section& sec = sections_[size_t(s)];
        Rect header = rectForHeaderInSection(s);
        // Section headers and footers that left the view are let go, as rows are; the delegate
        // makes them again when they come back.
        if (!header.intersects(visibleRect)) dropSectionView(headers_, s);
        if (header.height() > 0 && header.intersects(visibleRect) && !headers_.count(s)) {
            std::shared_ptr<View> v = dl ? dl->viewForHeaderInSection(*this, s) : nullptr;
            if (!v)
                if (auto title = ds->titleForHeaderInSection(*this, s)) {
                    auto l = make<Label>();
                    l->setText("  " + *title);
                    l->setFont(Font::systemFont(style_ == TableViewStyle::Grouped ? 14 : 17));
                    l->setBackgroundColor(style_ == TableViewStyle::Plain ? std::optional(Color::white(0.97)) : std::nullopt);
                    v = l;
                }
            if (v) {
                v->setFrame(header);
                addSubview(v);
                headers_[s] = v;
            }
        }
        for (int r = 0; r < sec.rows; ++r) {
            IndexPath p{s, r};
            Rect rect = rectForRowAtIndexPath(p);
            if (!rect.intersects(visibleRect) || visible_.count(p)) continue;
            auto cell = ds->cellForRowAtIndexPath(*this, p);
            if (!cell) continue;
            cell->setFrame(rect);
            cell->setEditing(editing_);
            cell->separatorColor = separatorStyle == TableViewSeparatorStyle::SingleLine ? std::optional(separatorColor)
                                                                                          : std::nullopt;
            cell->separatorInset = separatorInset;
            cell->setSelected(std::find(selected_.begin(), selected_.end(), p) != selected_.end());
            insertSubview(cell, 0);
            visible_[p] = cell;
            cell->layoutIfNeeded();
            if (dl) dl->willDisplayCell(*this, *cell, p);
        }
        double footerTop = sec.rowTops.empty() ? sec.top + sec.headerHeight : sec.rowTops.back() + sec.rowHeights.back();
        Rect footer(0, footerTop, bounds().width(), sec.footerHeight);
        if (!footer.intersects(visibleRect)) dropSectionView(footers_, s);
        if (footer.height() > 0 && footer.intersects(visibleRect) && !footers_.count(s)) {
            std::shared_ptr<View> v = dl ? dl->viewForFooterInSection(*this, s) : nullptr;
            if (!v)
                if (auto title = ds->titleForFooterInSection(*this, s)) {
                    auto l = make<Label>();
                    l->setText("  " + *title);
                    l->setFont(Font::systemFont(14));
                    v = l;
                }
            if (v) {
                v->setFrame(footer);
                addSubview(v);
                footers_[s] = v;
            }
        }
    }
}

void TableView::layoutSubviews() {
    if (!loaded_) {
        reloadData();
        return;
    }
    if (bounds().width() != geometryWidth_) {
        computeGeometry();
        for (auto& [p, cell] : visible_) cell->setFrame(rectForRowAtIndexPath(p));
    }
    tile();
}

TableViewCell* TableView::cellForRowAtIndexPath(IndexPath path) const {
    auto it = visible_.find(path);
    return it == visible_.end() ? nullptr : it->second.get();
}

std::vector<TableViewCell*> TableView::visibleCells() const {
    std::vector<TableViewCell*> out;
    for (auto& [p, c] : visible_) out.push_back(c.get());
    return out;
}

std::vector<IndexPath> TableView::indexPathsForVisibleRows() const {
    std::vector<IndexPath> out;
    for (auto& [p, c] : visible_) out.push_back(p);
    return out;
}

std::optional<IndexPath> TableView::indexPathForCell(const TableViewCell& cell) const {
    for (auto& [p, c] : visible_)
        if (c.get() == &cell) return p;
    return std::nullopt;
}

std::optional<IndexPath> TableView::indexPathForRowAtPoint(Point pt) const {
    for (int s = 0; s < int(sections_.size()); ++s)
        for (int r = 0; r < sections_[size_t(s)].rows; ++r)
            if (rectForRowAtIndexPath({s, r}).contains(pt)) return IndexPath{s, r};
    return std::nullopt;
}

View* TableView::headerViewForSection(int section) const {
    auto it = headers_.find(section);
    return it == headers_.end() ? nullptr : it->second.get();
}

View* TableView::footerViewForSection(int section) const {
    auto it = footers_.find(section);
    return it == footers_.end() ? nullptr : it->second.get();
}

std::optional<IndexPath> TableView::indexPathForSelectedRow() const {
    if (selected_.empty()) return std::nullopt;
    return *std::min_element(selected_.begin(), selected_.end());
}

std::vector<IndexPath> TableView::indexPathsForSelectedRows() const { return selected_; }

void TableView::selectRowAtIndexPath(IndexPath path, bool animated, TableViewScrollPosition position) {
    if (path.row >= numberOfRowsInSection(path.section) || path.row < 0) return;
    if (!allowsMultipleSelection) {
        for (auto& p : selected_)
            if (auto* c = cellForRowAtIndexPath(p)) c->setSelected(false);
        selected_.clear();
    }
    if (std::find(selected_.begin(), selected_.end(), path) == selected_.end()) selected_.push_back(path);
    if (auto* c = cellForRowAtIndexPath(path)) c->setSelected(true, animated);
    if (position != TableViewScrollPosition::None) scrollToRowAtIndexPath(path, position, animated);
}

void TableView::deselectRowAtIndexPath(IndexPath path, bool animated) {
    std::erase(selected_, path);
    if (auto* c = cellForRowAtIndexPath(path)) c->setSelected(false, animated);
}

void TableView::scrollToRowAtIndexPath(IndexPath path, TableViewScrollPosition position, bool animated) {
    Rect r = rectForRowAtIndexPath(path);
    if (r.isEmpty() && r.y() == 0) return;
    Rect b = bounds();
    double y = b.y();
    switch (position) {
    case TableViewScrollPosition::Top: y = r.y(); break;
    case TableViewScrollPosition::Middle: y = r.midY() - b.height() / 2; break;
    case TableViewScrollPosition::Bottom: y = r.maxY() - b.height(); break;
    case TableViewScrollPosition::None:
        if (r.y() < b.y()) y = r.y();
        else if (r.maxY() > b.maxY()) y = r.maxY() - b.height();
        break;
    }
    y = std::clamp(y, minimumOffset().y, maximumOffset().y);
    setContentOffset({b.x(), y}, animated);
}

void TableView::setEditing(bool editing, bool animated) {
    editing_ = editing;
    for (auto& [p, c] : visible_) c->setEditing(editing, animated);
}

bool TableView::commitDeleteAtIndexPath(IndexPath path) {
    auto ds = dataSource.lock();
    if (!ds || path.row < 0 || path.row >= numberOfRowsInSection(path.section)) return false;
    if (!ds->canEditRowAtIndexPath(*this, path)) return false;
    auto dl = tableDelegate.lock();
    auto style = dl ? dl->editingStyleForRowAtIndexPath(*this, path) : TableViewCellEditingStyle::Delete;
    if (style != TableViewCellEditingStyle::Delete) return false;
    ds->commitEditingStyleForRowAtIndexPath(*this, TableViewCellEditingStyle::Delete, path);
    return true;
}

void TableView::showDeleteConfirmation(IndexPath path) {
    hideDeleteConfirmation();
    auto ds = dataSource.lock();
    auto dl = tableDelegate.lock();
    if (!ds || !ds->canEditRowAtIndexPath(*this, path)) return;
    if (dl && dl->editingStyleForRowAtIndexPath(*this, path) != TableViewCellEditingStyle::Delete) return;
    TableViewCell* cell = cellForRowAtIndexPath(path);
    if (!cell) return;
    auto button = make<Button>(ButtonType::Custom);
    button->setTitle(dl ? dl->titleForDeleteConfirmationButtonForRowAtIndexPath(*this, path) : "Delete");
    button->setTitleColor(Color::whiteColor());
    button->titleLabel().setFont(Font::systemFont(17));
    button->setBackgroundColor(Color::rgba(1, 59.0 / 255, 48.0 / 255));
    Size s = button->sizeThatFits({0, 0});
    double w = std::max(80.0, s.width + 30);
    Rect b = cell->bounds();
    button->setFrame(Rect(b.width() - w, 0, w, b.height()));
    button->addTarget(this, [this, path](Control&) {
        hideDeleteConfirmation();
        commitDeleteAtIndexPath(path);
    }, TouchUpInside);
    cell->addSubview(button);
    deleteButton_ = button;
    deletePath_ = path;
}

void TableView::hideDeleteConfirmation() {
    if (deleteButton_) deleteButton_->removeFromSuperview();
    deleteButton_.reset();
    deletePath_.reset();
}

void TableView::userTapped(IndexPath path) {
    auto dl = tableDelegate.lock();
    bool wasSelected = std::find(selected_.begin(), selected_.end(), path) != selected_.end();
    if (allowsMultipleSelection && wasSelected) {
        deselectRowAtIndexPath(path, false);
        if (dl) dl->didDeselectRowAtIndexPath(*this, path);
        return;
    }
    if (!allowsMultipleSelection)
        for (auto p : std::vector(selected_))
            if (p != path) {
                deselectRowAtIndexPath(p, false);
                if (dl) dl->didDeselectRowAtIndexPath(*this, p);
            }
    selectRowAtIndexPath(path, false, TableViewScrollPosition::None);
    if (dl) dl->didSelectRowAtIndexPath(*this, path);
}

void TableView::touchesBegan(const Touch& t) {
    swallowTouch_ = false;
    if (deleteButton_) {
        // A touch elsewhere only puts the delete button away.
        hideDeleteConfirmation();
        swallowTouch_ = true;
        return;
    }
    auto p = indexPathForRowAtPoint(t.locationIn(this));
    if (p && allowsSelection && !editing_)
        if (auto* c = cellForRowAtIndexPath(*p)) {
            c->setHighlighted(true);
            highlighted_ = p;
        }
}

void TableView::touchesEnded(const Touch& t) {
    if (highlighted_)
        if (auto* c = cellForRowAtIndexPath(*highlighted_)) c->setHighlighted(false);
    highlighted_.reset();
    if (swallowTouch_) {
        swallowTouch_ = false;
        return;
    }
    auto p = indexPathForRowAtPoint(t.locationIn(this));
    if (p && allowsSelection && !editing_) userTapped(*p);
}

void TableView::touchesCancelled(const Touch&) {
    if (highlighted_)
        if (auto* c = cellForRowAtIndexPath(*highlighted_)) c->setHighlighted(false);
    highlighted_.reset();
}

}  // namespace ui
