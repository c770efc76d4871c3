/*
 * Lays out one row of equal picture buttons with a title under each, and passes clicks to a weakly
 * held delegate. The factory sets the frame and then builds the row from the items. An item's
 * position in the list becomes its button's tag, and that tag is what the delegate uses to tell
 * the buttons apart.
 */
#include "chat/toolbar/IMChatFunctionView.h"

#include "base/screen/ColorAdditions.h"
#include "base/screen/FontAdditions.h"
#include "ui/Image.h"
#include "ui/Label.h"
#include "ui/Screen.h"

#include <cmath>

std::shared_ptr<IMChatFunctionView> IMChatFunctionView::initWithFramePointAndModelArr(
    ui::Point origin, const std::vector<IMChatFunctionModel>& items) {
    double W = ui::Screen::main().bounds().size.width;
    auto view = ui::make<IMChatFunctionView>();
    view->setFrame(ui::Rect(origin, ui::Size{W, 160}));
    view->initUIWithArr(items);
    return view;
}

// Appends without removing earlier views, so a second call would leave two rows and repeated tags
// in buttons_.
void IMChatFunctionView::initUIWithArr(const std::vector<IMChatFunctionModel>& items) {
    double W = ui::Screen::main().bounds().size.width;
    // The 180 is four buttons of 45, and the remaining width is split into five gaps. At W = 375
    // the gap is 39, so the buttons start at 39, 123, 207 and 291 and the last ends 39 short of
    // the edge. A fifth item would start at 375, outside the view.
    double gap = std::floor((W - 180) * 0.2);
    for (size_t i = 0; i < items.size(); ++i) {
        double x = 45.0 * static_cast<double>(i) + gap * static_cast<double>(i + 1);
        auto button = ui::Button::withType(ui::ButtonType::Custom);
        button->setFrame(ui::Rect(x, 30, 45, 45));
        button->setImage(ui::Image::named(items[i].imgName), ui::StateNormal);
        button->setImage(ui::Image::named(items[i].imgNamePress), ui::StateHighlighted);
        button->setTitle(items[i].titleStr);
        button->setTitleColor(ui::Color::clear());  // the label below shows the title
        button->setTag(static_cast<int>(i));
        // The handler is stored in the button itself, so a strong capture would be a reference
        // cycle.
        std::weak_ptr<ui::Button> weak = button;
        button->addTarget(this, [this, weak](ui::Control&) {
            if (auto b = weak.lock()) btnClickAction(*b);
        }, ui::TouchUpInside);
        addSubview(button);
        buttons_.push_back(button);
        auto label = ui::make<ui::Label>(ui::Rect(0, 0, 100, 20));
        label->setCenter(ui::Point{x + 22.5, 30 + 22.5 + 32});
        label->setText(items[i].titleStr);
        label->setFont(FontAdditions::im26pxFont());
        label->setTextAlignment(ui::TextAlignment::Center);
        label->setTextColor(ColorAdditions::imMidLightGrayColor());
        addSubview(label);
    }
}

void IMChatFunctionView::btnClickAction(ui::Button& button) {
    if (auto d = delegate.lock()) d->actionClickAndBtn(button.tag(), button);
}
