/*
 * Builds a modal alert by hand: a dimmed full-screen view holding a box that slides up from below
 * the screen and back down. create fixes the box width, lays out all parts and subscribes to
 * notifications; show then adds the view to the window and animates the box between hiddenRect and
 * showRect. A button tap runs through buttonClicked to the dismiss method, which tells the
 * delegate before and after. Type 1 adds a text field and makes the box move out of the keyboard's
 * way. Box width and showing flag are shared by all alerts.
 */
#include "widgets/IMAlertView2.h"

#include "base/screen/ColorAdditions.h"
#include "base/screen/FontAdditions.h"
#include "base/screen/ImageAdditions.h"
#include "base/screen/StringSizeAdditions.h"
#include "base/screen/ViewAdditions.h"
#include "foundation/NotificationCenter.h"
#include "ui/Application.h"
#include "ui/Keyboard.h"
#include "ui/Screen.h"
#include "ui/Window.h"

#include <algorithm>

namespace {
// Each create overwrites this from the current screen, so the initial 280 is only seen before the
// first alert.
double gBoxWidth = 280;
// True only while an alert slides in, not for as long as it is visible. It keeps a second show
// from starting during that animation.
bool gShowing = false;

bool missing(const std::optional<std::string>& text) { return !text || text->empty(); }
}  // namespace

double IMAlertView2::boxWidth() { return gBoxWidth; }
bool IMAlertView2::isShowing() { return gShowing; }
void IMAlertView2::resetForTesting() { gShowing = false; }

std::shared_ptr<IMAlertView2> IMAlertView2::create(unsigned type, const std::optional<std::string>& title,
                                                   const std::optional<std::string>& message,
                                                   std::weak_ptr<IMAlertView2Delegate> delegate,
                                                   const std::string& cancelButtonTitle,
                                                   const std::vector<std::string>& otherButtonTitles) {
    ui::Rect screen = ui::Screen::main().bounds();
    // Leaves 20 points on either side, matching the x of 20 in showRect: a 375 wide screen gives
    // 335. It must be set before the layout call below, which reads it.
    gBoxWidth = screen.width() - 40;
    auto alert = ui::make<IMAlertView2>();
    alert->delegate = std::move(delegate);
    alert->alertType = type;
    // The cancel button comes first, so the delegate gets index 0 for it and the other buttons
    // start at 1.
    std::vector<std::string> titles{cancelButtonTitle};
    titles.insert(titles.end(), otherButtonTitles.begin(), otherButtonTitles.end());
    alert->initComponentsWithTitleWithMessageWithButtonsTitle(type, title, message, titles);
    alert->setFrame({0, 0, screen.width(), screen.height()});
    alert->setBackgroundColor(ui::Color::rgba(0, 0, 0, 0.3));
    // The alert holds its subscriptions, so a strong reference inside their closures would form a
    // cycle and keep the alert alive.
    std::weak_ptr<IMAlertView2> weak = alert;
    alert->kickout_ = fd::NotificationCenter::defaultCenter().observe("im_dialog_close", nullptr, [weak](const auto&) {
        if (auto self = weak.lock()) self->notifyUserKickoutWithAlertView();
    });
    // Only type 1 has a text field, so only it needs to follow the keyboard.
    if (type == 1) {
        alert->keyboard_ = fd::NotificationCenter::defaultCenter().observe(
            ui::Keyboard::kWillChangeFrameNotification, nullptr, [weak](const fd::Notification& n) {
                if (auto self = weak.lock())
                    self->keyboardWasChange(ui::Keyboard::rectFromUserInfo(n.userInfo, ui::Keyboard::kFrameEndKey));
            });
    }
    return alert;
}

// Stacks title, message and input from the top while contentHeight tracks where the buttons begin.
// Empty texts count as missing and get no label.
void IMAlertView2::initComponentsWithTitleWithMessageWithButtonsTitle(unsigned type,
                                                                      const std::optional<std::string>& title,
                                                                      const std::optional<std::string>& message,
                                                                      const std::vector<std::string>& buttonTitles) {
    const double w = gBoxWidth;
    alertBox = ui::make<ui::View>();
    ViewAdditions::layerSetCornerRadius(*alertBox, 5);
    alertBox->layer().setShadowOffset({2, 2});
    alertBox->layer().setShadowRadius(5);
    alertBox->layer().setShadowOpacity(0.5);
    alertBox->setBackgroundColor(ColorAdditions::imWhiteColor());

    bool hasTitle = !missing(title), hasMessage = !missing(message);
    if (hasTitle) {
        titleLabel = ui::make<ui::Label>(ui::Rect{10, 15, w - 20, 20});
        titleLabel->setTextAlignment(ui::TextAlignment::Center);
        titleLabel->setFont(FontAdditions::imBigFont());
        titleLabel->setText(*title);
        alertBox->addSubview(titleLabel);
    }
    // Minimum height above the buttons, which short texts are centred in.
    double contentHeight = 80;
    if (hasMessage) {
        ui::Font font = FontAdditions::imSmallLevelOneFont();
        double h = StringSizeAdditions::imSizeWithFontForWidthLineBreakMode(*message, font, w - 20,
                                                                            ui::LineBreakMode::WordWrap).height;
        // A titled message takes at least 35 points, ending at 70, so the content stays at 80. A
        // measured height of 100 ends at 135 and raises the content to 145.
        messageLabel = ui::make<ui::Label>(ui::Rect{10, 35, w - 20, std::max(h, 35.0)});
        messageLabel->setNumberOfLines(0);
        messageLabel->setTextAlignment(ui::TextAlignment::Center);
        messageLabel->setFont(font);
        messageLabel->setText(*message);
        alertBox->addSubview(messageLabel);
        // Without a title the message uses another font, so it has to be measured again. A height
        // of 40 is centred at y 20 and the content stays 80; a height of 100 starts at y 10 and
        // makes the content 120.
        if (!hasTitle) {
            font = FontAdditions::imNormalFont();
            messageLabel->setFont(font);
            h = StringSizeAdditions::imSizeWithFontForWidthLineBreakMode(*message, font, w - 20,
                                                                         ui::LineBreakMode::WordWrap).height;
            if (h > 60) {
                messageLabel->setFrame({10, 10, w - 20, h});
                contentHeight = h + 20;
            } else {
                messageLabel->setFrame({10, (80 - h) / 2, w - 20, h});
            }
        }
        contentHeight = std::max(contentHeight, messageLabel->frame().maxY() + 10);
    } else if (hasTitle) {
        // A title alone moves down to y 30, which centres its 20 points within the 80.
        titleLabel->setFrame({10, 30, w - 20, 20});
    }

    if (type == 1) {
        // Places the field 10 points below the last text. For a title alone, which ends at 50, it
        // spans 60 to 90 and the content grows from 80 to 120. With no text it spans 35 to 65 and
        // fits into the 80 without growing.
        double top = hasMessage ? messageLabel->frame().maxY() : hasTitle ? titleLabel->frame().maxY() : 25;
        textInput = ui::make<ui::TextField>(ui::Rect{10, top + 10, w - 20, 30});
        textInput->setFont(FontAdditions::imNormalFont());
        textInput->layer().setBorderWidth(0.5);
        textInput->layer().setBorderColor(ColorAdditions::imGrayColor());
        alertBox->addSubview(textInput);
        if (hasTitle || hasMessage) contentHeight += 40;
    }

    for (const auto& text : buttonTitles) buttonInstances.push_back(createButton(text));
    double boxHeight = contentHeight + 40;
    size_t count = buttonInstances.size();
    if (count == 1) {
        // The frame reaches half a point past each side, so the button's side borders fall outside
        // the box and only the horizontal line shows within it.
        buttonInstances[0]->setFrame({-0.5, contentHeight, w + 1, 40});
    } else if (count == 2) {
        // The two halves overlap by half a point, the border width, so they share one dividing
        // line.
        buttonInstances[0]->setFrame({-0.5, contentHeight, w / 2 + 0.5, 40});
        buttonInstances[1]->setFrame({w / 2 - 0.5, contentHeight, w / 2 + 0.5, 40});
    } else {
        // Three or more buttons are stacked. The step of 39.5 for a height of 40 lets neighbouring
        // borders coincide: three buttons sit at offsets 0, 39.5 and 79, and the box adds 118.5 to
        // the content.
        for (size_t i = 0; i < count; ++i) buttonInstances[i]->setFrame({0.5, contentHeight + 39.5 * double(i), w + 1, 40});
        boxHeight = contentHeight + 39.5 * double(count);
    }
    for (auto& button : buttonInstances) alertBox->addSubview(button);

    ui::Rect screen = ui::Screen::main().bounds();
    // Centred vertically: a box 120 high on a 667 high screen starts at 273.5. hiddenRect has the
    // same size but begins at the bottom edge, just out of sight.
    showRect = {20, (screen.height() - boxHeight) / 2, w, boxHeight};
    hiddenRect = {20, screen.height(), w, boxHeight};
    alertBox->setFrame(hiddenRect);
    addSubview(alertBox);
}

std::shared_ptr<ui::Button> IMAlertView2::createButton(const std::string& title) {
    auto button = ui::Button::withType(ui::ButtonType::Custom);
    button->setTitle(title);
    button->setTitleColor(ColorAdditions::imYellowFontColor());
    button->setBackgroundImage(ImageAdditions::imageFromColor(ColorAdditions::imGrayColor()), ui::StateHighlighted);
    button->titleLabel().setFont(FontAdditions::imNormalFont());
    button->layer().setBorderWidth(0.5);
    button->layer().setBorderColor(ColorAdditions::imGrayColor());
    // The buttons live inside the alert, so they never outlive it.
    button->addTarget(this, [this](ui::Control& sender) { buttonClicked(static_cast<ui::Button&>(sender)); },
                      ui::TouchUpInside);
    return button;
}

// Does nothing, and reports nothing, while another alert is sliding in or when there is no window.
void IMAlertView2::show() {
    if (gShowing) return;
    auto window = ui::Application::shared().window();
    if (!window) return;
    // Set only once a window is known; set earlier, a missing window would leave it true and block
    // later alerts.
    gShowing = true;
    window->endEditing(true);
    window->addSubview(shared_from_this());
    // Puts the box back below the screen, so an alert shown again also slides in.
    alertBox->setFrame(hiddenRect);
    std::weak_ptr<ui::View> box = alertBox;
    ui::Rect target = showRect;
    animate(
        kDuration, 0, ui::AnimationCurve::EaseInOut,
        [box, target] {
            if (auto b = box.lock()) b->setFrame(target);
        },
        [](bool) { gShowing = false; });
}

// Closes the keyboard first, then finds the index by comparing addresses, so buttons with equal
// titles stay distinct. An unknown button would give -1.
void IMAlertView2::buttonClicked(ui::Button& button) {
    if (textInput) textInput->endEditing(true);
    int index = -1;
    for (size_t i = 0; i < buttonInstances.size(); ++i)
        if (buttonInstances[i].get() == &button) index = int(i);
    dismissWithClickedButtonIndexWithAnimate(index, true);
}

void IMAlertView2::dismissWithClickedButtonIndexWithAnimate(int buttonIndex, bool animated) {
    // Keeps the alert alive until the method ends, even if the delegate or the removal from the
    // window drops the last other reference.
    auto self = weak_from_this().lock();
    if (auto d = delegate.lock()) d->willDismissWithAlertViewWithButtonIndex(*this, buttonIndex);
    p_dismissSelfWithAnimate(animated);
    // The delegate is locked anew, since it may have gone away or been replaced during the first
    // call. This call does not wait for the completion callback, so with animation the box may
    // still be on screen.
    if (auto d = delegate.lock()) d->didDismissWithAlertViewWithButtonIndex(*this, buttonIndex);
}

void IMAlertView2::p_dismissSelfWithAnimate(bool animated) {
    // Also covers a dismissal during the slide-in, so the next alert need not wait for that
    // animation to end.
    gShowing = false;
    endEditing(true);
    if (!animated || !alertBox) {
        removeFromSuperview();
        return;
    }
    std::weak_ptr<ui::View> box = alertBox;
    std::weak_ptr<ui::View> weak = shared_from_this();
    ui::Rect target = hiddenRect;
    animate(
        kDuration, 0, ui::AnimationCurve::EaseInOut,
        [box, target] {
            if (auto b = box.lock()) b->setFrame(target);
        },
        [weak](bool) {
            // Removal waits for the end of the animation, otherwise the slide-out would not be
            // seen.
            if (auto s = weak.lock()) s->removeFromSuperview();
        });
}

// Moves the box only if the keyboard would cover part of its resting place. On a 667 high screen,
// a box 200 high rests from 233.5 to 433.5; a keyboard 260 high starts at 407, so the box moves to
// y 207 and sits right on top of it. Comparing with showRect instead of the current frame gives
// the same result when the notification repeats, and a keyboard leaving the screen returns the box
// to rest.
void IMAlertView2::keyboardWasChange(std::optional<ui::Rect> end) {
    if (!alertBox) return;
    if (end && end->height() > 0 && end->y() < showRect.maxY()) {
        ui::Rect f = alertBox->frame();
        double screenHeight = ui::Screen::main().bounds().height();
        alertBox->setFrame({f.x(), screenHeight - f.height() - end->height(), f.width(), f.height()});
    } else {
        alertBox->setFrame(showRect);
    }
}

// A touch on the alert only ends text entry; it does not dismiss.
void IMAlertView2::touchesBegan(const ui::Touch&) {
    if (textInput) textInput->endEditing(true);
}

// Searches depth first, testing the view itself before its children, and returns the first one
// whose type name contains "UIKeyboard", or nullptr. The pointer is not owning, so it is valid
// only while that view exists.
ui::View* IMAlertView2::findKeyboardInView(ui::View& view) {
    if (view.typeName().find("UIKeyboard") != std::string::npos) return &view;
    for (auto& sub : view.subviews())
        if (auto* found = findKeyboardInView(*sub)) return found;
    return nullptr;
}

// Searches the application's window only, and gives nullptr when there is none.
ui::View* IMAlertView2::findKeyboard() {
    auto window = ui::Application::shared().window();
    return window ? findKeyboardInView(*window) : nullptr;
}
