/*
 * Lays out the about page in code when its view loads, each frame computed from the screen's size
 * and from frames set just before, so the order of the blocks matters. The logo, the second image
 * and the version hang from the top; the bottom line and the agreement button stand up from the
 * bottom. Two handlers lead out of the page: the button pushes the agreement screen, and the
 * seven-tap gesture runs the shake and the log upload. Both hold the controller weakly and do
 * nothing once it is gone.
 */
#include "settings/about/IMAboutViewController.h"

#include "net/report/IMReport.h"
#include "base/screen/ColorAdditions.h"
#include "base/screen/FontAdditions.h"
#include "foundation/Bundle.h"
#include "settings/about/IMNegotiateViewController.h"
#include "shell/state/IMVersionManager.h"
#include "ui/Animation.h"
#include "ui/Button.h"
#include "ui/GestureRecognizer.h"
#include "ui/Image.h"
#include "ui/ImageView.h"
#include "ui/Label.h"
#include "ui/NavigationController.h"
#include "ui/Screen.h"
#include "settings/SettingsBasics.h"

#include <algorithm>
#include <cmath>

namespace {

// The six values are a 2x2 rotation matrix followed by a zero translation; an angle of 0 gives 1,
// 0, 0, 1, 0, 0, which changes nothing.
ui::AnimValue rotation(double angle) { return {std::cos(angle), std::sin(angle), -std::sin(angle), std::cos(angle), 0, 0}; }

constexpr const char* kShakeKey = "shakeAnimation";

}  // namespace

IMAboutViewController::IMAboutViewController() { initData(); }

// Called from the constructor, so the title is there before the view loads and `space` is set
// before createAboutContent reads it.
void IMAboutViewController::initData() {
    space = 15;
    setTitle(settings::localized("setting_about"));
}

std::string IMAboutViewController::versionText() {
    return "V" + IMVersionManager::shareInstance().nativeVersion() + "-" + fd::Bundle::main().shortVersionString();
}

void IMAboutViewController::loadView() {
    IMBaseViewController::loadView();
    createAboutContent();
}

// The width comes from the screen's bounds and the height from its size. For a width of 320 the
// logo starts at x 106.7 and ends at y 136.7, the second image runs from 166.7 to 220, and the
// version label starts at 220.
void IMAboutViewController::createAboutContent() {
    const double w = ui::Screen::main().bounds().width();
    const double h = ui::Screen::main().size().height;
    view()->setBackgroundColor(ColorAdditions::imMidLightBkgColor());

    logoImage = ui::make<ui::ImageView>(ui::Image::named("logoImage"));
    logoImage->setFrame({w / 3, 30, w / 3, w / 3});
    logoImage->setContentMode(ui::ContentMode::ScaleAspectFit);
    // The logo has to take touches for the recognizer added to it below.
    logoImage->setUserInteractionEnabled(true);
    logoImage->setAccessibilityLabel("about_logo");
    // The controller owns the views and the views own the handlers, so a strong capture would be a
    // cycle that keeps the page alive. weak_from_this gives an empty pointer inside a constructor,
    // which is why this belongs to view loading.
    std::weak_ptr<ui::ViewController> weak = weak_from_this();
    auto taps = std::make_shared<ui::TapGestureRecognizer>([weak](ui::GestureRecognizer& recognizer) {
        // Other recognizer states are ignored, so the action waits for the gesture to end.
        if (recognizer.state() != ui::GestureState::Ended) return;
        if (auto self = std::static_pointer_cast<IMAboutViewController>(weak.lock())) self->logoTapAction();
    });
    taps->numberOfTapsRequired = 7;
    logoImage->addGestureRecognizer(taps);
    view()->addSubview(logoImage);

    logoLabelImage = ui::make<ui::ImageView>(ui::Image::named("logoFont@2x.png"));
    logoLabelImage->setFrame({w / 3, logoImage->frame().maxY() + 30, w / 3, w / 6});
    logoLabelImage->setContentMode(ui::ContentMode::ScaleAspectFit);
    view()->addSubview(logoLabelImage);

    promptLabel = ui::make<ui::Label>();
    promptLabel->setFont(FontAdditions::imNormalFont());
    promptLabel->setText(versionText());
    promptLabel->setNumberOfLines(1);
    auto size = promptLabel->sizeThatFits({w, 20});
    // The version line is held to 20 points: a measured height of 24 becomes 20, while 17 stays
    // 17.
    size.height = std::min(size.height, 20.0);
    promptLabel->setFrame({(w - size.width) / 2, logoLabelImage->frame().maxY(), size.width, size.height});
    view()->addSubview(promptLabel);

    rightLabel = ui::make<ui::Label>();
    rightLabel->setFont(FontAdditions::imSmallFont());
    rightLabel->setTextColor(ColorAdditions::imGrayFontColor());
    rightLabel->setText(settings::localized("about_rightlabel"));
    const auto rightSize = rightLabel->sizeThatFits({w, h});
    // Counted up from the bottom: the label ends 64 + 15 = 79 points above the screen's lower
    // edge. With a height of 568 and a text 14 high, y is 475.
    rightLabel->setFrame({(w - rightSize.width) / 2, h - 64 - rightSize.height - space, rightSize.width, rightSize.height});
    view()->addSubview(rightLabel);

    treatyLink = ui::make<ui::Button>();
    treatyLink->setTitle(settings::localized("about_treatylink"));
    treatyLink->titleLabel().setFont(FontAdditions::imSmallFont());
    treatyLink->setTitleColor(ColorAdditions::imNmlFontColor());
    treatyLink->setTitleColor(ColorAdditions::imGrayFontColor(), ui::StateHighlighted);
    treatyLink->layer().setBorderWidth(1);
    treatyLink->layer().setBorderColor(ColorAdditions::imBorderColor());
    treatyLink->layer().setCornerRadius(10);
    const auto titleSize = treatyLink->titleLabel().sizeThatFits({w, 30});
    const double linkHeight = std::min(titleSize.height, 30.0);
    // The extra 30 points leave 15 on each side of the title inside the border.
    const double linkWidth = titleSize.width + 30;
    // Reads rightLabel's frame, so that label must be laid out first. The button starts 35 points
    // above it and is at most 30 high, which leaves a gap of 5 or more.
    treatyLink->setFrame({(w - linkWidth) / 2, rightLabel->frame().origin.y - 35, linkWidth, linkHeight});
    treatyLink->addTarget(this, [weak](ui::Control&) {
        if (auto self = std::static_pointer_cast<IMAboutViewController>(weak.lock())) self->userNegoClickHander();
    }, ui::TouchUpInside);
    view()->addSubview(treatyLink);
}

void IMAboutViewController::userNegoClickHander() {
    // Without a navigation stack the tap has no effect.
    if (auto* navigation = navigationController())
        navigation->pushViewController(std::make_shared<IMNegotiateViewController>(), true);
}

void IMAboutViewController::logoTapAction() {
    if (logoImage) {
        // Pi / 32 is 5.625 degrees to either side.
        constexpr double kAngle = M_PI / 32;
        std::vector<ui::AnimValue> values;
        std::vector<double> times;
        // 0.05 s each way, reversing, four times.
        for (int i = 0; i <= 8; ++i) {
            // Eight swings need nine end points: even steps lean to -5.625 degrees, odd ones to
            // +5.625, so the run starts and ends on the same side. The times go 0, 0.125, 0.25 up
            // to 1 as fractions of the 0.4 s.
            values.push_back(rotation(i % 2 == 0 ? -kAngle : kAngle));
            times.push_back(i / 8.0);
        }
        logoImage->layer().addAnimation(ui::Animation::keyframes("transform", values, times, 0.4), kShakeKey);
    }
    // Outside the check on the logo, so the upload starts even when there is no image to shake.
    IMReport::shareIntance().submitLog();
}
