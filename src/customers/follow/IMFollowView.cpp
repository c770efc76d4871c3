/*
 * Draws one record inside innerView, which is 20 narrower than the view itself. The constructor
 * builds all parts, and setUpContentStringTimeString fills the two labels. Those labels are also
 * the record's identity for deletion: a tap on the button sends their texts to the delegate.
 */
#include "customers/follow/IMFollowView.h"

#include "base/screen/ColorAdditions.h"
#include "base/screen/FontAdditions.h"
#include "ui/Button.h"
#include "ui/ImageView.h"
#include "ui/Label.h"

#include <cmath>

namespace {
std::shared_ptr<ui::Label> recordLabel(const ui::Rect& frame, ui::Font font, ui::Color color) {
    auto label = ui::make<ui::Label>(frame);
    label->setFont(std::move(font));
    label->setTextColor(color);
    return label;
}
}  // namespace

IMFollowView::IMFollowView(const ui::Rect& frame) : ui::View(frame) {
    setBackgroundColor(ColorAdditions::imLightBkgColor());
    const double width = frame.width() - 20, height = frame.height();
    innerView = ui::make<ui::View>(ui::Rect(0, 0, width, height));
    addSubview(innerView);

    auto bubble = ui::Image::named("chatto_bg_normal");
    if (bubble) {
        const ui::Size size = bubble->size();
        const double top = std::floor(size.height / 2), left = std::floor(size.width / 2);
        // Caps in the order top, left, bottom, right leave a single stretchable unit in the
        // middle, so the corners keep their shape. An image 40 wide and 30 high gives 15, 20, 14
        // and 19.
        bubble = bubble->resizable({top, left, size.height - top - 1, size.width - left - 1});
    }
    bubbleView = ui::make<ui::ImageView>(ui::Rect(-13, 0, frame.width() - 13, height));
    bubbleView->setImage(bubble);
    innerView->addSubview(bubbleView);

    // On the card's time line, outside the left edge.
    dotView = ui::make<ui::View>(ui::Rect(-28, 3, 10, 10));
    dotView->setBackgroundColor(ColorAdditions::colorWithStringColorAlpha("#d4d5d6", 1));
    // Half of the 10 side, which turns the square into a circle.
    dotView->layer().setCornerRadius(5);
    innerView->addSubview(dotView);

    timeLb = recordLabel(ui::Rect(5, 5, 250, 25), FontAdditions::imSmallFont(), ColorAdditions::imGrayColor());
    innerView->addSubview(timeLb);
    contenLb = recordLabel(ui::Rect(5, 30, 250, 25), FontAdditions::imSmallLevelOneFont(), ColorAdditions::imDarkGrayColor());
    innerView->addSubview(contenLb);

    delBtn = ui::make<ui::Button>(ui::ButtonType::Custom);
    // Reaches past innerView: for a frame 300 wide, innerView is 280 and the button runs from 240
    // to 297, starting 15 above the top.
    delBtn->setFrame(ui::Rect(width - 40, -15, 57, 67));
    delBtn->setImage(ui::Image::named("delBtnIcon"));
    delBtn->setHidden(true);
    delBtn->addTarget(
        this,
        [this](ui::Control&) {
            // Reads the labels at the moment of the tap, so the texts last set are sent; without a
            // delegate nothing happens.
            if (auto d = delegate.lock()) d->deleteFollowsWithContentStrTimeString(contenLb->text(), timeLb->text());
        },
        ui::TouchUpInside);
    innerView->addSubview(delBtn);
}

void IMFollowView::setUpContentStringTimeString(const std::string& content, const std::string& time) {
    contenLb->setText(content);
    timeLb->setText(time);
}
