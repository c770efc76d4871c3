/*
 * Fills the album table and turns taps into delegate calls. loadView builds the view and makes
 * this controller the table's data source and delegate; setDataSource swaps the albums and
 * reloads, after which rows are drawn from that same vector. A tapped row or the right button
 * leaves through albumListViewDelegate, so opening an album or closing the picker is up to the
 * receiver.
 */
#include "pictures/IMAlbumListViewController.h"

#include "ui/NavigationController.h"
#include "ui/Screen.h"

void IMAlbumListViewController::loadView() {
    listView_ = ui::make<IMAlbumListView>();
    listView_->setFrame(ui::Screen::main().bounds());
    listView_->setBackgroundColor(ui::Color::whiteColor());
    // shared_from_this needs an existing shared_ptr owner, so the view must not be loaded from a
    // constructor.
    auto self = std::static_pointer_cast<IMAlbumListViewController>(shared_from_this());
    listView_->delegate = self;
    listView_->tableView()->dataSource = self;
    listView_->tableView()->setDelegate(self);
    setView(listView_);
}

void IMAlbumListViewController::setDataSource(std::vector<std::shared_ptr<IMAssetsGroup>> groups) {
    dataSource_ = std::move(groups);
    if (auto table = tableView()) table->reloadData();
    // Loaded with no album holding anything: the list says so rather than staying blank.
    if (listView_) listView_->emptyLabel->setHidden(!dataSource_.empty());
}

void IMAlbumListViewController::viewWillAppear(bool animated) {
    if (auto* nav = navigationController()) nav->setNavigationBarHidden(true);
    // After a return from an opened album its row may still be selected; clearing it here lets the
    // highlight go along with the transition.
    if (auto table = tableView())
        if (auto selected = table->indexPathForSelectedRow()) table->deselectRowAtIndexPath(*selected, animated);
}

std::shared_ptr<ui::TableViewCell> IMAlbumListViewController::cellForRowAtIndexPath(ui::TableView& table, ui::IndexPath path) {
    // The cast gives null both for an empty reuse queue and for a cell of another class; either
    // way a new cell is made.
    auto reused = std::dynamic_pointer_cast<IMAlbumListViewCell>(table.dequeueReusableCellWithIdentifier(IMAlbumListViewCell::kIdentifier));
    auto cell = reused ? reused : ui::make<IMAlbumListViewCell>();
    if (path.row >= 0 && static_cast<size_t>(path.row) < dataSource_.size()) cell->setCellData(dataSource_[path.row]);
    return cell;
}

void IMAlbumListViewController::didSelectRowAtIndexPath(ui::TableView&, ui::IndexPath path) {
    if (path.row < 0 || static_cast<size_t>(path.row) >= dataSource_.size()) return;
    if (auto d = albumListViewDelegate.lock()) d->albumListViewSelectGroup(*this, dataSource_[path.row]);
}

void IMAlbumListViewController::rightButtonOnTap(IMAlbumListView&) {
    if (auto d = albumListViewDelegate.lock()) d->albumListViewSelectCancel(*this);
}
