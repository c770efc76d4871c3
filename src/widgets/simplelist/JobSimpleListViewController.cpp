/*
 * Runs a one-table chooser from loading to choice. loadData empties the rows and a subclass
 * refills listData, after which popUpViewController sizes the pop-up from the row count and
 * cellHeight_. The table takes its cells from this object, and a tap on a filled row goes to
 * tableViewItemClickHandlerWithCell.
 */
#include "widgets/simplelist/JobSimpleListViewController.h"

#include "ui/Screen.h"
#include "widgets/IMUIUtility.h"
#include "widgets/popup/IMPopupView.h"

namespace {
constexpr const char* kDefaultCell = "JobBaseSelectCell";

std::shared_ptr<JobBaseSelectCell> makeCell(const std::string& name) {
    // An unknown kind falls back to the plain cell rather than leaving the row without one.
    auto cell = JobBaseSelectCell::cellClassNamed(name, name);
    // The fallback cell carries the requested name, the same one cellForRowAtIndexPath dequeues
    // by.
    return cell ? cell : std::make_shared<JobBaseSelectCell>(name);
}
}  // namespace

JobSimpleListViewController::JobSimpleListViewController(const Rows& data, std::any selected)
    : listData(data), seletedListData(std::move(selected)) {
    setCellIndentifier(kDefaultCell);
}

void JobSimpleListViewController::setCellIndentifier(const std::string& name) {
    cellIndentifier_ = name;
    // A throwaway cell is built just to be measured, so the name and the height change together.
    cellHeight_ = makeCell(name)->cellHeight();
}

void JobSimpleListViewController::viewDidLoad() {
    IMBaseViewController::viewDidLoad();
    initChildren();
}

void JobSimpleListViewController::initChildren() {
    ui::Rect screen = ui::Screen::main().bounds();
    listView = ui::make<ui::TableView>(ui::Rect(0, 0, screen.width(), screen.height() - 64), ui::TableViewStyle::Plain);
    auto self = std::dynamic_pointer_cast<JobSimpleListViewController>(shared_from_this());
    // The aliasing pointers share ownership with self but point at the interface part of this
    // object. A shared_ptr must already hold the controller here, or shared_from_this throws.
    listView->dataSource = std::shared_ptr<ui::TableViewDataSource>(self, static_cast<ui::TableViewDataSource*>(this));
    listView->setDelegate(std::shared_ptr<ui::TableViewDelegate>(self, static_cast<ui::TableViewDelegate*>(this)));
    listView->setTableFooterView(ui::make<ui::View>());
    listView->separatorStyle = ui::TableViewSeparatorStyle::None;
    view()->addSubview(listView);
}

void JobSimpleListViewController::loadData() {
    IMUIUtility::showLoading("");
    if (cellIndentifier_.empty()) setCellIndentifier(kDefaultCell);
    listData.clear();
}

void JobSimpleListViewController::popUpViewController() {
    IMUIUtility::hideLoading();
    // With 5 rows of height 44 the content height is 220.
    if (auto popup = IMPopupView::imPopupView(*this))
        popup->popupViewWithContentHeightTitle(static_cast<double>(listData.size()) * cellHeight_, title());
}

std::shared_ptr<ui::TableViewCell> JobSimpleListViewController::cellForRowAtIndexPath(ui::TableView& table,
                                                                                     ui::IndexPath path) {
    auto cell = std::dynamic_pointer_cast<JobBaseSelectCell>(table.dequeueReusableCellWithIdentifier(cellIndentifier_));
    if (!cell) cell = makeCell(cellIndentifier_);
    if (path.row >= 0 && path.row < static_cast<int>(listData.size())) cell->cellData = listData[path.row];
    // Cells may read cellData in layoutSubviews, as JobMutableSelectCell does, so a reused cell
    // needs a new layout to drop the previous row's look.
    cell->setNeedsLayout();
    return cell;
}

void JobSimpleListViewController::didSelectRowAtIndexPath(ui::TableView& table, ui::IndexPath path) {
    table.deselectRowAtIndexPath(path, true);
    // The row is checked against the current listData, which loadData may have emptied since the
    // table was drawn; a null entry is ignored too.
    if (path.row < 0 || path.row >= static_cast<int>(listData.size()) || !listData[path.row]) return;
    tableViewItemClickHandlerWithCell(listData[path.row], table.cellForRowAtIndexPath(path));
}
