/*
 * Shows the feature entries as picture rows and opens the chosen one in a detail page. The list is
 * its table's data source and delegate and also the receiver of its entry's action, so the detail
 * page's button calls back here and pushes the reminder list. The second screen reuses this
 * loading and then empties the entries.
 */
#include "workbench/funcpages/IMFuncListViewController.h"

#include "base/screen/ColorAdditions.h"
#include "messages/remind/IMRemindMsgViewController.h"
#include "ui/NavigationController.h"
#include "ui/Screen.h"
#include "workbench/funcpages/IMFuncDetailViewController.h"
#include "workbench/funcpages/IMFuncListDataModel.h"
#include "workbench/funcpages/IMFuncListTableViewCell.h"

void IMFuncListViewController::viewDidLoad() {
    IMBaseViewController::viewDidLoad();
    const ui::Color background = ColorAdditions::colorWithStringColorAlpha("#f5f1eb", 1);
    view()->setBackgroundColor(background);
    setTitle(kTitle);
    // shared_from_this needs a shared owner, so the screen must be held by a shared pointer before
    // its view loads.
    auto self = std::static_pointer_cast<IMFuncListViewController>(shared_from_this());
    funcDataArray = {IMFuncListDataModel::createVisitorFootprintDataWithTargetSelector(
        self, &IMFuncListViewController::visitorFootprintClicked)};
    const ui::Size screen = ui::Screen::main().size();
    tableView = ui::make<ui::TableView>(ui::Rect(0, 0, screen.width, screen.height - 64), ui::TableViewStyle::Plain);
    tableView->setBackgroundColor(background);
    tableView->separatorStyle = ui::TableViewSeparatorStyle::None;
    // An aliasing pointer: it shares the screen's reference count but points at its data source
    // base.
    tableView->dataSource = std::shared_ptr<ui::TableViewDataSource>(self, static_cast<ui::TableViewDataSource*>(this));
    tableView->setDelegate(std::shared_ptr<ui::TableViewDelegate>(self, static_cast<ui::TableViewDelegate*>(this)));
    view()->addSubview(tableView);
}

void IMFuncListViewController::visitorFootprintClicked() {
    auto reminders = ui::make<IMRemindMsgViewController>();
    reminders->hidesBottomBarWhenPushed = true;
    // Reached from the detail page's button, so the reminders go on top of that page; without a
    // navigation controller nothing is shown.
    if (auto* navigation = navigationController()) navigation->pushViewController(reminders, true);
}

std::shared_ptr<ui::TableViewCell> IMFuncListViewController::cellForRowAtIndexPath(ui::TableView& table, ui::IndexPath path) {
    auto cell = std::dynamic_pointer_cast<IMFuncListTableViewCell>(table.dequeueReusableCellWithIdentifier("Cell"));
    if (!cell) cell = ui::make<IMFuncListTableViewCell>(ui::TableViewCellStyle::Default, "Cell");
    cell->imageName = funcDataArray.at(static_cast<size_t>(path.row))->imageName;
    // A reused cell may already be laid out, and its picture is loaded only in layout.
    cell->setNeedsLayout();
    return cell;
}

std::optional<double> IMFuncListViewController::heightForRowAtIndexPath(ui::TableView&, ui::IndexPath) {
    // At width 320 the picture's offset of 25 and height of 135 add up to this 160, so it ends at
    // the row's bottom edge.
    return ui::Screen::main().size().width * 160 / 320;
}

void IMFuncListViewController::didSelectRowAtIndexPath(ui::TableView& table, ui::IndexPath path) {
    table.deselectRowAtIndexPath(path, true);
    auto detail = ui::make<IMFuncDetailViewController>();
    // Set before the push, because the detail page reads its entry when its view loads.
    detail->setDataModel(funcDataArray.at(static_cast<size_t>(path.row)));
    detail->hidesBottomBarWhenPushed = true;
    if (auto* navigation = navigationController()) navigation->pushViewController(detail, true);
}

void IMGiftEventsListViewController::viewDidLoad() {
    IMFuncListViewController::viewDidLoad();
    setTitle(kTitle);
    // The base class has just added its entry and built the table, so the clearing must follow it
    // and the table must be reloaded.
    funcDataArray.clear();
    tableView->reloadData();
}
