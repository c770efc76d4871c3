/*
 * Lays out a post's row and drives its discount button from the check box. Selecting the row ticks
 * the box, the box reports back to the cell as its delegate, and the cell shows or hides the
 * button before passing the change to its own receiver. setUserNote must supply the post first,
 * because its category decides whether the button appears.
 */
#include "posting/customers/IMUserMessageTableCell.h"

#include "base/screen/ColorAdditions.h"
#include "base/screen/FontAdditions.h"
#include "foundation/Log.h"
#include "ui/Animation.h"
#include "ui/Screen.h"

namespace {

// The six numbers are an affine transform: s on the diagonal, no shear and no offset.
ui::AnimValue scale(double s) { return {s, 0, 0, s, 0, 0}; }

}  // namespace

std::shared_ptr<IMUserMessageTableCell> IMUserMessageTableCell::initWithStyleReuseIdentifier(
    const std::string& reuseIdentifier) {
    auto cell = ui::make<IMUserMessageTableCell>(ui::TableViewCellStyle::Default, reuseIdentifier);
    double width = ui::Screen::main().bounds().width();
    cell->setBackgroundColor(ColorAdditions::colorWithStringColorAlpha("#F8F9FA", 1.0f));
    cell->checkBtn = ui::make<IMRadioButton>(ui::Rect(15, 7.5, 45, 45));
    cell->checkBtn->measureSize = false;
    cell->checkBtn->labelFont = FontAdditions::imNormalFont();
    cell->checkBtn->setLabelText("");
    cell->checkBtn->delegate = std::static_pointer_cast<IMUserMessageTableCell>(cell->shared_from_this());
    // On a screen 320 wide the name spans 50 to 250 and the date 260 to 310, which leaves a gap of
    // 10.
    cell->nameLb = ui::make<ui::Label>(ui::Rect(50, 12, width - 120, 16));
    cell->nameLb->setFont(ui::Font::systemFont(16));
    cell->nameLb->setTextColor(ColorAdditions::imBlackColor());
    cell->nameLb->setNumberOfLines(1);
    cell->dateTimeLb = ui::make<ui::Label>(ui::Rect(width - 60, 12, 50, 14));
    cell->dateTimeLb->setFont(ui::Font::systemFont(14));
    cell->dateTimeLb->setTextColor(ColorAdditions::imLightGrayColor());
    cell->dateTimeLb->setTextAlignment(ui::TextAlignment::Right);
    cell->cateNameLb = ui::make<ui::Label>(ui::Rect(50, 33, width - 65, 14));
    cell->cateNameLb->setFont(ui::Font::systemFont(14));
    cell->cateNameLb->setTextColor(ColorAdditions::imMidLightGrayColor());
    cell->discountBtn = ui::make<ui::Button>();
    cell->discountBtn->setFrame(ui::Rect(width - 50, 0, 50, 60));
    cell->discountBtn->setBackgroundColor(ColorAdditions::colorWithStringColorAlpha("#43A8FD", 1.0f));
    cell->discountBtn->setHidden(true);
    std::weak_ptr<IMUserMessageTableCell> weak = std::static_pointer_cast<IMUserMessageTableCell>(cell->shared_from_this());
    cell->discountBtn->addTarget(cell.get(), [weak](ui::Control&) {
        if (auto self = weak.lock()) self->discountBtnAction();
    }, ui::TouchUpInside);
    cell->discoutLab = ui::make<ui::Label>();
    cell->discoutLab->setFont(ui::Font::systemFont(14));
    cell->discoutLab->setTextColor(ui::Color::whiteColor());
    cell->discoutLab->setTextAlignment(ui::TextAlignment::Center);
    cell->discoutLab->setNumberOfLines(2);
    cell->discountBtn->addSubview(cell->discoutLab);
    // Has to follow the creation of discoutLab, because the setter writes to that label.
    cell->setDisCountTitle("中介费折扣");
    // This is also the stacking order: the discount button comes last so that it lies over the
    // date, which it partly covers when shown.
    for (const auto& view : std::vector<std::shared_ptr<ui::View>>{cell->checkBtn, cell->nameLb, cell->dateTimeLb,
                                                                    cell->cateNameLb, cell->discountBtn})
        cell->contentView().addSubview(view);
    return cell;
}

void IMUserMessageTableCell::setUserNote(const std::shared_ptr<IMUserNoteModel>& note) {
    userNote = note;
    nameLb->setText(note ? note->title : "");
    dateTimeLb->setText(note ? note->time : "");
    // A null note leaves empty brackets here and empty texts above.
    cateNameLb->setText("[" + (note ? note->cateName : std::string()) + "]");
    // A reused cell may still show the button of its former row, so each new post starts with it
    // hidden.
    discountBtn->setHidden(true);
}

void IMUserMessageTableCell::setDisCountTitle(const std::string& title) {
    disCountTitle = title;
    FD_LOG("_disCountTitle = %s", title.c_str());
    discoutLab->setText(title);
    // Fits the text into the button's 50 by 60 and centres it: a text measuring 42 by 34 lands at
    // (4, 13).
    ui::Size size = discoutLab->sizeThatFits(ui::Size(50, 60));
    discoutLab->setFrame(ui::Rect((50 - size.width) / 2, (60 - size.height) / 2, size.width, size.height));
}

void IMUserMessageTableCell::setSelected(bool selected, bool animated) {
    ui::TableViewCell::setSelected(selected, animated);
    // Ticks the box with the row but does not untick it on deselection; the test spares a box that
    // is already ticked.
    if (selected && !checkBtn->selected()) checkBtn->setSelected(true);
}

void IMUserMessageTableCell::checkBoxOnSelectedChange(IMCheckBox& box) {
    // The button follows the box only for these two categories; a cell without a post skips this
    // step but still informs the receiver.
    if (userNote && (userNote->cateID == 8 || userNote->cateID == 10)) showDiscountBtn(box.selected());
    if (auto receiver = delegete.lock(); receiver && receiver->respondsToSelectedChange())
        receiver->userMessageCellSelectedChange(box);
}

void IMUserMessageTableCell::discountBtnAction() {
    if (auto receiver = delegete.lock(); receiver && receiver->respondsToDiscount()) receiver->userMessageCellDiscount(*this);
}

void IMUserMessageTableCell::showDiscountBtn(bool show) {
    if (show) {
        discountBtn->setHidden(false);
        // A bounce over 0.6 s: from half size to 1.2 at 0.15 s, 0.9 at 0.3 s, 1.1 at 0.45 s, and
        // then rest at full size.
        discountBtn->layer().addAnimation(ui::Animation::keyframes("transform",
                                                                   {scale(0.5), scale(1.2), scale(0.9), scale(1.1), scale(1.0)},
                                                                   {0, 0.25, 0.5, 0.75, 1}, 0.6, ui::AnimationCurve::EaseInOut));
        return;
    }
    auto shrink = ui::Animation::basic("transform", scale(1.0), scale(0.1), 0.4, ui::AnimationCurve::EaseInOut);
    // Together with fillForwards this holds the shrunken state at the end; otherwise the button
    // would flash back to full size before onStop hides it.
    shrink->removedOnCompletion = false;
    shrink->fillForwards = true;
    std::weak_ptr<IMUserMessageTableCell> weak = std::static_pointer_cast<IMUserMessageTableCell>(shared_from_this());
    shrink->onStop = [weak](bool) {  // animationDidStop:finished:
        auto self = weak.lock();
        if (!self) return;
        // The box may have been ticked again during the 0.4 s, in which case the button has to
        // stay.
        if (!self->checkBtn->selected()) self->discountBtn->setHidden(true);
        // Drops the held 0.1 scale, so that the button has its full size when it is next shown.
        self->discountBtn->layer().removeAllAnimations();
    };
    discountBtn->layer().addAnimation(shrink);
}
