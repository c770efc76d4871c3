/*
 * Makes a text link that sizes itself: build() creates the label, and each setLabelText() then
 * derives the view's size from it.
 */
#include "positions/optimize/views/JobCustomOptimizeButton.h"

#include "base/screen/ColorAdditions.h"
#include "ui/Font.h"
#include "ui/Label.h"

std::shared_ptr<JobCustomOptimizeButton> JobCustomOptimizeButton::initWithFrame(const ui::Rect& frame) {
    auto button = ui::make<JobCustomOptimizeButton>(frame);
    button->build();
    return button;
}

void JobCustomOptimizeButton::build() {
    setBackgroundColor(ui::Color::clear());
    layer().setCornerRadius(5);
    buttonLabel = ui::make<ui::Label>();
    buttonLabel->setBackgroundColor(ui::Color::clear());
    buttonLabel->setTextColor(ColorAdditions::imQvOrangeColor());
    buttonLabel->setFont(ui::Font::systemFont(13));
    // With interaction off, a touch on the text goes to this view, where the owner attaches its
    // tap recognizer.
    buttonLabel->setUserInteractionEnabled(false);
    addSubview(buttonLabel);
}

std::string JobCustomOptimizeButton::labelText() const { return buttonLabel ? buttonLabel->text() : std::string(); }

void JobCustomOptimizeButton::setLabelText(const std::string& text) {
    buttonLabel->setText(text);
    buttonLabel->sizeToFit();
    const ui::Size size = buttonLabel->frame().size;
    setFrame(ui::Rect(frame().x(), frame().y(), size.width + 20, 45));
    // The 20 extra points are split into 10 on each side. A text of 52 x 16 makes the view 72 wide
    // and puts the label at (10, 14.5).
    buttonLabel->setFrame(ui::Rect(10, (45 - size.height) / 2, size.width, size.height));
}
