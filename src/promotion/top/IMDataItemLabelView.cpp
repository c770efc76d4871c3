/*
 * Lays out a one-line row and forwards taps to a replaceable handler. The constructor places the
 * name, value and arrow from the screen width, and setValueText later resizes the value label to
 * its text. Rows should come from initWithSite, since the constructor alone attaches no tap
 * recognizer.
 */
#include "promotion/top/IMDataItemLabelView.h"

#include "base/screen/ColorAdditions.h"
#include "base/screen/FontAdditions.h"
#include "base/screen/StringSizeAdditions.h"
#include "ui/GestureRecognizer.h"
#include "ui/Image.h"
#include "ui/ImageView.h"
#include "ui/Label.h"
#include "ui/Screen.h"

#include <algorithm>

namespace {
double dataItemScreenWidth() { return ui::Screen::main().size().width; }
}  // namespace

std::shared_ptr<IMDataItemLabelView> IMDataItemLabelView::initWithSite(ui::Point origin) {
    auto row = std::make_shared<IMDataItemLabelView>(origin);
    // A weak pointer to the row needs an existing shared_ptr, so this cannot be done in the
    // constructor. The weak capture also keeps the row from owning itself through its recognizer.
    std::weak_ptr<IMDataItemLabelView> weak = row;
    row->addGestureRecognizer(std::make_shared<ui::TapGestureRecognizer>([weak](ui::GestureRecognizer&) {
        if (auto self = weak.lock()) self->viewTapHander();
    }));
    return row;
}

IMDataItemLabelView::IMDataItemLabelView(ui::Point origin)
    : ui::View(ui::Rect{origin.x, origin.y, dataItemScreenWidth(), kHeight}) {
    const double S = dataItemScreenWidth();
    setBackgroundColor(ui::Color::whiteColor());
    dataItemDescLabel = std::make_shared<ui::Label>(ui::Rect{10, 10, kNameWidth, 20});
    dataItemDescLabel->setFont(FontAdditions::imNormalFont());
    dataItemDescLabel->setTextColor(ColorAdditions::imBlackColor());
    addSubview(dataItemDescLabel);
    // Starts with zero width, so no value shows until setValueText gives it a frame.
    dataItemValueLabel = std::make_shared<ui::Label>(ui::Rect{S - 30, 10, 0, 20});
    dataItemValueLabel->setFont(FontAdditions::imSmallLevelOneFont());
    dataItemValueLabel->setTextColor(ColorAdditions::imGrayColor());
    dataItemValueLabel->setTextAlignment(ui::TextAlignment::Right);
    addSubview(dataItemValueLabel);
    rightArrowImageView = std::make_shared<ui::ImageView>(ui::Rect{S - 20, 13, 10, 14});
    rightArrowImageView->setImage(ui::Image::named("rightArrow.png"));
    addSubview(rightArrowImageView);
}

void IMDataItemLabelView::setDescText(const std::string& text) { dataItemDescLabel->setText(text); }

void IMDataItemLabelView::setValueText(const std::string& text) {
    const double S = dataItemScreenWidth();
    dataItemValueLabel->setText(text);
    double w = StringSizeAdditions::imSizeWithFont(text, dataItemValueLabel->font()).width;
    // Caps the width, so a long text cannot push the label past the left of the screen. On a
    // screen 320 wide the limit is 320 - 100 - 30 = 190; a text 60 wide starts at 230 and ends at
    // 290, ten before the arrow.
    w = std::min(w, S - dataItemDescLabel->frame().size.width - 30);
    dataItemValueLabel->setFrame({S - w - 30, 10, w, 20});
}

void IMDataItemLabelView::viewTapHander() {
    // Calling an empty std::function would throw, so a row without a handler ignores taps.
    if (tapHander) tapHander();
}
