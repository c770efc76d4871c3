#pragma once

#include "ui/TableView.h"
#include "widgets/IMBaseViewController.h"
#include "widgets/simplelist/JobBaseSelectCell.h"

#include <any>
#include <memory>
#include <string>
#include <vector>

// Told the choice of a simple list: the chosen rows' user data (or models) and the list type.
class JobSimpleListDelegate {
public:
    virtual ~JobSimpleListDelegate() = default;
    virtual void selectedFinishWithType(const std::any& data, long type) = 0;
};

// The base of the one-table choosers: keeps the rows, makes the cells of the named kind,
// takes the row height from that kind, and shows itself in its bottom pop-up sized to the rows.
// Subclasses fill `loadData` and `tableViewItemClickHandlerWithCell`.
class JobSimpleListViewController : public IMBaseViewController,
                                    public ui::TableViewDataSource,
                                    public ui::TableViewDelegate {
public:
    using Rows = std::vector<std::shared_ptr<JobSimpleListCellModel>>;

    JobSimpleListViewController(const Rows& data, std::any selected);
    std::string typeName() const override { return "JobSimpleListViewController"; }

    std::weak_ptr<JobSimpleListDelegate> jobSimpleListDelegate;
    std::shared_ptr<ui::TableView> listView;
    Rows listData;
    long simpleListType = 0;
    std::any seletedListData;

    const std::string& cellIndentifier() const { return cellIndentifier_; }
    // Stores the kind and measures the row height from one cell of it.
    void setCellIndentifier(const std::string& name);
    double cellHeight() const { return cellHeight_; }

    void viewDidLoad() override;
    virtual void initChildren();
    // Shows the loading view and empties the rows; subclasses then fetch and fill them.
    virtual void loadData();
    // Hides the loading view and shows the pop-up for the rows, if one is attached.
    void popUpViewController();
    virtual void tableViewItemClickHandlerWithCell(const std::shared_ptr<JobSimpleListCellModel>& item,
                                                   ui::TableViewCell* cell) {}

    int numberOfRowsInSection(ui::TableView&, int) override { return static_cast<int>(listData.size()); }
    std::shared_ptr<ui::TableViewCell> cellForRowAtIndexPath(ui::TableView& table, ui::IndexPath path) override;
    std::optional<double> heightForRowAtIndexPath(ui::TableView&, ui::IndexPath) override { return cellHeight_; }
    void didSelectRowAtIndexPath(ui::TableView& table, ui::IndexPath path) override;

private:
    std::string cellIndentifier_;
    double cellHeight_ = 0;
};
