/*
 * Declares the album list screen and the interface through which it reports a chosen album or a
 * cancel. The controller is its own table's data source and delegate and also the list view's
 * delegate, so the events of that view tree arrive in one object. The albums can be set before or
 * after the view exists, because they live in the controller and not in the table.
 */
#pragma once

#include "pictures/IMAlbumListView.h"
#include "ui/TableView.h"
#include "ui/ViewController.h"

#include <memory>
#include <vector>

class IMAlbumListViewController;

class IMAlbumListViewControllerDelegate {
public:
    virtual ~IMAlbumListViewControllerDelegate() = default;
    // Both methods have empty bodies, so a receiver overrides just the events it needs.
    virtual void albumListViewSelectCancel(IMAlbumListViewController&) {}
    virtual void albumListViewSelectGroup(IMAlbumListViewController&, const std::shared_ptr<IMAssetsGroup>&) {}
};

// The album picker's root: one 80-point row per non-empty album.
class IMAlbumListViewController : public ui::ViewController,
                                  public ui::TableViewDataSource,
                                  public ui::TableViewDelegate,
                                  public IMAlbumListViewDelegate {
public:
    std::string typeName() const override { return "IMAlbumListViewController"; }

    const std::vector<std::shared_ptr<IMAssetsGroup>>& dataSource() const { return dataSource_; }
    // Reloads the table; an empty list shows the list view's empty text.
    void setDataSource(std::vector<std::shared_ptr<IMAssetsGroup>> groups);
    // Weak, so a navigation controller that owns this list can be its delegate without an
    // ownership cycle.
    std::weak_ptr<IMAlbumListViewControllerDelegate> albumListViewDelegate;
    // Null until loadView has run; callers have to test it.
    std::shared_ptr<ui::TableView> tableView() const { return listView_ ? listView_->tableView() : nullptr; }
    std::shared_ptr<IMAlbumListView> listView() const { return listView_; }

    void loadView() override;
    void viewWillAppear(bool animated) override;

    // The section is ignored: the whole vector is one flat list, and a row number is an index into
    // it.
    int numberOfRowsInSection(ui::TableView&, int) override { return static_cast<int>(dataSource_.size()); }
    std::shared_ptr<ui::TableViewCell> cellForRowAtIndexPath(ui::TableView& table, ui::IndexPath path) override;
    std::optional<double> heightForRowAtIndexPath(ui::TableView&, ui::IndexPath) override { return 80.0; }
    void didSelectRowAtIndexPath(ui::TableView&, ui::IndexPath path) override;
    void rightButtonOnTap(IMAlbumListView&) override;

private:
    std::vector<std::shared_ptr<IMAssetsGroup>> dataSource_;
    std::shared_ptr<IMAlbumListView> listView_;
};
