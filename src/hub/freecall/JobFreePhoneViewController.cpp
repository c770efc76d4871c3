/*
 * Builds the waiting screen of a free call, requests the call when the screen appears and keeps
 * the returned identifiers for cancelling it. viewDidLoad lays out the views and starts the shake;
 * viewDidAppear restarts the shake if it is gone and then sends the request. A successful answer
 * fills jobFreePhoneModel, while a failure shows a hint and pops the screen. backAction hands the
 * identifiers to the delegate before it pops. The shake is a chain of finite cycles, each started
 * by the end of the one before, and viewDidDisappear breaks it by removing the animation.
 */
#include "hub/freecall/JobFreePhoneViewController.h"

#include "publishing/jobdata/JobFastRecruitProxy.h"

#include "base/ValueReading.h"
#include "base/screen/ColorAdditions.h"
#include "ui/Animation.h"
#include "ui/Button.h"
#include "ui/Image.h"
#include "ui/ImageView.h"
#include "ui/Label.h"
#include "ui/Layer.h"
#include "ui/NavigationController.h"
#include "ui/Screen.h"
#include "ui/TextLayout.h"
#include "widgets/IMUIUtility.h"

#include <cmath>

namespace {
// Reads one field as text: a string as it is, a number through its description. A missing key, a
// null, a value of another type or a dictionary argument that is not an object gives none.
std::optional<std::string> fieldText(const fd::Value& dictionary, const char* key) {
    if (!dictionary.is_object() || !dictionary.contains(key)) return std::nullopt;
    const auto& value = dictionary.at(key);
    if (value.is_string()) return value.get<std::string>();
    if (value.is_number()) return ValueReading::description(value);
    return std::nullopt;
}

// The six numbers of a 2D affine transform: the rotation matrix by rows, then a zero shift. An
// angle of 0 gives the identity, 1, 0, 0, 1, 0, 0.
ui::AnimValue rotation(double angle) {
    return {std::cos(angle), std::sin(angle), -std::sin(angle), std::cos(angle), 0, 0};
}

constexpr double kCircleSide = 240.5;
constexpr double kShakeCycle = 1.2;
}  // namespace

// The result is never null: a value that is not a dictionary gives a model with both identifiers
// empty.
std::shared_ptr<JobFreePhoneModel> JobFreePhoneModel::initWithDictionary(const fd::Value& dictionary) {
    auto model = std::make_shared<JobFreePhoneModel>();
    model->requestId = fieldText(dictionary, "requestId");
    model->callId = fieldText(dictionary, "callId");
    return model;
}

std::shared_ptr<JobFreePhoneViewController> JobFreePhoneViewController::initWithEntPhonePhone(
    std::optional<std::string> entphone, std::optional<std::string> phone) {
    auto screen = std::make_shared<JobFreePhoneViewController>();
    screen->entphone = std::move(entphone);
    screen->phone = std::move(phone);
    return screen;
}

void JobFreePhoneViewController::viewDidLoad() {
    IMBaseViewController::viewDidLoad();
    setTitle(kTitle);
    const double width = ui::Screen::main().bounds().width();
    const double height = ui::Screen::main().bounds().height() - 64;
    const ui::Color white = ColorAdditions::colorWithStringColorAlpha("#ffffff", 1);

    backgroundImg = std::make_shared<ui::ImageView>(ui::Image::named("zv_fpbg"));
    backgroundImg->setFrame(ui::Rect(0, 0, width, height));
    backgroundImg->setUserInteractionEnabled(true);
    view()->addSubview(backgroundImg);

    titleLabel = ui::make<ui::Label>();
    titleLabel->setFrame(ui::Rect(0, 43, width, 18));
    titleLabel->setTextAlignment(ui::TextAlignment::Center);
    titleLabel->setFont(ui::Font::systemFont(16));
    titleLabel->setTextColor(white);
    titleLabel->setText("QvKestrow将为您免费对话");
    backgroundImg->addSubview(titleLabel);

    stateLabel = ui::make<ui::Label>();
    stateLabel->setFrame(ui::Rect(0, 82, width, 25));
    stateLabel->setTextAlignment(ui::TextAlignment::Center);
    stateLabel->setFont(ui::Font::boldSystemFont(23));
    stateLabel->setTextColor(white);
    stateLabel->setText(kStateText);
    backgroundImg->addSubview(stateLabel);

    cirlButton = ui::Button::withType(ui::ButtonType::Custom);
    // Centred across the screen: a width of 320 puts the left edge at (320 - 240.5) / 2 = 39.75.
    cirlButton->setFrame(ui::Rect((width - kCircleSide) / 2, 120, kCircleSide, kCircleSide));
    cirlButton->setImage(ui::Image::named("zv_fpcl"));
    // The same image serves the highlighted state, so a press does not change the look.
    cirlButton->setImage(ui::Image::named("zv_fpcl"), ui::StateHighlighted);
    backgroundImg->addSubview(cirlButton);

    auto phoneImage = ui::Image::named("zv_fpp");
    // An image that cannot be found counts as 0 by 0, so the layout below still works without it.
    const ui::Size phoneSize = phoneImage ? phoneImage->size() : ui::Size(0, 0);
    phoneView = std::make_shared<ui::ImageView>(phoneImage);
    // The frame is relative to the button. The 15 is halved with the rest, so the phone sits 7.5
    // right of the centre: for an image 60 wide, x is 97.75 instead of 90.25.
    phoneView->setFrame(ui::Rect((kCircleSide - phoneSize.width + 15) / 2, (kCircleSide - phoneSize.height) / 2,
                                 phoneSize.width, phoneSize.height));
    cirlButton->addSubview(phoneView);

    bottomView = std::make_shared<ui::View>();
    bottomView->setFrame(ui::Rect(0, height - 30, width, 30));
    bottomView->setBackgroundColor(ui::Color::white(229 / 255.0));
    const std::string credit = "腾讯『来电』提供技术支持";
    const ui::Font creditFont = ui::Font::systemFont(14);
    const double textWidth = ui::measureText(credit, creditFont).width;
    auto iconImage = ui::Image::named("zv_ldicon");
    const ui::Size iconSize = iconImage ? iconImage->size() : ui::Size(0, 0);
    // Icon, a gap of 10 and text are centred as one block. With a width of 320, a text of 180 and
    // an icon of 20, the icon starts at 55 and the text at 55 + 20 + 10 = 85.
    const double iconX = (width - textWidth - iconSize.width - 10) / 2;
    auto icon = std::make_shared<ui::ImageView>(iconImage);
    icon->setFrame(ui::Rect(iconX, (30 - iconSize.height) / 2, iconSize.width, iconSize.height));
    bottomView->addSubview(icon);
    auto creditLabel = ui::make<ui::Label>();
    const double textX = iconX + iconSize.width + 10;
    creditLabel->setFrame(ui::Rect(textX, 0, width - textX, 30));
    creditLabel->setFont(creditFont);
    creditLabel->setTextColor(ui::Color::white(140 / 255.0));
    creditLabel->setText(credit);
    bottomView->addSubview(creditLabel);
    backgroundImg->addSubview(bottomView);

    shakeView(*phoneView);
}

void JobFreePhoneViewController::shakeView(ui::View& view) {
    addShakeCycle(std::static_pointer_cast<ui::View>(view.shared_from_this()));
}

// One 1.2 s cycle: five swings of 0.1 s each way between -0.1 and +0.1 radians, then 0.2 s at
// rest; each cycle adds the next until the animation is removed.
void JobFreePhoneViewController::addShakeCycle(std::weak_ptr<ui::View> weakView) {
    auto target = weakView.lock();
    if (!target) return;
    std::vector<ui::AnimValue> values;
    std::vector<double> times;
    // Eleven key frames, with times as fractions of the cycle: even ones lean to -0.1, odd ones to
    // +0.1. Frame 3 is +0.1 at 0.3 / 1.2 = 0.25, and frame 10 is -0.1 at about 0.833.
    for (int i = 0; i <= 10; ++i) {
        values.push_back(rotation(i % 2 == 0 ? -0.1 : 0.1));
        times.push_back(i * 0.1 / kShakeCycle);
    }
    // The upright frame comes 0.0001 s after the last swing: the times stay in rising order and
    // the phone snaps back almost at once. The second upright frame at 1.0 holds it still for the
    // rest of the cycle.
    values.push_back(rotation(0));
    times.push_back(1.0001 / kShakeCycle);
    values.push_back(rotation(0));
    times.push_back(1.0);
    auto swing = ui::Animation::keyframes("transform", values, times, kShakeCycle);
    auto group = ui::Animation::group({swing}, kShakeCycle);
    group->curve = ui::AnimationCurve::EaseOut;
    // An animation that was removed reports finished as false, and that ends the chain. The
    // handler holds the view weakly, so the running shake does not keep it alive.
    group->onStop = [weakView](bool finished) {
        if (!finished) return;
        // A new cycle, unless the view went away.
        if (!weakView.expired()) addShakeCycle(weakView);
    };
    // viewDidAppear looks for this same key to tell whether the shake is still running.
    target->layer().addAnimation(group, kShakeKey);
}

void JobFreePhoneViewController::viewDidAppear(bool animated) {
    IMBaseViewController::viewDidAppear(animated);
    // Back from a screen pushed over it, the phone shakes again.
    if (phoneView && !phoneView->layer().animationForKey(kShakeKey)) shakeView(*phoneView);
    ringUp();
}

void JobFreePhoneViewController::viewDidDisappear(bool animated) {
    IMBaseViewController::viewDidDisappear(animated);
    if (phoneView) phoneView->layer().removeAllAnimations();
}

void JobFreePhoneViewController::ringUp() {
    // Held in a member, so the proxy outlives this method while the request runs.
    jobFastRecruitProxy = std::make_shared<JobFastRecruitProxy>();
    // The answer does not keep the screen alive; one that comes after the screen is gone is
    // dropped.
    std::weak_ptr<JobFreePhoneViewController> weak = std::static_pointer_cast<JobFreePhoneViewController>(shared_from_this());
    jobFastRecruitProxy->ringUpWithSrcDstReqBlock(entphone, phone, [weak](const fd::Value& result, bool success) {
        auto self = weak.lock();
        if (!self) return;
        // A success whose result is not a dictionary brings no identifiers, so it is handled as a
        // failure.
        if (success && result.is_object()) {
            self->jobFreePhoneModel = JobFreePhoneModel::initWithDictionary(result);
            return;
        }
        // A text result is shown as the message; any other kind of result falls back to kFailure.
        IMUIUtility::showFailedHintCompletionBlock(result.is_string() ? result.get<std::string>() : kFailure, nullptr);
        if (auto* nav = self->navigationController()) nav->popViewController(true);
    });
}

void JobFreePhoneViewController::backAction() {
    // The delegate is told before the pop. If the employer leaves before any call was answered
    // with identifiers, it gets two empty ones.
    if (auto d = delegate.lock()) {
        d->cancelFreePhoneWithRequestIdCallId(jobFreePhoneModel ? jobFreePhoneModel->requestId : std::nullopt,
                                              jobFreePhoneModel ? jobFreePhoneModel->callId : std::nullopt);
    }
    if (auto* nav = navigationController()) nav->popViewController(true);
}
