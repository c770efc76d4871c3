/*
 * Supplies the single-title rows for the shared sheet and passes its events to a weakly held
 * delegate. The base asks for a cell, makes one here if none can be reused, and has it filled for
 * its row; clicks and dismissals come back through the tell methods, which do nothing once the
 * delegate is gone.
 */
#include "widgets/sheet/IMActionSheet.h"

#include "base/screen/ColorAdditions.h"
#include "ui/TableViewCell.h"

IMActionSheet::IMActionSheet(const std::optional<std::string>& title, std::weak_ptr<IMActionSheetDelegate> d,
                             const std::optional<std::string>& cancelButtonTitle,
                             const std::optional<std::string>& destructiveButtonTitle,
                             const std::vector<std::string>& otherButtonTitles)
    : ActionSheetBase(title, cancelButtonTitle, destructiveButtonTitle, otherButtonTitles,
                      Look{45, 45, ui::Font::boldSystemFont(19), ColorAdditions::imMidLightGrayColor()}),
      delegate(std::move(d)),
      btnColor(ColorAdditions::imQvOrangeColor()) {}

int IMActionSheet::addButtonWithTitle(const std::optional<std::string>& title) {
    // Only nullopt is refused; an empty string still adds a row, which shows blank.
    if (!title) return -1;
    return appendItem({title, std::nullopt});
}

std::shared_ptr<ui::TableViewCell> IMActionSheet::makeCell() {
    // The identifier must match the one the base class dequeues with, or cells would not be
    // reused.
    auto cell = ui::make<ui::TableViewCell>(ui::TableViewCellStyle::Default, "Cell");
    cell->textLabel().setTextAlignment(ui::TextAlignment::Center);
    cell->textLabel().setFont(ui::Font::systemFont(19));
    cell->contentView().setBackgroundColor(ColorAdditions::colorWithStringColorAlpha("#f9f9f9", 1));
    cell->selectionStyle = ui::TableViewCellSelectionStyle::Gray;
    return cell;
}

// Cells are recycled, so both paths set text and colour anew. With a destructive button, row 2
// shows other item 1.
void IMActionSheet::configureCell(ui::TableViewCell& cell, int row) {
    if (hasDestructive() && row == 0) {
        cell.textLabel().setText(*destructiveTitle());
        cell.textLabel().setTextColor(ColorAdditions::colorWithStringColorAlpha("#FF0000", 1));
        return;
    }
    int other = hasDestructive() ? row - 1 : row;
    cell.textLabel().setText(itemTitle(other).value_or(""));
    // Compared with the table row, not the position among the others, so a destructive button
    // shifts selectedIndex by one. The default of -1 matches no row.
    bool chosen = !bRadioBoxMode || row == selectedIndex;
    cell.textLabel().setTextColor(chosen ? btnColor : ColorAdditions::imMidLightGrayColor());
}

void IMActionSheet::tellClicked(int index) {
    if (auto d = delegate.lock()) d->actionSheetClickedButtonAtIndex(*this, index);
}

void IMActionSheet::tellWillDismiss(int index) {
    if (auto d = delegate.lock()) d->actionSheetWillDismissWithButtonIndex(*this, index);
}

void IMActionSheet::tellDidDismiss(int index) {
    if (auto d = delegate.lock()) d->actionSheetDidDismissWithButtonIndex(*this, index);
}
