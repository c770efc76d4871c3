/*
 * Feeds prepared rows and the two input figures to the result view. The figures may arrive before
 * the screen is loaded, so the setters and loadView all go through makeView, which creates the
 * view on first use. viewDidLoad then attaches this controller to the table as data source and
 * delegate and loads the rows.
 */
#include "workbench/calculators/expense/IMExpenseComputeResultViewCtr.h"

#include "ui/Screen.h"
#include "workbench/calculators/expense/IMExpenseComputeResultView.h"
#include "workbench/calculators/expense/IMExpenseComputeResultViewCell.h"

void IMExpenseComputeResultViewCtr::makeView() {
    // Without this check loadView would replace the view that the setters have already filled, and
    // the bar would show zeros.
    if (resultView) return;
    const ui::Size screen = ui::Screen::main().size();
    resultView = ui::make<IMExpenseComputeResultView>(ui::Rect(0, 0, screen.width, screen.height - 64));
}

void IMExpenseComputeResultViewCtr::loadView() {
    makeView();
    setView(resultView);
}

void IMExpenseComputeResultViewCtr::viewDidLoad() {
    IMBaseViewController::viewDidLoad();
    setTitle(kTitle);
    // shared_from_this needs a controller that is already held by a shared_ptr. The pointers below
    // share that ownership count while pointing at the interface base.
    auto self = std::static_pointer_cast<IMExpenseComputeResultViewCtr>(shared_from_this());
    auto& table = *resultView->itemView;
    table.dataSource = std::shared_ptr<ui::TableViewDataSource>(self, static_cast<ui::TableViewDataSource*>(this));
    table.setDelegate(std::shared_ptr<ui::TableViewDelegate>(self, static_cast<ui::TableViewDelegate*>(this)));
    table.reloadData();
}

void IMExpenseComputeResultViewCtr::setPrice(double price) {
    price_ = price;
    makeView();
    resultView->setPrice(price);
}

void IMExpenseComputeResultViewCtr::setArea(double area) {
    area_ = area;
    makeView();
    resultView->setArea(area);
}

std::shared_ptr<ui::TableViewCell> IMExpenseComputeResultViewCtr::cellForRowAtIndexPath(ui::TableView& table,
                                                                                       ui::IndexPath path) {
    auto cell = std::dynamic_pointer_cast<IMExpenseComputeResultViewCell>(
        table.dequeueReusableCellWithIdentifier(IMExpenseComputeResultViewCell::kIdentifier));
    // The cast gives null both when there is no cell to reuse and when the cell is of another
    // type.
    if (!cell) cell = ui::make<IMExpenseComputeResultViewCell>();
    // at() throws for a row outside itemDatas, so the row count and this vector must agree.
    const auto& item = itemDatas.at(static_cast<size_t>(path.row));
    cell->setTitleText(item.titleText);
    cell->setContentText(item.contentText);
    cell->setUnitText(item.unitText);
    return cell;
}
