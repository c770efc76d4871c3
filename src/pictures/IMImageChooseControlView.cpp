/*
 * Builds an add button at the right and a hint label to its left, both positioned by layout
 * constraints, and forwards presses of the button to a weakly held delegate.
 */
#include "pictures/IMImageChooseControlView.h"

#include "widgets/layout/LayoutElement.h"

IMImageChooseControlView::IMImageChooseControlView() {
    selectButton = ui::Button::withType(ui::ButtonType::Custom);
    selectButton->setBackgroundImage(ui::Image::named("IMImageChooseView_addButton"));
    selectButton->setBackgroundColor(ui::Color::clear());
    selectButton->setFrame({0, 0, 65, 65});
    selectButton->setAccessibilityLabel("add");
    LayoutElement::setVerticalCenter(*selectButton, 0);
    LayoutElement::setRight(*selectButton, 15);
    LayoutElement::setIncludeInLayout(*selectButton, true);
    selectButton->addTarget(this, [this](ui::Control&) {
        if (auto d = delegate.lock()) d->imImageChooseControlViewSelectButtonOnTap();
    }, ui::TouchDown);
    addSubview(selectButton);

    promptLabel = ui::make<ui::Label>();
    promptLabel->setFont(ui::Font::systemFont(15));
    promptLabel->setTextColor(ui::Color::black());
    // Zero removes the line limit, which the two-line text needs.
    promptLabel->setNumberOfLines(0);
    promptLabel->setBackgroundColor(ui::Color::clear());
    promptLabel->setText("长按图片可拖动排序\n点击图片可进行编辑");
    LayoutElement::setLeft(*promptLabel, 15);
    // The button covers the 65 points beyond its margin of 15, so it reaches 80 from the right
    // edge; 90 leaves a gap of 10.
    LayoutElement::setRight(*promptLabel, 90);
    LayoutElement::setTop(*promptLabel, 10);
    LayoutElement::setBottom(*promptLabel, 10);
    LayoutElement::setIncludeInLayout(*promptLabel, true);
    addSubview(promptLabel);
}
