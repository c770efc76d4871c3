/*
 * Builds the small views used by cards of one fixed size and sends reports that carry the
 * publishing source. Each helper that adds a view configures it and gives it to the parent, in
 * whose coordinates the frame is. Labels and buttons are also returned so that the caller can
 * change them or attach actions.
 */
#include "account/binding/MonkeyKingCardParts.h"

#include "net/report/JobReport.h"
#include "base/screen/ColorAdditions.h"
#include "storage/models/JobPublishEntry.h"
#include "storage/models/JobPublishFailedModel.h"

namespace monkeyking {

// Clipping makes the subviews follow the rounded corners and hides them while a card is still
// smaller than its layout.
void styleCard(ui::View& card) {
    card.setBackgroundColor(ui::Color::whiteColor());
    card.layer().setCornerRadius(10);
    card.setClipsToBounds(true);
}

void addLine(ui::View& into, const ui::Rect& frame) {
    auto line = ui::make<ui::View>(frame);
    line->setBackgroundColor(ColorAdditions::imSepLineColor());
    into.addSubview(line);
}

std::shared_ptr<ui::Label> addLabel(ui::View& into, const ui::Rect& frame, const std::string& text, double size,
                                    const ui::Color& color, ui::TextAlignment alignment) {
    auto label = ui::make<ui::Label>();
    label->setFrame(frame);
    label->setText(text);
    label->setFont(ui::Font::systemFont(size));
    label->setTextColor(color);
    label->setTextAlignment(alignment);
    into.addSubview(label);
    return label;
}

std::shared_ptr<ui::Button> addBottomButton(ui::View& into, bool right, const std::string& title,
                                            const ui::Color& color, const ui::Color& pressed) {
    auto button = ui::Button::withType(ui::ButtonType::Custom);
    // Two buttons of 139 fill the width of 278, and the top edge is at 185 - 38 = 147.
    button->setFrame({right ? kWidth - 139 : 0, kHeight - 38, 139, 38});
    button->setTitle(title);
    button->setTitleColor(color);
    button->setTitleColor(pressed, ui::StateHighlighted);
    button->titleLabel().setFont(ui::Font::systemFont(11));
    into.addSubview(button);
    return button;
}

ui::Color red() { return ColorAdditions::imQvRedColor(); }
ui::Color lightGray() { return ColorAdditions::imMidLightGrayColor(); }

// The source is read at each call, so a report carries the value of that moment.
void reportWithFrom(const char* name) {
    JobReport::jobPUReportWithDictionary(name, fd::Value{{"from", JobPublishEntry::fromType()}});
}

}  // namespace monkeyking
