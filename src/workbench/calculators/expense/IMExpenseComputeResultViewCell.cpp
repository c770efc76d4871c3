/*
 * Lays out one result row as a title, an amount and a unit, with a thin line along the bottom. The
 * constructor sets fonts, colours and alignment once, while layoutSubviews derives the frames from
 * the current content size, so changing a text needs no new layout. The title column has the same
 * width in each row, whatever its own title says.
 */
#include "workbench/calculators/expense/IMExpenseComputeResultViewCell.h"

#include "base/screen/ColorAdditions.h"
#include "base/screen/StringSizeAdditions.h"
#include "ui/Label.h"

namespace {
constexpr double kExpenseResultUnitWidth = 30;
ui::Font rowFont() { return ui::Font::systemFont(14); }
}  // namespace

// Measured in rowFont, the font the title label uses, so a font change moves the column edge along
// with the text.
double IMExpenseComputeResultViewCell::titleEdge() {
    return 20 + StringSizeAdditions::imSizeWithFont("计算大小：", rowFont()).width;
}

IMExpenseComputeResultViewCell::IMExpenseComputeResultViewCell()
    : ui::TableViewCell(ui::TableViewCellStyle::Default, kIdentifier) {
    selectionStyle = ui::TableViewCellSelectionStyle::None;
    titleLabel = ui::make<ui::Label>();
    titleLabel->setFont(rowFont());
    titleLabel->setTextColor(ColorAdditions::imDarkGrayColor());
    titleLabel->setTextAlignment(ui::TextAlignment::Right);
    contentView().addSubview(titleLabel);
    contentLabel = ui::make<ui::Label>();
    contentLabel->setFont(rowFont());
    contentLabel->setTextColor(ui::Color::rgba(1, 175.0 / 255, 36.0 / 255));
    contentView().addSubview(contentLabel);
    unitLabel = ui::make<ui::Label>();
    unitLabel->setFont(rowFont());
    unitLabel->setTextColor(ColorAdditions::imDarkGrayColor());
    unitLabel->setTextAlignment(ui::TextAlignment::Right);
    contentView().addSubview(unitLabel);
    lineView = ui::make<ui::View>();
    lineView->setBackgroundColor(ui::Color::rgba(199.0 / 255, 199.0 / 255, 199.0 / 255));
    contentView().addSubview(lineView);
}

void IMExpenseComputeResultViewCell::layoutSubviews() {
    ui::TableViewCell::layoutSubviews();
    const double width = contentView().bounds().width(), height = contentView().bounds().height();
    const double edge = titleEdge();
    titleLabel->setFrame(ui::Rect(0, 0, edge, height));
    unitLabel->setFrame(ui::Rect(width - 15 - kExpenseResultUnitWidth, 0, kExpenseResultUnitWidth, height));
    // The amount fills the gap between title and unit. With a width of 320 and an edge of 90 it
    // starts at 95 and is 180 wide, ending at 275, where the unit begins.
    contentLabel->setFrame(ui::Rect(edge + 5, 0, width - 15 - kExpenseResultUnitWidth - edge - 5, height));
    lineView->setFrame(ui::Rect(15, height - 0.5, width - 15, 0.5));
}
