/*
 * Shows a vertical list of sections and rows while keeping cells only for the rows in view. A
 * reload asks the data source for counts and the delegate for heights, adds the heights up into
 * positions, and then tiles: rows that left the view give their cells to a pool, and rows that
 * came into it get cells from the data source, which may take them from that pool. A change of
 * offset or a new layout tiles again, and a new width first works the geometry out afresh. Section
 * geometry, the shown cells and the pool are shared by nearly all of this, so positions must be up
 * to date before tiling reads them. Selection, editing and the delete button are kept by index
 * path and put on a cell when its row is placed.
 */
#include "ui/TableView.h"

#include "ui/Window.h"

#include <cairo.h>

#include <algorithm>
#include <cmath>
#include <limits>

namespace ui {

TableView::TableView(TableViewStyle style)
    : sectionHeaderHeight(style == TableViewStyle::Grouped ? 10 : 22),
      sectionFooterHeight(style == TableViewStyle::Grouped ? 10 : 22),
      style_(style) {
    setBackgroundColor(style == TableViewStyle::Grouped ? Color::rgba(239.0 / 255, 239.0 / 255, 244.0 / 255)
                                                         : Color::whiteColor());
    alwaysBounceVertical = true;
    // The row is the one where the swipe began, not where it ended. In editing the swipe does
    // nothing, since the row's editing control shows the delete button there.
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
    // Before the first load nothing is placed yet, and the first layout will read the new header's
    // height. Afterwards every row below it has to move.
    if (loaded_) computeGeometry(), tile(false);
}

void TableView::setTableFooterView(std::shared_ptr<View> v) {
    if (tableFooter_) tableFooter_->removeFromSuperview();
    tableFooter_ = std::move(v);
    if (tableFooter_) addSubview(tableFooter_);
    if (loaded_) computeGeometry(), tile(false);
}

// An unknown section counts as having no rows. reloadData relies on this to drop selections in
// sections that are gone.
int TableView::numberOfRowsInSection(int section) const {
    return section >= 0 && section < int(sections_.size()) ? sections_[size_t(section)].rows : 0;
}

namespace {

// A row inserted since the last reload: no kept height, asked at the next one.
const double kUnmeasured = std::numeric_limits<double>::quiet_NaN();

}  // namespace

// A negative height becomes 0. So does a NaN, because std::max keeps its first argument when the
// comparison fails, so the mark for unmeasured rows never comes back from here.
double TableView::askRowHeight(IndexPath path) {
    auto dl = tableDelegate.lock();
    auto h = dl ? dl->heightForRowAtIndexPath(*this, path) : std::nullopt;
    return std::max(0.0, h ? *h : rowHeight);
}

bool TableView::refreshStaleRow(IndexPath p) {
    if (p.section < 0 || p.section >= int(sections_.size())) return false;
    Section& sec = sections_[size_t(p.section)];
    if (p.row < 0 || p.row >= sec.rows || !sec.rowStale[size_t(p.row)]) return false;
    // The mark goes even when the height turns out the same, so a row is asked once until
    // computeGeometry marks it again.
    sec.rowStale[size_t(p.row)] = 0;
    const double was = sec.rowHeights[size_t(p.row)];
    sec.rowHeights[size_t(p.row)] = askRowHeight(p);
    return sec.rowHeights[size_t(p.row)] != was;
}

// Rebuilds sections_ from the data source and delegate, matching old sections to new ones by index
// to carry their row heights over. While they answer, sections_ holds only the sections already
// finished, so a question about the current one from inside a callback finds no rows.
void TableView::computeGeometry() {
    auto ds = dataSource.lock();
    auto dl = tableDelegate.lock();
    std::vector<Section> before = std::move(sections_);
    sections_.clear();
    int count = ds ? std::max(0, ds->numberOfSectionsInTableView(*this)) : 0;
    for (int s = 0; s < count; ++s) {
        Section sec;
        sec.rows = std::max(0, ds->numberOfRowsInSection(*this, s));
        auto headerHeight = dl ? dl->heightForHeaderInSection(*this, s) : std::nullopt;
        auto footerHeight = dl ? dl->heightForFooterInSection(*this, s) : std::nullopt;
        bool hasHeader = ds->titleForHeaderInSection(*this, s).has_value() || style_ == TableViewStyle::Grouped;
        bool hasFooter = ds->titleForFooterInSection(*this, s).has_value() || style_ == TableViewStyle::Grouped;
        // The delegate's height wins, then the table's default if the section has a title or the
        // style is grouped, then 0. In a plain table a header view from the delegate thus needs a
        // height or a title as well, because tile asks for no view at height 0.
        sec.headerHeight = headerHeight ? *headerHeight : hasHeader ? sectionHeaderHeight : 0;
        sec.footerHeight = footerHeight ? *footerHeight : hasFooter ? sectionFooterHeight : 0;
        // The section's kept heights, in the room the last reload had for them.
        if (size_t(s) < before.size()) {
            sec.rowHeights = std::move(before[size_t(s)].rowHeights);
            sec.rowTops = std::move(before[size_t(s)].rowTops);
            sec.rowStale = std::move(before[size_t(s)].rowStale);
        }
        // With 3 kept heights and 5 rows now, rows 0 to 2 keep theirs and stay stale, while rows 3
        // and 4 are asked at once. With fewer rows than before, the heights at the end are cut
        // off.
        const size_t kept = sec.rowHeights.size();
        sec.rowHeights.resize(size_t(sec.rows));
        sec.rowStale.assign(size_t(sec.rows), 1);
        for (size_t r = 0; r < size_t(sec.rows); ++r) {
            if (r < kept && !std::isnan(sec.rowHeights[r])) continue;
            sec.rowHeights[r] = askRowHeight({s, int(r)});
            sec.rowStale[r] = 0;
        }
        sections_.push_back(std::move(sec));
    }
    // layoutSubviews compares this with the current width to tell whether the geometry must be
    // worked out again.
    geometryWidth_ = bounds().width();
    layoutRows();
}

// Walks down the table adding up heights. Without a table header, a section with a 22 high header
// and two rows of 44 has top 0, row tops 22 and 66, and its footer at 110. Each rowHeights must
// have as many entries as its section has rows.
void TableView::layoutRows() {
    double y = tableHeader_ ? tableHeader_->frame().height() : 0;
    for (auto& sec : sections_) {
        sec.top = y;
        y += sec.headerHeight;
        sec.rowTops.resize(size_t(sec.rows));
        for (size_t r = 0; r < size_t(sec.rows); ++r) {
            sec.rowTops[r] = y;
            y += sec.rowHeights[r];
        }
        y += sec.footerHeight;
    }
    if (tableHeader_) tableHeader_->setFrame(Rect(0, 0, bounds().width(), tableHeader_->frame().height()));
    if (tableFooter_) {
        tableFooter_->setFrame(Rect(0, y, bounds().width(), tableFooter_->frame().height()));
        y += tableFooter_->frame().height();
    }
    contentHeight_ = y;
    setContentSize({bounds().width(), y});
    // What is already shown moves with the new positions, since tile sets a frame only on what it
    // adds.
    for (auto& [p, cell] : visible_) cell->setFrame(rectForRowAtIndexPath(p));
    for (auto& [s, v] : headers_) v->setFrame(rectForHeaderInSection(s));
    for (auto& [s, v] : footers_)
        if (s < int(sections_.size())) v->setFrame(rectForFooterInSection(s));
}

namespace {

// The first row of a section that ends at or below y.
size_t firstRowEndingFrom(const std::vector<double>& tops, const std::vector<double>& heights, double y) {
    // Tops never decrease, so a binary search finds the last row starting at or above y, and the
    // loop then steps back over rows that still reach y. With tops 0, 44, 88, heights of 44 and y
    // = 88, the search gives 3 and the steps lead to 1, the row ending exactly at 88. If every row
    // ends above y, the result is the row count and the callers' loops do not run.
    auto it = std::upper_bound(tops.begin(), tops.end(), y);
    size_t r = size_t(it - tops.begin());
    while (r > 0 && tops[r - 1] + heights[r - 1] >= y) --r;
    return r;
}

}  // namespace

// Goes through the rows by their old tops, which stay as they are until layoutRows runs after the
// loop, so a row's change does not alter which other rows this round covers.
bool TableView::measureRowsBetween(double from, double to, std::optional<double> anchorAt) {
    double above = 0;
    bool changed = false;
    for (int s = 0; s < int(sections_.size()); ++s) {
        Section& sec = sections_[size_t(s)];
        for (size_t r = firstRowEndingFrom(sec.rowTops, sec.rowHeights, from); r < size_t(sec.rows) && sec.rowTops[r] <= to;
             ++r) {
            const double was = sec.rowHeights[r];
            if (!refreshStaleRow({s, int(r)})) continue;
            changed = true;
            // Only rows that ended at or above the anchor count. With the anchor at 300, a row
            // from 100 to 144 that grows to 64 adds 20, and moving the offset by 20 keeps the rows
            // in view where they were. A row crossing the anchor grows downwards and adds nothing.
            if (anchorAt && sec.rowTops[r] + was <= *anchorAt) above += sec.rowHeights[r] - was;
        }
    }
    if (!changed) return false;
    layoutRows();
    shiftContentOffset(above);
    return true;
}

void TableView::measureRowsNearView(bool anchor) {
    // Each round that changes something has asked a row, so this ends.
    for (;;) {
        // The bounds are read afresh each round, because the last one may have moved the offset,
        // and rows that shrank may have brought others near. At offset 1000 with a height of 500,
        // the range is 500 to 2000.
        const Rect b = bounds();
        if (!measureRowsBetween(b.y() - b.height(), b.maxY() + b.height(),
                                anchor ? std::optional(b.y()) : std::nullopt))
            return;
    }
}

namespace {

// A view outside any window holds no first responder, so the answer is then false.
bool holdsFirstResponder(const View& view) {
    Window* w = view.window();
    View* first = w ? w->firstResponder() : nullptr;
    return first && first->isDescendantOf(&view);
}

}  // namespace

void TableView::reloadData() {
    // This has to come before visible_ is emptied, because the cell showing the button is looked
    // up there.
    hideDeleteConfirmation();
    // The shown cells go to the pool but stay in the table while the rows are placed again: a
    // row that takes its cell back keeps it in place, without its leaving the window and coming
    // back (placed, it moves among the subviews only: the cells lie as placed afresh, beneath the
    // other subviews, the lower row first). A cell holding the first responder leaves at once,
    // which resigns it.
    std::vector<std::shared_ptr<TableViewCell>> kept;
    for (auto& [path, cell] : visible_) {
        if (holdsFirstResponder(*cell)) cell->removeFromSuperview();
        else kept.push_back(cell);
        // The path goes along with the cell so that dequeueReusableCellWithIdentifier can give it
        // back to the same row.
        pool_.push_back({cell->reuseIdentifier(), cell, path});
    }
    visible_.clear();
    for (auto& [s, v] : headers_) v->removeFromSuperview();
    for (auto& [s, v] : footers_) v->removeFromSuperview();
    headers_.clear(), footers_.clear();
    // tile returns at once while this is false, so it is set before the first tiling.
    loaded_ = true;
    computeGeometry();
    // Selections of rows that no longer exist are dropped.
    std::erase_if(selected_, [&](const IndexPath& p) { return p.row >= numberOfRowsInSection(p.section); });
    tile(false);
    // Only after tiling is it known which kept cells were taken back by a row.
    settleKeptCells(kept);
}

void TableView::settleKeptCells(const std::vector<std::shared_ptr<TableViewCell>>& kept) {
    // With nothing kept, as on the first load, no further layout is asked for.
    if (kept.empty()) return;
    for (const auto& cell : kept) {
        const bool shown = std::any_of(visible_.begin(), visible_.end(), [&](const auto& e) { return e.second == cell; });
        if (!shown && cell->superview() == this) cell->removeFromSuperview();
    }
    // The table lays out again, as after its cells left it and came back.
    setNeedsLayout();
}

// Recycling first makes tile see these rows as missing and ask the data source for their cells
// again. Their heights are asked now, even far from the view, while other stale rows wait until
// they come near.
void TableView::reloadRowsAtIndexPaths(const std::vector<IndexPath>& paths) {
    for (const auto& p : paths) recycle(p);
    computeGeometry();
    bool changed = false;
    // The call stands before the "or" so that it runs for every path; the other way round, the
    // first change would skip the rest.
    for (const auto& p : paths) changed = refreshStaleRow(p) || changed;
    if (changed) layoutRows();
    tile(false);
}

// Paths are positions after the insertion, and ascending order makes each one right when its turn
// comes: inserting rows 1 and 2 into heights A, B gives A, new, new, B. Only the kept heights are
// touched here; the row counts come from the data source in the reload, so it must already hold
// the new rows.
void TableView::insertRowsAtIndexPaths(const std::vector<IndexPath>& paths) {
    auto sorted = paths;
    std::sort(sorted.begin(), sorted.end());
    for (const auto& p : sorted) {
        if (p.section < 0 || p.section >= int(sections_.size())) continue;
        Section& sec = sections_[size_t(p.section)];
        if (p.row < 0 || p.row > int(sec.rowHeights.size())) continue;
        sec.rowHeights.insert(sec.rowHeights.begin() + p.row, kUnmeasured);
    }
    reloadData();
}

// Paths are positions before the deletion. Going from the highest down leaves the remaining ones
// valid: deleting rows 1 and 2 from A, B, C, D gives A, B, D and then A, D. As with insertion, the
// data source must already be without the rows.
void TableView::deleteRowsAtIndexPaths(const std::vector<IndexPath>& paths) {
    auto sorted = paths;
    std::sort(sorted.rbegin(), sorted.rend());
    // A path given twice would otherwise also take the height of the row that moved into its
    // place.
    sorted.erase(std::unique(sorted.begin(), sorted.end()), sorted.end());
    for (const auto& p : sorted) {
        if (p.section < 0 || p.section >= int(sections_.size())) continue;
        Section& sec = sections_[size_t(p.section)];
        if (p.row < 0 || p.row >= int(sec.rowHeights.size())) continue;
        sec.rowHeights.erase(sec.rowHeights.begin() + p.row);
    }
    reloadData();
}

// While a row is being placed, the cell that last showed this row is preferred. Failing that, or
// outside placing, the cell pooled most recently under the identifier is taken. Null means there
// is none, and the caller has to make a cell itself.
std::shared_ptr<TableViewCell> TableView::dequeueReusableCellWithIdentifier(const std::string& identifier) {
    auto it = pool_.rend();
    if (placing_)
        it = std::find_if(pool_.rbegin(), pool_.rend(),
                          [&](const PooledCell& c) { return c.identifier == identifier && c.shown == placing_; });
    if (it == pool_.rend())
        it = std::find_if(pool_.rbegin(), pool_.rend(), [&](const PooledCell& c) { return c.identifier == identifier; });
    if (it == pool_.rend()) return nullptr;
    auto cell = std::move(it->cell);
    // The base of a reverse iterator points one element further on, so it is advanced by one first
    // to name the same element for erase.
    pool_.erase(std::next(it).base());
    cell->setSelected(false);
    cell->setHighlighted(false);
    cell->prepareForReuse();
    return cell;
}

void TableView::recycle(const IndexPath& path) {
    auto it = visible_.find(path);
    if (it == visible_.end()) return;
    it->second->removeFromSuperview();
    // The entry is made before the erase, which ends the life of the map element it reads from.
    pool_.push_back({it->second->reuseIdentifier(), it->second, path});
    visible_.erase(it);
}

// Drops the cells pooled longest ago, which lie at the front: of 20 cells the first 12 go and the
// newest 8 stay.
void TableView::trimPool() {
    if (pool_.size() <= kSpareCells) return;
    // A cell kept in the table through a reload does not stay there once the pool lets it go.
    for (auto it = pool_.begin(); it != pool_.end() - long(kSpareCells); ++it)
        if (it->cell && it->cell->superview() == this) it->cell->removeFromSuperview();
    pool_.erase(pool_.begin(), pool_.end() - long(kSpareCells));
}

// The rectangle is in content coordinates and as wide as the table. An unknown path gives an empty
// one at the origin, which scrollToRowAtIndexPath takes as a sign to do nothing.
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

Rect TableView::rectForFooterInSection(int section) const {
    if (section < 0 || section >= int(sections_.size())) return Rect();
    const Section& s = sections_[size_t(section)];
    // The footer follows the last row, or the section's header when there are no rows.
    const double top = s.rowTops.empty() ? s.top + s.headerHeight : s.rowTops.back() + s.rowHeights.back();
    return Rect(0, top, bounds().width(), s.footerHeight);
}

namespace {

void dropSectionView(std::map<int, std::shared_ptr<View>>& shown, int section) {
    auto it = shown.find(section);
    if (it == shown.end()) return;
    it->second->removeFromSuperview();
    shown.erase(it);
}

}  // namespace

// Brings the shown cells, headers and footers in line with the current bounds. It can run on every
// scroll step, as it keeps what is still in view and asks only for what is missing.
void TableView::tile(bool anchor) {
    // The flag stops a pass from starting within another one, for example through
    // contentOffsetDidChange if the offset moves while rows are measured.
    if (!loaded_ || tiling_) return;
    tiling_ = true;
    // Measuring can move both rows and offset, so it comes before the bounds are read and any row
    // is judged in or out of view.
    measureRowsNearView(anchor);
    auto ds = dataSource.lock();
    auto dl = tableDelegate.lock();
    Rect visibleRect = bounds();
    // Rows that left the view go back to the pool.
    std::vector<IndexPath> gone;
    for (auto& [p, cell] : visible_)
        if (!rectForRowAtIndexPath(p).intersects(visibleRect)) gone.push_back(p);
    // recycle erases from visible_, which is why the paths were gathered first instead of being
    // recycled inside the loop over it.
    for (auto& p : gone) recycle(p);
    for (int s = 0; ds && s < int(sections_.size()); ++s) {
        Rect header = rectForHeaderInSection(s);
        // Section headers and footers that left the view are let go, as rows are; the delegate
        // makes them again when they come back.
        if (!header.intersects(visibleRect)) dropSectionView(headers_, s);
        if (header.height() > 0 && header.intersects(visibleRect) && !headers_.count(s)) {
            // The delegate's own view comes first, then a label made from the title. If there is
            // neither, nothing is stored, and both are asked again on the next pass while the
            // header's place is in view.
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
                // Headers are added on top, while cells go in at cellSlot beneath them.
                addSubview(v);
                headers_[s] = v;
            }
        }
        placeRows(s, visibleRect, *ds, dl.get());
        Rect footer = rectForFooterInSection(s);
        if (!footer.intersects(visibleRect)) dropSectionView(footers_, s);
        // Footers follow the same rules as headers, but their labels get no background in either
        // style.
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
    // The pool is cut down only once every row has had its chance to take a cell from it.
    trimPool();
    tiling_ = false;
}

// Places the rows of one section that are in view and have no cell yet. The search finds the first
// candidate and the loop stops at the first row starting at or below the bottom edge, so rows far
// away cost nothing.
void TableView::placeRows(int s, const Rect& visibleRect, TableViewDataSource& ds, TableViewDelegate* dl) {
    const Section& sec = sections_[size_t(s)];
    for (size_t r = firstRowEndingFrom(sec.rowTops, sec.rowHeights, visibleRect.y());
         r < size_t(sec.rows) && sec.rowTops[r] < visibleRect.maxY(); ++r) {
        IndexPath p{s, int(r)};
        Rect rect = rectForRowAtIndexPath(p);
        if (!rect.intersects(visibleRect) || visible_.count(p)) continue;
        // Set only around the data source's call, so that a dequeue made inside it can find this
        // row's former cell.
        placing_ = p;
        auto cell = ds.cellForRowAtIndexPath(*this, p);
        placing_.reset();
        // Without a cell the row stays blank and is asked for again on the next pass.
        if (!cell) continue;
        cell->setFrame(rect);
        // A reused cell still carries the settings of its last row, so editing, delete, separator
        // and selection state are all set again from the table's own.
        cell->setEditing(editing_);
        cell->setEditingStyle(editingStyleForRow(p));
        cell->setShowingDeleteConfirmation(deletePath_ == p);
        // The table owns its cells, so a strong pointer in the callback would keep both alive for
        // good. The weak one also covers a cell that outlives the table.
        std::weak_ptr<View> weak = shared_from_this();
        cell->onEditingControl = [weak](TableViewCell& c) {
            if (auto table = std::static_pointer_cast<TableView>(weak.lock())) table->editingControlTapped(c);
        };
        cell->separatorColor = separatorStyle == TableViewSeparatorStyle::SingleLine ? std::optional(separatorColor)
                                                                                      : std::nullopt;
        cell->separatorInset = separatorInset;
        cell->setSelected(std::find(selected_.begin(), selected_.end(), p) != selected_.end());
        // The slot is worked out before the cell is entered in visible_; otherwise a cell kept
        // through a reload would be compared with itself.
        insertSubview(cell, cellSlot(p));
        visible_[p] = cell;
        // Layout comes first so that the delegate receives a cell whose frame and contents are in
        // place.
        cell->layoutIfNeeded();
        if (dl) dl->willDisplayCell(*this, *cell, p);
    }
}

// Shown cells lie in descending path order. The new one goes right after the last cell with a
// higher path, else before the first one with a lower path, else at the bottom. With rows 5, 4, 2
// at places 0, 1, 2, row 3 gets slot 2, row 6 slot 0 and row 1 slot 3. Subviews that are not in
// visible_ are passed over.
size_t TableView::cellSlot(IndexPath p) const {
    std::optional<size_t> after, before;
    const auto& subs = subviews();
    for (size_t i = 0; i < subs.size(); ++i) {
        auto shown = std::find_if(visible_.begin(), visible_.end(), [&](const auto& e) { return e.second == subs[i]; });
        if (shown == visible_.end()) continue;
        if (p < shown->first) after = i;
        else if (!before) before = i;
    }
    return after ? *after + 1 : before ? *before : 0;
}

// The first layout does the initial load. A changed width asks for counts again and marks the kept
// heights stale, as heights may depend on the width, and does not hold the view in place. Any
// other layout only tiles.
void TableView::layoutSubviews() {
    if (!loaded_) {
        reloadData();
        return;
    }
    if (bounds().width() != geometryWidth_) {
        computeGeometry();
        tile(false);
        return;
    }
    tile();
}

// Null for a row out of view. Callers then skip the cell and change only the table's state, which
// placeRows applies when the row appears.
TableViewCell* TableView::cellForRowAtIndexPath(IndexPath path) const {
    auto it = visible_.find(path);
    return it == visible_.end() ? nullptr : it->second.get();
}

// The cells come in path order, as visible_ is sorted by it. The table keeps ownership of them.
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

// Compares by identity, so a cell waiting in the pool has no path.
std::optional<IndexPath> TableView::indexPathForCell(const TableViewCell& cell) const {
    for (auto& [p, c] : visible_)
        if (c.get() == &cell) return p;
    return std::nullopt;
}

// Checks all rows, including those out of view. A point on a header, on a footer or below the last
// row gives none.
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
    // selected_ is in the order of selection, so with several rows selected this gives the one
    // with the lowest path, not the one selected first.
    return *std::min_element(selected_.begin(), selected_.end());
}

std::vector<IndexPath> TableView::indexPathsForSelectedRows() const { return selected_; }

// Selects without telling the delegate; userTapped does that for taps. An unknown path leaves the
// selection as it is.
void TableView::selectRowAtIndexPath(IndexPath path, bool animated, TableViewScrollPosition position) {
    if (path.row >= numberOfRowsInSection(path.section) || path.row < 0) return;
    if (!allowsMultipleSelection) {
        for (auto& p : selected_)
            if (auto* c = cellForRowAtIndexPath(p)) c->setSelected(false);
        selected_.clear();
    }
    // Each path is held only once, so that the list of selected rows has no repeats.
    if (std::find(selected_.begin(), selected_.end(), path) == selected_.end()) selected_.push_back(path);
    if (auto* c = cellForRowAtIndexPath(path)) c->setSelected(true, animated);
    if (position != TableViewScrollPosition::None) scrollToRowAtIndexPath(path, position, animated);
}

void TableView::deselectRowAtIndexPath(IndexPath path, bool animated) {
    std::erase(selected_, path);
    if (auto* c = cellForRowAtIndexPath(path)) c->setSelected(false, animated);
}

void TableView::scrollToRowAtIndexPath(IndexPath path, TableViewScrollPosition position, bool animated) {
    // The rows around the target take their heights before it is placed.
    for (Rect t = rectForRowAtIndexPath(path);
         measureRowsBetween(t.y() - bounds().height(), t.maxY() + bounds().height(), std::nullopt);)
        t = rectForRowAtIndexPath(path);
    Rect r = rectForRowAtIndexPath(path);
    if (r.isEmpty() && r.y() == 0) return;
    Rect b = bounds();
    double y = b.y();
    switch (position) {
    case TableViewScrollPosition::Top: y = r.y(); break;
    // For a row from 1000 to 1044 in a view 500 high, Top gives 1000, Middle 1022 - 250 = 772 and
    // Bottom 1044 - 500 = 544.
    case TableViewScrollPosition::Middle: y = r.midY() - b.height() / 2; break;
    case TableViewScrollPosition::Bottom: y = r.maxY() - b.height(); break;
    case TableViewScrollPosition::None:
        // Moves as little as needed: a row already wholly in view leaves the offset unchanged.
        if (r.y() < b.y()) y = r.y();
        else if (r.maxY() > b.maxY()) y = r.maxY() - b.height();
        break;
    }
    // Rows near either end cannot always reach the wanted place, so the offset stops at the
    // scrollable limits.
    y = std::clamp(y, minimumOffset().y, maximumOffset().y);
    setContentOffset({b.x(), y}, animated);
}

void TableView::setEditing(bool editing, bool animated) {
    if (editing != editing_) hideDeleteConfirmation();
    // Set before the loop, since editingStyleForRow reads it. Rows out of view get the mode when
    // they are placed.
    editing_ = editing;
    for (auto& [p, c] : visible_) {
        c->setEditing(editing, animated);
        c->setEditingStyle(editingStyleForRow(p));
    }
}

TableViewCellEditingStyle TableView::editingStyleForRow(IndexPath path) {
    auto ds = dataSource.lock();
    // The data source can refuse editing for a row, and the delegate is then not asked for a
    // style.
    if (!editing_ || !ds || !ds->canEditRowAtIndexPath(*this, path)) return TableViewCellEditingStyle::None;
    auto dl = tableDelegate.lock();
    return dl ? dl->editingStyleForRowAtIndexPath(*this, path) : TableViewCellEditingStyle::Delete;
}

// The row is looked up at the time of the tap, because a cell shows different rows over its life.
// A second tap on the delete control hides the button again.
void TableView::editingControlTapped(TableViewCell& cell) {
    auto path = indexPathForCell(cell);
    if (!path) return;
    switch (editingStyleForRow(*path)) {
    case TableViewCellEditingStyle::Delete:
        if (deletePath_ == path) hideDeleteConfirmation();
        else showDeleteConfirmation(*path);
        break;
    case TableViewCellEditingStyle::Insert:
        hideDeleteConfirmation();
        if (auto ds = dataSource.lock()) ds->commitEditingStyleForRowAtIndexPath(*this, TableViewCellEditingStyle::Insert, *path);
        break;
    case TableViewCellEditingStyle::None: break;
    }
}

// Does not look at the editing mode, because a swipe leads here outside it. The table removes
// nothing itself: the data source changes its data and then reports the deletion.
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
    // At most one row shows the button at a time.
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
    // The title gets 30 of extra width, with 80 as the least: a title 40 wide gives 80, one 70
    // wide gives 100.
    double w = std::max(80.0, s.width + 30);
    Rect b = cell->bounds();
    button->setFrame(Rect(b.width() - w, 0, w, b.height()));
    // The path is captured by value, as hiding clears deletePath_ before the commit needs the row.
    // Hiding comes first because the commit may move rows, after which the path could mean another
    // one.
    button->addTarget(this, [this, path](Control&) {
        hideDeleteConfirmation();
        commitDeleteAtIndexPath(path);
    }, TouchUpInside);
    cell->addSubview(button);
    cell->setShowingDeleteConfirmation(true);
    deleteButton_ = button;
    deletePath_ = path;
}

// Does nothing when no button is shown. If the row has scrolled away there is no cell to reset,
// but the button is still removed and forgotten.
void TableView::hideDeleteConfirmation() {
    if (deletePath_)
        if (auto* cell = cellForRowAtIndexPath(*deletePath_)) cell->setShowingDeleteConfirmation(false);
    if (deleteButton_) deleteButton_->removeFromSuperview();
    deleteButton_.reset();
    deletePath_.reset();
}

// With multiple selection, a tap on a selected row deselects it. Without it, the other rows are
// deselected first, each with its delegate call, and a tap on the row already selected reports the
// selection again.
void TableView::userTapped(IndexPath path) {
    auto dl = tableDelegate.lock();
    bool wasSelected = std::find(selected_.begin(), selected_.end(), path) != selected_.end();
    if (allowsMultipleSelection && wasSelected) {
        deselectRowAtIndexPath(path, false);
        if (dl) dl->didDeselectRowAtIndexPath(*this, path);
        return;
    }
    // The loop runs over a copy, because deselecting erases from selected_.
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
        // Makes touchesEnded ignore the rest of this touch, so that putting the button away
        // selects no row.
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
    // The highlight goes before the swallowed touch is checked, so it is cleared on either path.
    if (highlighted_)
        if (auto* c = cellForRowAtIndexPath(*highlighted_)) c->setHighlighted(false);
    highlighted_.reset();
    if (swallowTouch_) {
        swallowTouch_ = false;
        return;
    }
    // The row is looked up again where the touch ended, and userTapped gets that one.
    auto p = indexPathForRowAtPoint(t.locationIn(this));
    if (p && allowsSelection && !editing_) userTapped(*p);
}

// Clears the highlight and selects nothing. swallowTouch_ can stay set, as the next touchesBegan
// resets it.
void TableView::touchesCancelled(const Touch&) {
    if (highlighted_)
        if (auto* c = cellForRowAtIndexPath(*highlighted_)) c->setHighlighted(false);
    highlighted_.reset();
}

}  // namespace ui
