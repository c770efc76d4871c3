/*
 * Declares the screen that shows one album as a table of PqIPCGridItem rows and hands the chosen
 * assets back to its picker. The controller is the table's data source and delegate, the delegate
 * of the grid items and of the alerts it shows, so scrolling, ticks and alert buttons all come
 * back to this one object. A tick first passes pqGridItemCanSelect and is afterwards reported
 * through pqGridItemDidChangeNumberOfSelections.
 */
#pragma once

#include "foundation/ObserverToken.h"
#include "pictures/PqIPCGridItem.h"
#include "ui/ActivityIndicatorView.h"
#include "ui/AlertView.h"
#include "ui/Button.h"
#include "ui/ImageView.h"
#include "ui/Label.h"
#include "ui/TableView.h"
#include "ui/ViewController.h"

#include <any>
#include <memory>
#include <vector>

class PqImagePickerController;

// The saved photos in rows of 75-point items, newest in view, with the done bar and its badge;
// or, without access, an empty grid that only offers to leave.
class PqIPCAssetsController : public ui::ViewController,
                              public ui::TableViewDataSource,
                              public ui::TableViewDelegate,
                              public PqIPCGridItemDelegate,
                              public ui::AlertViewDelegate {
public:
    // One didDismissWithButtonIndex receives the alerts, and the tag given to showAlert is what
    // can tell them apart, so the two values must differ.
    static constexpr int kEmptyAlbumTag = 9527;
    static constexpr int kNoAccessTag = 9528;

    // The grid of an album; `group` nullptr with `noAccess` builds the no-access screen.
    PqIPCAssetsController(std::weak_ptr<PqImagePickerController> picker, std::shared_ptr<photos::AssetsGroup> group,
                          bool noAccess);
    std::string typeName() const override { return "PqIPCAssetsController"; }

    // Null on the screen that PqImagePickerController builds when the library reports an error.
    std::shared_ptr<photos::AssetsGroup> assetsGroup;
    // Refers to the controller's own list, so it must not outlive the controller; selectedAssets
    // returns a separate vector.
    const std::vector<std::shared_ptr<PqIPCGridItem>>& assets() const { return assets_; }
    std::vector<std::shared_ptr<photos::Asset>> selectedAssets() const;
    // PqImagePickerController assigns a copy of its AddedImageArr right after construction, so the
    // list is still empty while the constructor runs.
    std::vector<std::any> addedImageArr;
    std::shared_ptr<ui::TableView> tableView() const { return table_; }
    std::shared_ptr<ui::Button> doneButton() const { return doneButton_; }
    std::shared_ptr<ui::Label> badgeLabel() const { return badgeLabel_; }
    std::shared_ptr<ui::ImageView> badgeImage() const { return badgeImage_; }
    std::shared_ptr<ui::AlertView> alert() const { return alert_; }
    int itemsPerRow() const;

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewDidAppear(bool animated) override;
    void doneAction();
    void cancelAction();
    void selectAllAction();
    void deselectAllAction();
    void setSelectedNumber(unsigned count);

    int numberOfRowsInSection(ui::TableView&, int) override;
    std::shared_ptr<ui::TableViewCell> cellForRowAtIndexPath(ui::TableView& table, ui::IndexPath path) override;
    std::optional<double> heightForRowAtIndexPath(ui::TableView&, ui::IndexPath) override;
    // Asked for a tick, not for an untick. PqIPCGridItem::setSelected calls it with the item's
    // mutex held, so it must not call setSelected on that same item.
    bool pqGridItemCanSelect(PqIPCGridItem& item) override;
    // The number is the shared total over the grid items, not a count for the item passed in.
    void pqGridItemDidChangeNumberOfSelections(PqIPCGridItem&, unsigned) override;
    void didDismissWithButtonIndex(ui::AlertView& alert, int index) override;

private:
    void loadItems();
    void showAlert(const std::string& message, const std::string& button, int tag);
    double gap() const;
    // Weak because the picker holds this grid among its view controllers; a strong pointer back
    // would keep both alive.
    std::weak_ptr<PqImagePickerController> picker_;
    bool noAccess_ = false, finished_ = false;
    std::vector<std::shared_ptr<PqIPCGridItem>> assets_;
    std::shared_ptr<ui::TableView> table_;
    std::shared_ptr<ui::ActivityIndicatorView> spinner_;
    std::shared_ptr<ui::View> barBackground_;
    std::shared_ptr<ui::Button> doneButton_;
    std::shared_ptr<ui::ImageView> badgeImage_;
    std::shared_ptr<ui::Label> badgeLabel_;
    std::shared_ptr<ui::AlertView> alert_;
    fd::ObserverToken libraryChanged_;
};
