/*
 * Shows the choices for one input row of the calculator and writes the pick back. On load the list
 * is fetched by dataType, so that field has to be set before the view loads; the table then asks
 * this object for its rows. A tap stores the text and its index in the shared mortgageModel, tells
 * the input screen to refresh and pops this screen.
 */
#include "workbench/calculators/mortgage/IMMortgageInfoViewController.h"

#include "foundation/Bundle.h"
#include "ui/NavigationController.h"
#include "ui/Screen.h"
#include "workbench/calculators/mortgage/IMMortagageDataModel.h"
#include "workbench/calculators/mortgage/IMMortgageComputeModel.h"
#include "workbench/calculators/mortgage/IMMortgageComputeViewController.h"
#include "workbench/calculators/mortgage/IMMortgageInfoVCCell.h"

namespace {
const char* titleKey(int dataType) {
    switch (dataType) {
    case 1: return "dataType_year";
    case 2: return "dataType_rate";
    // Any value other than 1 and 2 gets this title, so 3 needs no case of its own.
    default: return "dataType_RementType";
    }
}
}  // namespace

void IMMortgageInfoViewController::viewDidLoad() {
    IMBaseViewController::viewDidLoad();
    setTitle(fd::Bundle::main().localizedString(titleKey(dataType)));
    // A type without a list leaves items empty, and the table then has no rows.
    items = IMMortagageDataModel::getArrWithType(dataType).value_or(std::vector<std::string>{});
    const ui::Size screen = ui::Screen::main().size();
    tableView = ui::make<ui::TableView>(ui::Rect(0, 0, screen.width, screen.height - 64), ui::TableViewStyle::Plain);
    auto self = std::static_pointer_cast<IMMortgageInfoViewController>(shared_from_this());
    // The aliasing constructor shares this object's reference count while pointing at its data
    // source base; the delegate below is built the same way.
    tableView->dataSource = std::shared_ptr<ui::TableViewDataSource>(self, static_cast<ui::TableViewDataSource*>(this));
    tableView->setDelegate(std::shared_ptr<ui::TableViewDelegate>(self, static_cast<ui::TableViewDelegate*>(this)));
    view()->addSubview(tableView);
}

int IMMortgageInfoViewController::numberOfRowsInSection(ui::TableView&, int) { return static_cast<int>(items.size()); }

std::shared_ptr<ui::TableViewCell> IMMortgageInfoViewController::cellForRowAtIndexPath(ui::TableView& table,
                                                                                       ui::IndexPath path) {
    auto cell =
        std::dynamic_pointer_cast<IMMortgageInfoVCCell>(table.dequeueReusableCellWithIdentifier(IMMortgageInfoVCCell::kIdentifier));
    if (!cell) cell = ui::make<IMMortgageInfoVCCell>();
    cell->textLabel().setText(items.at(static_cast<size_t>(path.row)));
    // Set on each call, because a reused cell still carries the mark state of the row it showed
    // before.
    cell->markImgView->setHidden(path.row != markIndex);
    return cell;
}

void IMMortgageInfoViewController::didSelectRowAtIndexPath(ui::TableView& table, ui::IndexPath path) {
    table.deselectRowAtIndexPath(path, true);
    if (path.row < 0 || static_cast<size_t>(path.row) >= items.size()) return;
    if (mortgageModel) {
        mortgageModel->detail = items[static_cast<size_t>(path.row)];
        mortgageModel->detailType = path.row;
    }
    // The model already holds the new choice when the input screen is told; an input screen that
    // is gone is skipped.
    if (auto input = mortgageVC.lock()) input->updateData();
    if (auto* navigation = navigationController()) navigation->popViewController(true);
}
