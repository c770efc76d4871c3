/*
 * Shows a category tree as a flat list of rows whose contents follow each node's isExpanded flag.
 * The full tree stays in source, while displaysource holds the rows currently visible and is
 * rebuilt from source on every expand or collapse. A tap on a node with children flips its flag
 * and triggers that rebuild; a tap on a leaf goes to the action callback.
 */
#include "posting/screens/IMPubTableView.h"

#include "base/ValueReading.h"
#include "base/screen/ColorAdditions.h"

void IMPublishNormalCell::setTreeNode(const std::shared_ptr<IMPublishCategoryModel>& node) {
    treeNode = node;
    textLabel().setText(node ? node->cname.value_or("") : "");
    // A missing node or missing level counts as level 0 and gets the white background.
    bool topLevel = !node || ValueReading::textIntValue(node->clevel.value_or("0")) == 0;
    setBackgroundColor(ColorAdditions::colorWithStringColorAlpha(topLevel ? "#FFFFFF" : "#F5F1EB", 1.0f));
}

void IMPublishNormalCell::expandCell() {
    if (treeNode) treeNode->isExpanded = !treeNode->isExpanded;
    setSelected(false);
}

std::shared_ptr<IMPubTableView> IMPubTableView::initWithItemDataViewControllerAndCellBackFun(
    const ui::Rect& frame, const std::vector<std::shared_ptr<IMPublishCategoryModel>>& items,
    const std::shared_ptr<void>& controller, Action action) {
    auto table = ui::make<IMPubTableView>(frame, ui::TableViewStyle::Plain);
    table->dataSource = std::static_pointer_cast<IMPubTableView>(table->shared_from_this());
    table->setDelegate(std::static_pointer_cast<IMPubTableView>(table->shared_from_this()));
    table->setBackgroundColor(ui::Color::clear());
    table->setTableFooterView(ui::make<ui::View>());
    table->source = items;
    table->controller = controller;
    table->action = std::move(action);
    // Passing no node closes every top-level category, so the table starts with just the entries
    // of source. It has to follow the assignment of source.
    table->fillDisplaySource(nullptr);
    return table;
}

// Depth-first: a child is followed at once by its own open descendants, which keeps each subtree
// together under its parent row.
void IMPubTableView::fillNodeWithChildrenArray(const std::vector<std::shared_ptr<IMPublishCategoryModel>>& children) {
    for (const auto& child : children) {
        displaysource.push_back(child);
        if (child->isExpanded) fillNodeWithChildrenArray(child->childCategory);
    }
}

void IMPubTableView::fillDisplaySource(const std::shared_ptr<IMPublishCategoryModel>& node) {
    displaysource.clear();
    for (const auto& top : source) {
        displaysource.push_back(top);
        // When node is null the comparison fails for each real entry, so node is not dereferenced.
        // Every top-level entry other than an open node has its flag cleared here; flags of deeper
        // nodes are kept and apply again when their parent reopens.
        if (top == node && node->isExpanded) {
            fillNodeWithChildrenArray(top->childCategory);
        } else {
            top->isExpanded = false;
        }
    }
    reloadData();
}

void IMPubTableView::expandCollapseNode(const std::shared_ptr<IMPublishCategoryModel>& node) { fillDisplaySource(node); }

std::shared_ptr<ui::TableViewCell> IMPubTableView::cellForRowAtIndexPath(ui::TableView& table, ui::IndexPath path) {
    auto cell = std::dynamic_pointer_cast<IMPublishNormalCell>(table.dequeueReusableCellWithIdentifier("cellIdentifier"));
    if (!cell) cell = ui::make<IMPublishNormalCell>(ui::TableViewCellStyle::Default, "cellIdentifier");
    cell->setTreeNode(displaysource.at(static_cast<size_t>(path.row)));
    return cell;
}

void IMPubTableView::didSelectRowAtIndexPath(ui::TableView& table, ui::IndexPath path) {
    table.deselectRowAtIndexPath(path, true);
    // The shared pointer is copied because the rebuild clears displaysource, which would leave a
    // reference into it dangling.
    auto node = displaysource.at(static_cast<size_t>(path.row));
    if (!node->childCategory.empty()) {
        // The flag must flip exactly once and before the rebuild reads it: through the cell if
        // there is one, otherwise directly. A closed top-level node goes from false to true and
        // its children are listed; a second tap takes it back.
        if (auto* cell = dynamic_cast<IMPublishNormalCell*>(table.cellForRowAtIndexPath(path))) {
            cell->expandCell();
        } else {
            node->isExpanded = !node->isExpanded;
        }
        expandCollapseNode(node);
        return;
    }
    if (action) action(node);
}
