/*
 * Builds a bar with the unit price and area above a table whose footer holds a right-aligned
 * remark. The constructor creates the whole tree once, then runs both setters with 0 so that the
 * labels have text before the first layout. Each setter stores its number, rewrites its label and
 * requests a layout, and layoutSubviews measures the new text and places the labels. The table's
 * rows come from whichever data source is attached to itemView.
 */
#include "workbench/calculators/expense/IMExpenseComputeResultView.h"

#include "foundation/TextFormat.h"
#include "ui/Label.h"
#include "ui/TableView.h"

namespace {
std::shared_ptr<ui::Label> barLabel() {
    auto label = ui::make<ui::Label>();
    label->setFont(ui::Font::systemFont(12));
    label->setTextColor(ui::Color::rgba(153.0 / 255, 146.0 / 255, 141.0 / 255));
    return label;
}
}  // namespace

IMExpenseComputeResultView::IMExpenseComputeResultView(const ui::Rect& frame) : ui::View(frame) {
    setBackgroundColor(ui::Color::whiteColor());
    titleView = ui::make<ui::View>(ui::Rect(0, 0, frame.width(), kBarHeight));
    titleView->setBackgroundColor(ui::Color::rgba(230.0 / 255, 245.0 / 255, 250.0 / 255));
    priceLabel = barLabel();
    areaLabel = barLabel();
    titleView->addSubview(priceLabel);
    titleView->addSubview(areaLabel);
    addSubview(titleView);

    itemView = ui::make<ui::TableView>(ui::Rect(0, kBarHeight, frame.width(), frame.height() - kBarHeight),
                                       ui::TableViewStyle::Plain);
    itemView->separatorStyle = ui::TableViewSeparatorStyle::None;
    itemView->allowsSelection = false;
    footerContentView = ui::make<ui::View>(ui::Rect(0, 0, frame.width(), kFooterHeight));
    remarkLebel = ui::make<ui::Label>();
    remarkLebel->setFont(ui::Font::systemFont(12));
    remarkLebel->setTextColor(ui::Color::rgba(179.0 / 255, 171.0 / 255, 169.0 / 255));
    remarkLebel->setTextAlignment(ui::TextAlignment::Right);
    remarkLebel->setText(kRemark);
    remarkLebel->sizeToFit();
    const double remarkHeight = remarkLebel->frame().height();
    // The frame stops 15 points short of the right edge, so the right-aligned text keeps that
    // margin, and its bottom edge meets the bottom of the footer.
    remarkLebel->setFrame(ui::Rect(0, kFooterHeight - remarkHeight, frame.width() - 15, remarkHeight));
    footerContentView->addSubview(remarkLebel);
    itemView->setTableFooterView(footerContentView);
    addSubview(itemView);
    // These calls need priceLabel and areaLabel, so they must stay after the labels are created.
    setPrice(0);
    setArea(0);
}

void IMExpenseComputeResultView::setPrice(double price) {
    price_ = price;
    priceLabel->setText(fd::format("单价：%.2f元/m²", price));
    // The text width changes with the number, and the area label starts where this one ends, so
    // both need placing again.
    setNeedsLayout();
}

void IMExpenseComputeResultView::setArea(double area) {
    area_ = area;
    areaLabel->setText(fd::format("面积：%.2fm²", area));
    setNeedsLayout();
}

void IMExpenseComputeResultView::layoutSubviews() {
    ui::View::layoutSubviews();
    priceLabel->sizeToFit();
    areaLabel->sizeToFit();
    // Both sizes are taken after sizeToFit, and the price is placed first because the area's x
    // comes from its right edge. A price label 100 points wide ends at 115, so the area starts at
    // 135.
    const ui::Size price = priceLabel->frame().size, area = areaLabel->frame().size;
    priceLabel->setFrame(ui::Rect(15, (kBarHeight - price.height) / 2, price.width, price.height));
    areaLabel->setFrame(ui::Rect(priceLabel->frame().maxX() + 20, (kBarHeight - area.height) / 2, area.width, area.height));
}
