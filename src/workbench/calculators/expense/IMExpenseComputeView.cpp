/*
 * Fills the view with an input table whose footer holds the compute button. A tap hands the table
 * to the delegate, which reads the inputs from its cells, so this view does no arithmetic and
 * keeps no values.
 */
#include "workbench/calculators/expense/IMExpenseComputeView.h"

#include "base/screen/ButtonAdditions.h"
#include "ui/Button.h"
#include "ui/TableView.h"

IMExpenseComputeView::IMExpenseComputeView(const ui::Rect& frame) : ui::View(frame) {
    setBackgroundColor(ui::Color::whiteColor());
    itemView = ui::make<ui::TableView>(ui::Rect(0, 0, frame.width(), frame.height()), ui::TableViewStyle::Plain);
    itemView->separatorStyle = ui::TableViewSeparatorStyle::None;
    footerContentView = ui::make<ui::View>(ui::Rect(0, 0, frame.width(), kFooterHeight));
    computeButton = ButtonAdditions::imButtonWithYellowColor();
    computeButton->setTitle("计算");
    computeButton->setFrame(ui::Rect(20, 20, frame.width() - 40, 45));
    computeButton->addTarget(
        this,
        [this](ui::Control&) {
            // The delegate is held weakly, so a tap after it has gone, or before one is set, does
            // nothing.
            if (auto d = delegate.lock()) d->computeExpenseWithTabelView(*itemView);
        },
        ui::TouchUpInside);
    footerContentView->addSubview(computeButton);
    itemView->setTableFooterView(footerContentView);
    addSubview(itemView);
}

void IMExpenseComputeView::layoutSubviews() {
    ui::View::layoutSubviews();
    // The table follows the view's size; the footer keeps the width it got in the constructor.
    itemView->setFrame(bounds());
}
