#pragma once

#include "posting/templates/IMPublishCategoryModel.h"
#include "ui/TableView.h"
#include "ui/TableViewCell.h"

#include <functional>
#include <memory>
#include <vector>

// One category row: white for top-level categories, light for deeper ones.
class IMPublishNormalCell : public ui::TableViewCell {
public:
    using ui::TableViewCell::TableViewCell;
    std::string typeName() const override { return "IMPublishNormalCell"; }
    std::shared_ptr<IMPublishCategoryModel> treeNode;
    bool isExpanded = false;

    void setTreeNode(const std::shared_ptr<IMPublishCategoryModel>& node);
    // Flips the category's open flag and unselects the row.
    void expandCell();
};

// The category tree as a collapsible list: only one top-level category is open at a time.
class IMPubTableView : public ui::TableView, public ui::TableViewDataSource, public ui::TableViewDelegate {
public:
    using Action = std::function<void(const std::shared_ptr<IMPublishCategoryModel>&)>;

    static std::shared_ptr<IMPubTableView> initWithItemDataViewControllerAndCellBackFun(
        const ui::Rect& frame, const std::vector<std::shared_ptr<IMPublishCategoryModel>>& items,
        const std::shared_ptr<void>& controller, Action action);

    using ui::TableView::TableView;
    std::string typeName() const override { return "IMPubTableView"; }
    using ui::TableView::cellForRowAtIndexPath;
    using ui::TableView::numberOfRowsInSection;

    std::vector<std::shared_ptr<IMPublishCategoryModel>> source;
    std::vector<std::shared_ptr<IMPublishCategoryModel>> displaysource;
    std::weak_ptr<void> controller;  // the receiver of the choice; weak, the screen owns the table
    Action action;

    // Rebuilds the visible rows with `node` open (or none) and reloads.
    void expandCollapseNode(const std::shared_ptr<IMPublishCategoryModel>& node);

    int numberOfRowsInSection(ui::TableView&, int) override { return static_cast<int>(displaysource.size()); }
    std::shared_ptr<ui::TableViewCell> cellForRowAtIndexPath(ui::TableView& table, ui::IndexPath path) override;
    void didSelectRowAtIndexPath(ui::TableView& table, ui::IndexPath path) override;

private:
    void fillDisplaySource(const std::shared_ptr<IMPublishCategoryModel>& node);
    void fillNodeWithChildrenArray(const std::vector<std::shared_ptr<IMPublishCategoryModel>>& children);
};
