/*
 * Builds a button with a small icon on its top right corner and passes taps to a stored action.
 * setUp throws away the old subviews, makes the new ones for the chosen style and then sets the
 * frame, which runs placeIcon; layoutSubviews runs the same step, so the button and icon follow
 * the bounds. A tap reaches btnClick, which calls the action on the delegate.
 */
#include "customers/people/IMIconBtnView.h"

#include "base/screen/ButtonAdditions.h"
#include "base/screen/FontAdditions.h"
#include "ui/Button.h"
#include "ui/Image.h"
#include "ui/ImageView.h"
#include "widgets/badge/IMBadgeView.h"

void IMIconBtnView::setUp(unsigned style, const std::string& imageName, const std::string& title, const ui::Rect& frame) {
    iconStyle_ = style;
    iconImageName_ = imageName;
    btnTitle_ = title;
    // Calling setUp again must not leave old views behind; on the first call these pointers are
    // null and are skipped.
    for (auto* old : {static_cast<ui::View*>(msgBtn.get()), static_cast<ui::View*>(iconView.get()),
                      static_cast<ui::View*>(iconImageView_.get()), static_cast<ui::View*>(delBtn_.get())})
        if (old) old->removeFromSuperview();
    iconView.reset();
    iconImageView_.reset();
    delBtn_.reset();

    msgBtn = ButtonAdditions::imButtonWithYellowColor();
    msgBtn->setTitle(title, ui::StateNormal);
    msgBtn->titleLabel().setFont(FontAdditions::im36pxFont());
    msgBtn->addTarget(this, [this](ui::Control&) { btnClick(); }, ui::TouchUpInside);
    addSubview(msgBtn);
    if (style == 0) {
        iconView = ui::make<IMIconMsgView>(ui::Rect(0, 0, kIconSize, kIconSize));
        addSubview(iconView);
    } else {
        msgBtn->setBackgroundImage(nullptr, ui::StateNormal);
        msgBtn->setBackgroundImage(nullptr, ui::StateHighlighted);
        msgBtn->setBackgroundColor(ui::Color::clear());
        msgBtn->setTitleColor(ui::Color::rgba(77 / 255.0, 64 / 255.0, 57 / 255.0), ui::StateNormal);
        iconImageView_ = ui::make<ui::ImageView>(ui::Rect(0, 0, kIconSize, kIconSize));
        iconImageView_->setImage(ui::Image::named(imageName));
        addSubview(iconImageView_);
        // Covers the icon; its tap does nothing.
        delBtn_ = ui::make<ui::Button>(ui::ButtonType::Custom);
        addSubview(delBtn_);
    }
    setFrame(frame);
}

void IMIconBtnView::setFrame(const ui::Rect& frame) {
    ui::View::setFrame(frame);
    placeIcon();
}

void IMIconBtnView::layoutSubviews() { placeIcon(); }

void IMIconBtnView::placeIcon() {
    const ui::Rect box = bounds();
    // The frame can be set before setUp has made any subviews, hence the null checks.
    if (msgBtn) msgBtn->setFrame(box);
    // For a box 130 wide the icon runs from x 120 to 140, so it sticks out 10 to the right and 5
    // above.
    const ui::Rect corner(box.width() - 10, -5, kIconSize, kIconSize);
    if (iconView) iconView->setFrame(corner);
    if (iconImageView_) iconImageView_->setFrame(corner);
    if (delBtn_) delBtn_->setFrame(corner);
}

void IMIconBtnView::btnClick() {
    // The locked pointer keeps the target alive until the action returns, even if the action drops
    // its last other owner.
    auto target = delegate_.lock();
    if (target && mySelector_ && msgBtn) mySelector_(target.get(), *msgBtn);
}
