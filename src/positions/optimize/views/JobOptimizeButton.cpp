/*
 * Draws a fixed-size button whose look depends on one state number. setButtonState() stores the
 * number and asks for a layout, and layoutSubviews() then turns it into text and colour through
 * the two static lookups.
 */
#include "positions/optimize/views/JobOptimizeButton.h"

#include "base/screen/ColorAdditions.h"
#include "ui/Label.h"

std::shared_ptr<JobOptimizeButton> JobOptimizeButton::initWithFrame(const ui::Rect& frame) {
    auto button = ui::make<JobOptimizeButton>(frame);
    button->build();
    return button;
}

JobOptimizeButton::JobOptimizeButton(const ui::Rect& frame)
    : ui::View(ui::Rect(frame.x(), frame.y(), kWidth, kHeight)) {}

// Only the origin of the given frame is kept, so a layout container can move the button but not
// resize it.
void JobOptimizeButton::setFrame(const ui::Rect& frame) {
    ui::View::setFrame(ui::Rect(frame.x(), frame.y(), kWidth, kHeight));
}

void JobOptimizeButton::build() {
    setBackgroundColor(ui::Color::clear());
    bgImageView = ui::make<ui::View>(bounds());
    bgImageView->layer().setCornerRadius(4);
    bgImageView->setUserInteractionEnabled(false);
    addSubview(bgImageView);
    textLabel = ui::make<ui::Label>();
    textLabel->setTextColor(ui::Color::whiteColor());
    textLabel->setBackgroundColor(ui::Color::clear());
    textLabel->setUserInteractionEnabled(false);
    addSubview(textLabel);
    // Laid out at once so that the initial state's text and colour are in place without waiting
    // for a layout pass.
    layoutSubviews();
}

std::string JobOptimizeButton::textForState(uint64_t state) {
    switch (state) {
    case 1: return "一键优化";
    case 2: return "检测中...";
    case 3: return "优化中...";
    case 4: return "优化完成";
    case 5:
    case 6: return "再次检测";
    default: return "";
    }
}

// Orange covers states 1 to 3 and green 4 to 6; state 0 or 7 gives no colour, matching the empty
// text above.
std::optional<ui::Color> JobOptimizeButton::colorForState(uint64_t state) {
    if (state >= 1 && state <= 3) return ColorAdditions::imQvOrangeColor();
    if (state >= 4 && state <= 6) return ColorAdditions::imQvGreenColor();
    return std::nullopt;
}

void JobOptimizeButton::setButtonState(uint64_t state) {
    if (state == buttonState_) return;
    buttonState_ = state;
    setNeedsLayout();
}

void JobOptimizeButton::layoutSubviews() {
    // The children exist only once build() has run, so a layout before that has nothing to place.
    if (!textLabel || !bgImageView) return;
    textLabel->setText(textForState(buttonState_));
    textLabel->sizeToFit();
    const ui::Size size = textLabel->frame().size;
    // Centres the text in the 250 x 44 box: a 64 x 20 text lands at (93, 12).
    textLabel->setFrame(ui::Rect((bounds().width() - size.width) / 2, (bounds().height() - size.height) / 2,
                                 size.width, size.height));
    bgImageView->setFrame(bounds());
    bgImageView->setBackgroundColor(colorForState(buttonState_));
}
