/*
 * Declares the feature list and a variant without rows. Both drive one table from one array, where
 * a row's number is the entry's index, so a change to the array after loading calls for a table
 * reload.
 */
#pragma once

#include "ui/TableView.h"
#include "widgets/IMBaseViewController.h"

#include <memory>
#include <vector>

class IMFuncListDataModel;

// "功能介绍": one large picture row per feature; a row opens the feature's detail.
class IMFuncListViewController : public IMBaseViewController, public ui::TableViewDataSource, public ui::TableViewDelegate {
public:
    static constexpr const char* kTitle = "功能介绍";
    // Loading calls shared_from_this, hence the shared pointer.
    static std::shared_ptr<IMFuncListViewController> init() { return std::make_shared<IMFuncListViewController>(); }
    std::string typeName() const override { return "IMFuncListViewController"; }
    void viewDidLoad() override;

    // The visitor-footprint entry's button: the reminder list.
    void visitorFootprintClicked();

    int numberOfRowsInSection(ui::TableView&, int) override { return static_cast<int>(funcDataArray.size()); }
    std::shared_ptr<ui::TableViewCell> cellForRowAtIndexPath(ui::TableView& table, ui::IndexPath path) override;
    std::optional<double> heightForRowAtIndexPath(ui::TableView&, ui::IndexPath) override;
    void didSelectRowAtIndexPath(ui::TableView& table, ui::IndexPath path) override;

    // Filled during loading. Entries hold this screen weakly, so the array forms no ownership
    // cycle.
    std::vector<std::shared_ptr<IMFuncListDataModel>> funcDataArray;
    std::shared_ptr<ui::TableView> tableView;
};

// "活动有礼": the same list with no entries.
class IMGiftEventsListViewController : public IMFuncListViewController {
public:
    // Hides the base constant without overriding it, so viewDidLoad has to set the title again.
    static constexpr const char* kTitle = "活动有礼";
    std::string typeName() const override { return "IMGiftEventsListViewController"; }
    void viewDidLoad() override;
};
