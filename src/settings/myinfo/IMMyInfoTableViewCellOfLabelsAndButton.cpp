/*
 * Stacks a title and a hint at the left of a row with a picture button at the right, and passes a
 * touch on the button to the delegate.
 */
#include "settings/myinfo/IMMyInfoTableViewCellOfLabelsAndButton.h"

IMMyInfoTableViewCellOfLabelsAndButton::IMMyInfoTableViewCellOfLabelsAndButton(ui::TableViewCellStyle style,
                                                                               const std::string& reuseIdentifier)
    : ui::TableViewCell(style, reuseIdentifier) {
    labelOfCell = ui::make<ui::Label>();
    detailLabelOfCell = ui::make<ui::Label>();
    buttonOfCell = ui::Button::withType(ui::ButtonType::Custom);
    buttonOfCell->layer().setCornerRadius(10);
    buttonOfCell->setClipsToBounds(true);
    // The handler keeps a bare this, so the button must not outlive the cell.
    buttonOfCell->addTarget(this, [this](ui::Control&) { buttonClickOn(); }, ui::TouchUpInside);
    contentView().addSubview(labelOfCell);
    contentView().addSubview(detailLabelOfCell);
    contentView().addSubview(buttonOfCell);
}

void IMMyInfoTableViewCellOfLabelsAndButton::buttonClickOn() {
    // The delegate is held weakly; once it is gone a touch does nothing.
    if (auto d = myInfoTableViewCellOfLabelsAndButtonDelegate.lock()) d->imMyInfoTableViewCellOfLabelsAndButtonClickOn();
}

void IMMyInfoTableViewCellOfLabelsAndButton::layoutSubviews() {
    ui::TableViewCell::layoutSubviews();
    const double w = bounds().width(), h = bounds().height();
    buttonOfCell->setFrame({w - 30 - 75, (h - 75) / 2, 75, 75});
    labelOfCell->setFrame({20, 0, 100, 50});
    // Uses the button's frame, so the button is placed first. In a row 320 wide it starts at 215,
    // and the hint gets 215 - 40 = 175, with 20 free on either side.
    const double hintWidth = buttonOfCell->frame().x() - 20 - 20;
    detailLabelOfCell->setFrame({20, 50, std::max(0.0, hintWidth), 20});
}
