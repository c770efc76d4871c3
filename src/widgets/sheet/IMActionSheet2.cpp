/*
 * Supplies rows with a title and an optional subtitle for the shared sheet, and passes its events
 * to a weakly held delegate. A new cell gets two tagged labels; filling a row finds them again by
 * tag and rearranges them depending on whether the item has a subtitle.
 */
#include "widgets/sheet/IMActionSheet2.h"

#include "base/screen/ColorAdditions.h"
#include "ui/Label.h"
#include "ui/Screen.h"
#include "ui/TableViewCell.h"

namespace {
constexpr double kRow = 48;
}

IMActionSheet2::IMActionSheet2(const std::optional<std::string>& title, std::weak_ptr<IMActionSheet2Delegate> d,
                               const std::optional<std::string>& cancelButtonTitle,
                               const std::optional<std::string>& destructiveButtonTitle,
                               const std::vector<std::string>& otherButtonTitles)
    : ActionSheetBase(title, cancelButtonTitle, destructiveButtonTitle, otherButtonTitles,
                      Look{kRow, kRow, ui::Font::boldSystemFont(17), ColorAdditions::imDarkGrayColor()}),
      delegate(std::move(d)),
      btnColor(ColorAdditions::imQvOrangeColor()) {}

int IMActionSheet2::addButtonWithTitleSubTitle(const std::optional<std::string>& title,
                                               const std::optional<std::string>& subTitle) {
    // A nullopt title adds nothing, but an empty one still appends a row. Its title stays unset,
    // so buttonTitleAtIndex gives nullopt for it and the row draws an empty title.
    if (!title) return -1;
    Item item;
    if (!title->empty()) item.title = title;
    if (subTitle && !subTitle->empty()) item.subTitle = subTitle;
    return appendItem(std::move(item));
}

std::shared_ptr<ui::TableViewCell> IMActionSheet2::makeCell() {
    double W = ui::Screen::main().bounds().width();
    auto cell = ui::make<ui::TableViewCell>(ui::TableViewCellStyle::Default, "Cell");
    cell->contentView().setBackgroundColor(ColorAdditions::colorWithStringColorAlpha("#f9f9f9", 1));
    cell->selectionStyle = ui::TableViewCellSelectionStyle::Gray;
    auto title = ui::make<ui::Label>(ui::Rect(0, 0, W, kRow));
    // The tags are the only link between these labels and configureCell, which looks them up there
    // instead of keeping pointers.
    title->setTag(kTitleTag);
    title->setFont(ui::Font::systemFont(17));
    title->setTextAlignment(ui::TextAlignment::Center);
    cell->contentView().addSubview(title);
    auto sub = ui::make<ui::Label>(ui::Rect(0, 24, W, 24));
    sub->setTag(kSubTitleTag);
    sub->setFont(ui::Font::systemFont(11));
    sub->setTextColor(ColorAdditions::imMidLightGrayColor());
    sub->setTextAlignment(ui::TextAlignment::Center);
    cell->contentView().addSubview(sub);
    return cell;
}

void IMActionSheet2::configureCell(ui::TableViewCell& cell, int row) {
    double W = ui::Screen::main().bounds().width();
    // The lookups are used without a null check, so the cell must be one built by makeCell.
    auto* title = static_cast<ui::Label*>(cell.contentView().viewWithTag(kTitleTag));
    auto* sub = static_cast<ui::Label*>(cell.contentView().viewWithTag(kSubTitleTag));
    // Undoes what an earlier row may have left in a recycled cell: the title fills the whole row
    // again and the subtitle is blank. It has to come before the destructive branch, which returns
    // early.
    title->setFrame(ui::Rect(0, 0, W, kRow));
    sub->setText("");
    if (hasDestructive() && row == 0) {
        title->setText(*destructiveTitle());
        title->setTextColor(ColorAdditions::colorWithStringColorAlpha("#FF0000", 1));
        return;
    }
    int other = hasDestructive() ? row - 1 : row;
    if (other < 0 || other >= static_cast<int>(items().size())) return;
    const Item& item = items()[other];
    title->setText(item.title.value_or(""));
    if (item.subTitle) {
        // Moves the title up to 5–29 to make room for the subtitle label, which takes the lower
        // half, 24–48.
        title->setFrame(ui::Rect(0, 5, W, 24));
        sub->setText(*item.subTitle);
    }
    // Uses the table row, destructive row included: with a destructive button, the first other
    // item is chosen by selectedIndex 1.
    bool chosen = !bRadioBoxMode || row == selectedIndex;
    // Matches the exact title text and overrides the radio choice. A destructive button with the
    // same title has already returned above and stays red.
    bool removal = item.title && *item.title == "删除";
    title->setTextColor(chosen && !removal ? ColorAdditions::imQvOrangeColor() : ColorAdditions::imDarkGrayColor());
}

void IMActionSheet2::tellClicked(int index) {
    if (auto d = delegate.lock()) d->actionSheetClickedButtonAtIndex(*this, index);
}

void IMActionSheet2::tellWillDismiss(int index) {
    if (auto d = delegate.lock()) d->actionSheetWillDismissWithButtonIndex(*this, index);
}

void IMActionSheet2::tellDidDismiss(int index) {
    if (auto d = delegate.lock()) d->actionSheetDidDismissWithButtonIndex(*this, index);
}
