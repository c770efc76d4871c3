/*
 * Runs a single-choice list whose command and title both follow from `itemIndex`, so the index
 * must be set before the view loads. Loading builds the table first and then asks the proxy for
 * options; the reply reloads the table and, inside a pop-up, sizes it to the rows. A tap reports a
 * copy of the option and closes the screen.
 */
#include "company/items/JobCompanyCommonViewController.h"

#include "company/SettingCellIdentifier.h"
#include "base/screen/ColorAdditions.h"
#include "company/rows/JobCompanySettingTableViewCell.h"
#include "foundation/Bundle.h"
#include "foundation/Log.h"
#include "settings/options/IMSettingOptionItem.h"
#include "widgets/IMUIUtility.h"
#include "widgets/popup/IMPopupView.h"

namespace {
}

JobCompanyCommonViewController::~JobCompanyCommonViewController() { FD_LOG("%s", ""); }

std::string JobCompanyCommonViewController::command() const {
    return itemIndex == kNatureIndex ? "getnob" : "getcompanysize";
}

std::string JobCompanyCommonViewController::titleKey() const {
    return itemIndex == kNatureIndex ? "company_common" : "conpany_scope";
}

void JobCompanyCommonViewController::viewDidLoad() {
    JobCompanyBaseViewController::viewDidLoad();
    setTitle(fd::Bundle::main().localizedString(titleKey()));
    const ui::Rect bounds = view()->bounds();
    listView = ui::make<ui::TableView>(ui::Rect(0, 0, bounds.width(), bounds.height() - 64), ui::TableViewStyle::Plain);
    // Data source and delegate are aliases of the screen's own shared_ptr, each pointing at the
    // matching base class.
    auto self = std::static_pointer_cast<JobCompanyCommonViewController>(shared_from_this());
    listView->dataSource = std::shared_ptr<ui::TableViewDataSource>(self, static_cast<ui::TableViewDataSource*>(this));
    listView->setDelegate(std::shared_ptr<ui::TableViewDelegate>(self, static_cast<ui::TableViewDelegate*>(this)));
    listView->setTableFooterView(ui::make<ui::View>());
    view()->addSubview(listView);
    IMUIUtility::showLoading("");
    // A proxy set before loading is kept. The request comes after the table is built because the
    // reply handler uses listView without a null check.
    if (!proxy) proxy = makeProxy();
    proxy->reqCompanyCommonWithCmd(command());
}

// Ignores the caller's flag and passes false, so the options stay in delivered order with the
// current one ticked in place. The pop-up's content height follows the count: 6 options at 43 each
// give 258.
void JobCompanyCommonViewController::reqCompanySuccessWithSortFlag(const JobCompanyOptions& list, bool) {
    JobCompanyBaseViewController::reqCompanySuccessWithSortFlag(list, false);
    listView->reloadData();
    if (auto popup = IMPopupView::imPopupView(*this))
        popup->popupViewWithContentHeightTitle(static_cast<double>(listData.size()) * kRowHeight, title());
}

int JobCompanyCommonViewController::numberOfRowsInSection(ui::TableView&, int) {
    return static_cast<int>(listData.size());
}

std::shared_ptr<ui::TableViewCell> JobCompanyCommonViewController::cellForRowAtIndexPath(ui::TableView& table,
                                                                                          ui::IndexPath path) {
    auto cell = std::dynamic_pointer_cast<JobCompanySettingTableViewCell>(
        table.dequeueReusableCellWithIdentifier(kCellIdentifier));
    if (!cell) cell = std::make_shared<JobCompanySettingTableViewCell>(kCellIdentifier);
    const auto& option = listData.at(static_cast<size_t>(path.row));
    cell->initSettingCellData(option);
    // Both outcomes are assigned because a dequeued cell may still carry the tick of the row it
    // showed before.
    cell->accessoryType = option && option->isSelected ? ui::TableViewCellAccessoryType::Checkmark
                                                       : ui::TableViewCellAccessoryType::None;
    cell->setTintColor(ColorAdditions::imQvGreenColor());
    return cell;
}

void JobCompanyCommonViewController::didSelectRowAtIndexPath(ui::TableView& table, ui::IndexPath path) {
    table.deselectRowAtIndexPath(path, true);
    // A row beyond the list or a null option is ignored, and the screen stays open.
    if (static_cast<size_t>(path.row) >= listData.size() || !listData[path.row]) return;
    reportList({listData[path.row]->copyIdName()});
    closeChooser();
}
