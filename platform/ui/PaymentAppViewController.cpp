/*
 * Puts up a payment prompt and reports the person's choice. The caller fills in the public fields
 * and hands the screen to present, which finds the topmost controller to show it over. viewDidLoad
 * reads the texts and the colour once, so they must be set before the view loads. Both buttons end
 * in answer, which takes the first choice, dismisses the screen and calls onAnswer when the
 * dismissal completes.
 */
#include "ui/PaymentAppViewController.h"

#include "ui/Application.h"
#include "ui/Button.h"
#include "ui/Label.h"
#include "ui/Window.h"

namespace ui {

namespace {

std::shared_ptr<Label> labelOf(const std::string& text, Rect frame, Font font, Color colour) {
    auto label = make<Label>(frame);
    label->setText(text);
    label->setFont(font);
    label->setTextColor(colour);
    label->setTextAlignment(TextAlignment::Center);
    label->setNumberOfLines(0);
    return label;
}

// The screen on screen in `controller`'s tree that presents another, if any.
ViewController* presenterIn(ViewController& controller) {
    // A controller that presents something is found before its children are searched. Children not
    // on screen are skipped, so a screen presented in a hidden branch does not count.
    if (controller.presentedViewController()) return &controller;
    for (const auto& child : controller.childViewControllers())
        if (child->isOnScreen())
            if (auto* presenter = presenterIn(*child)) return presenter;
    return nullptr;
}

}  // namespace

bool PaymentAppViewController::present(std::shared_ptr<PaymentAppViewController> screen) {
    Window* window = Application::shared().keyWindow();
    ViewController* top = window ? window->rootViewController().get() : nullptr;
    // With no root to present from, the screen is dropped unshown and its onAnswer is not called.
    if (!top || !screen) return false;
    while (auto* presenter = presenterIn(*top)) top = presenter->presentedViewController();
    top->presentViewController(std::move(screen), true);
    return true;
}

void PaymentAppViewController::answer(bool paid) {
    // A second tap while the screen is still fading out or sliding away must not answer again.
    if (answered_) return;
    answered_ = true;
    // The completion holds the screen, because dismissing it may release the last other reference
    // before onAnswer has run.
    auto keep = std::static_pointer_cast<PaymentAppViewController>(shared_from_this());
    dismissViewController(true, [keep, paid] {
        if (keep->onAnswer) keep->onAnswer(paid);
    });
}

void PaymentAppViewController::viewDidLoad() {
    auto root = view();
    root->setBackgroundColor(Color::white(0.95));
    const double width = root->bounds().width();
    // Running top edge: with an amount the name sits at 60, the amount at 110 and the first line
    // at 170; without one the first line moves up to 110.
    double y = 60;
    root->addSubview(labelOf(appName, Rect(10, y, width - 20, 30), Font::boldSystemFont(20), Color::black()));
    y += 50;
    if (!amount.empty()) {
        root->addSubview(labelOf(amount, Rect(10, y, width - 20, 44), Font::boldSystemFont(32), Color::black()));
        y += 60;
    }
    for (const auto& line : lines) {
        root->addSubview(labelOf(line, Rect(20, y, width - 40, 40), Font::systemFont(14), Color::darkGray()));
        y += 44;
    }
    y += 20;
    // The buttons belong to this controller's own view, so a strong capture in their actions would
    // be a cycle.
    std::weak_ptr<ViewController> weak = weak_from_this();
    for (const bool pays : {true, false}) {
        auto button = Button::withType(ButtonType::Custom);
        button->setFrame(Rect(20, y, width - 40, 44));
        button->setTitle(pays ? kPay : kCancel);
        button->setTitleColor(pays ? Color::whiteColor() : Color::darkGray());
        button->setBackgroundColor(pays ? payColor : Color::whiteColor());
        button->layer().setCornerRadius(4);
        button->addTarget(this, [weak, pays](Control&) {
            if (auto self = std::static_pointer_cast<PaymentAppViewController>(weak.lock())) self->answer(pays);
        }, TouchUpInside);
        root->addSubview(button);
        y += 56;
    }
}

}  // namespace ui
