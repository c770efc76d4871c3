/*
 * Supplies the controls and geometry shared by the picture screens and keeps no state between
 * calls. fitEditorPicture takes the fixed bars off the height and leaves the arithmetic to
 * fitPicture. visiblePageRange yields the inclusive bounds that recyclePagesOutside expects, and
 * dismiss finds the right controller to close.
 */
#include "pictures/PictureScreenKit.h"

#include "base/screen/ColorAdditions.h"
#include "foundation/Bundle.h"
#include "ui/ImageView.h"

#include <algorithm>
#include <cmath>

namespace PictureScreenKit {

std::shared_ptr<ui::Label> titleLabel(const std::string& text, double width) {
    auto label = ui::make<ui::Label>(ui::Rect{0, kStatusBar, width, kTitleHeight});
    label->setBackgroundColor(ui::Color::black());
    label->setFont(ui::Font::boldSystemFont(18));
    label->setTextColor(ui::Color::whiteColor());
    label->setTextAlignment(ui::TextAlignment::Center);
    label->setText(text);
    return label;
}

std::shared_ptr<ui::Button> backButton(const ui::Rect& frame, std::function<void()> action) {
    auto button = ui::Button::withType(ui::ButtonType::Custom);
    button->setFrame(frame);
    button->setTitle(fd::Bundle::main().localizedString("Back", "Back"));
    button->setTitleColor(ui::Color::whiteColor());
    button->setTitleColor(ColorAdditions::colorWithStringColorAlpha("#ffffff", 0.2f), ui::StateHighlighted);
    button->titleLabel().setFont(ui::Font::systemFont(16));
    button->setImage(ui::Image::named("navigationbar_back_icon"));
    button->setImage(ui::Image::named("navigationbar_back_icon_hl"), ui::StateHighlighted);
    button->setImageEdgeInsets({0, -15, 0, 0});
    button->setTitleEdgeInsets({3, 0, 0, 0});
    // The button owns a copy of the action and all it captures, so an action that strongly holds
    // the screen owning the button would keep both alive. An empty action makes taps do nothing.
    button->addTarget(button.get(), [action](ui::Control&) { if (action) action(); }, ui::TouchUpInside);
    return button;
}

std::shared_ptr<ui::Button> textButton(const std::string& title, const ui::Rect& frame, std::function<void()> action) {
    auto button = ui::Button::withType(ui::ButtonType::Custom);
    button->setFrame(frame);
    button->setTitle(title);
    button->setTitleColor(ui::Color::whiteColor());
    button->setTitleColor(ui::Color::gray(), ui::StateDisabled);
    button->setBackgroundColor(ui::Color::clear());
    button->addTarget(button.get(), [action](ui::Control&) { if (action) action(); }, ui::TouchUpInside);
    return button;
}

// A 640 x 480 image with width 320, usable height 400 and top 65 gets scale min(0.5, 0.83) = 0.5,
// size 320 x 240 and y = 65 + 80 = 145. An image without a size returns scale 0 and so avoids
// dividing by zero.
Fit fitPicture(ui::Size imageSize, double width, double usable, double top) {
    Fit fit;
    if (imageSize.width <= 0 || imageSize.height <= 0) return fit;
    fit.scale = std::min(width / imageSize.width, usable / imageSize.height);
    double w = imageSize.width * fit.scale, h = imageSize.height * fit.scale;
    double x = w < width ? std::floor(static_cast<float>((width - w) / 2)) : 0;
    double y = h < usable ? top + std::floor(static_cast<float>((usable - h) / 2)) : top;
    fit.frame = {x, y, w, h};
    return fit;
}

std::optional<double> fitEditorPicture(ui::ImageView& view, const ui::Rect& bounds) {
    auto image = view.image();
    if (!image) return std::nullopt;
    // The fixed parts add up to 112 points, so 480 points of height leave 368 for the picture.
    double usable = bounds.size.height - kTitleHeight - 44 - 3 - kStatusBar;
    auto fit = fitPicture(image->size(), bounds.size.width, usable, kTitleHeight + kStatusBar);
    view.setFrame(fit.frame);
    return fit.scale;
}

// With pages 320 wide, offset 160 gives {0, 1}; at offset 310 page 0 has only 10 points left and
// the result is {1, 1}. An empty list returns {0, 0}, the same as a single page, so callers must
// check the count themselves.
std::pair<size_t, size_t> visiblePageRange(const ui::Rect& b, size_t count) {
    // Signed, because scrolling before the first page makes the quotients negative; they are then
    // clamped to 0.
    long n = static_cast<long>(count);
    if (n == 0 || b.size.width <= 0) return {0, 0};
    long first = static_cast<long>(std::floor((b.origin.x + 20) / b.size.width));
    long last = static_cast<long>(std::floor((b.maxX() - 20 - 1) / b.size.width));
    first = std::max(0L, std::min(first, n - 1));
    last = std::max(0L, std::min(last, n - 1));
    return {static_cast<size_t>(first), static_cast<size_t>(last)};
}

void dismiss(ui::ViewController& vc, bool animated, std::function<void()> completion) {
    ui::ViewController* holder = &vc;
    // Climbs until a controller takes part in a presentation, as presenter or presented, or has no
    // parent left.
    while (holder->parentViewController() && !holder->presentingViewController() && !holder->presentedViewController())
        holder = holder->parentViewController();
    holder->dismissViewController(animated, std::move(completion));
}

}  // namespace PictureScreenKit
