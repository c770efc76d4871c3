/*
 * Builds the radar once, then drives it from two separate sources: a 1 s timer whose tick moves
 * the dots and counts time, and a chain of one-second sweep turns in which a finished turn adds
 * the next. Showing starts both, along with the dots' blinking; hiding stops them and takes the
 * views out, though a gentle hide first waits until time has reached 2. isComplete is written on
 * the shared instance, not on the view being shown. The timer and sweep callbacks hold the view
 * weakly, while a delayed hide holds it strongly.
 */
#include "resumes/radar/JobPreferRadarLoadingView.h"

#include "base/screen/ColorAdditions.h"
#include "base/screen/FontAdditions.h"
#include "base/screen/IMAttributeString.h"
#include "foundation/Bundle.h"
#include "foundation/DelayedCall.h"
#include "foundation/SystemRandom.h"
#include "foundation/Timer.h"
#include "ui/Animation.h"
#include "ui/Image.h"
#include "ui/Screen.h"
#include "hub/support/RecruitingBasics.h"

#include <cmath>
#include <vector>

namespace {

constexpr const char* kOpacityKey = "opacityAnimation";
constexpr const char* kRotationKey = "rotationAnimation";
constexpr int kDotCount = 4;
constexpr int kTurns = 999;

// The count put into the first "%ld", "%d" or "%@" of a format.
std::string withCount(std::string format, int64_t count) {
    // The marks are tried in this order wherever they stand in the text, and the first one found
    // is the only one replaced: "%d near" with 12 gives "12 near".
    for (const char* mark : {"%ld", "%d", "%@"}) {
        auto at = format.find(mark);
        if (at != std::string::npos) return format.replace(at, std::string(mark).size(), std::to_string(count));
    }
    return format;
}

// 1.0 to 0.4 in 0.5 s, eased in, there and back five times, kept at its end.
std::shared_ptr<ui::Animation> blinking() {
    // Ten halves of 0.5 s make the 5.0 s passed below. With the starting value that is 1 + 10 x 6
    // = 61 samples; change the number of halves and the duration together.
    constexpr int kSteps = 6;  // samples of each eased half
    std::vector<ui::AnimValue> values{{1.0}};
    for (int half = 0; half < 10; ++half) {
        const double from = half % 2 == 0 ? 1.0 : 0.4, to = half % 2 == 0 ? 0.4 : 1.0;
        // Starts at 1 because step 0 would repeat the value the previous half ended on.
        for (int step = 1; step <= kSteps; ++step)
            values.push_back({from + (to - from) * ui::applyCurve(ui::AnimationCurve::EaseIn, double(step) / kSteps)});
    }
    auto animation = ui::Animation::keyframes("opacity", values, {}, 5.0);
    // The last half runs from 0.4 to 1.0, so the value kept is full opacity and the dots stay
    // visible once the blinking is over.
    animation->removedOnCompletion = false;
    animation->fillForwards = true;
    return animation;
}

// One whole turn in 1 s.
std::shared_ptr<ui::Animation> oneTurn() {
    // The turn is cut into 24 steps of 15°. A matrix for 360° equals the one for 0°, so giving
    // just the two ends would leave nothing to move between. Equal ends also let the next turn
    // follow without a jump.
    constexpr int kSteps = 24;
    std::vector<ui::AnimValue> values;
    for (int step = 0; step <= kSteps; ++step) {
        const auto t = ui::AffineTransform::rotation(2 * M_PI * step / kSteps);
        values.push_back({t.a, t.b, t.c, t.d, t.tx, t.ty});
    }
    return ui::Animation::keyframes("transform", values, {}, 1.0);
}

}  // namespace

std::shared_ptr<JobPreferRadarLoadingView> JobPreferRadarLoadingView::initWithFrame(const ui::Rect& frame) {
    auto radar = ui::make<JobPreferRadarLoadingView>(frame);
    // Kept apart from the constructor so that the shared instance can exist without any subviews.
    radar->build();
    return radar;
}

JobPreferRadarLoadingView::JobPreferRadarLoadingView(const ui::Rect& frame) : ui::View(frame) {}

JobPreferRadarLoadingView::~JobPreferRadarLoadingView() {
    // The timer's callback does not own the view, so the view can go while the timer is still
    // scheduled; it has to be cancelled here.
    if (timer) timer->invalidate();
    layer().removeAllAnimations();
}

JobPreferRadarLoadingView& JobPreferRadarLoadingView::sharedInstance() {
    // Made without build(), so its image views and label stay null. Its isComplete flag is what
    // the other methods use.
    static const std::shared_ptr<JobPreferRadarLoadingView> shared = ui::make<JobPreferRadarLoadingView>(ui::Rect());
    return *shared;
}

bool JobPreferRadarLoadingView::isCompleteAnimation() { return sharedInstance().isComplete; }

void JobPreferRadarLoadingView::build() {
    setBackgroundColor(ui::Color::whiteColor());
    time = 0;
    backImageView = ui::make<ui::ImageView>(ui::Image::named("job_radar"));
    // Must be set before the dots are placed: placeDotRandomly reads this frame for the centre and
    // the radius.
    backImageView->setFrame(ui::Rect((recruiting::screenWidth() - kRadarSide) / 2, 136.5, kRadarSide, kRadarSide));
    backImageView->setBackgroundColor(ui::Color::clear());
    backImageView->setUserInteractionEnabled(true);
    addSubview(backImageView);
    for (int i = 0; i < kDotCount; ++i) {
        auto dot = ui::make<ui::View>(ui::Rect(0, 0, 4, 4));
        // The dots are not kept in fields. Showing, ticking and hiding find them again by the tags
        // 100 to 103.
        dot->setTag(kFirstDotTag + i);
        dot->layer().setCornerRadius(2);
        dot->setBackgroundColor(ui::Color::whiteColor());
        dot->setHidden(true);
        placeDotRandomly(*dot);
        backImageView->addSubview(dot);
    }
    // Added after the dots, so the sweep lies above them.
    pointerImageView = CircleView::initWithFrame(ui::Rect(0, 0, kRadarSide, kRadarSide));
    backImageView->addSubview(pointerImageView);

    const ui::Rect radar = backImageView->frame();
    // The texts are stacked under the picture: it ends at 136.5 + 102 = 238.5, this line starts at
    // 248.5 and ends at 264.5, and the tip starts at 279.5.
    rtLabel = ui::make<ui::Label>(ui::Rect(0, radar.maxY() + 10, recruiting::screenWidth(), 16));
    rtLabel->setFont(FontAdditions::im28pxFont());
    rtLabel->setTextAlignment(ui::TextAlignment::Right);
    addSubview(rtLabel);
    auto tip = ui::make<ui::Label>(ui::Rect(0, rtLabel->frame().maxY() + 15, recruiting::screenWidth(), 20));
    tip->setFont(FontAdditions::im30pxFont());
    tip->setTextColor(ColorAdditions::imMidLightGrayColor());
    tip->setTextAlignment(ui::TextAlignment::Center);
    tip->setTag(kTipTag);
    tip->setText(fd::Bundle::main().localizedString("job_invite_radartip"));
    addSubview(tip);
}

void JobPreferRadarLoadingView::showRadarLoadingViewWithNearPeople(int64_t count) {
    sharedInstance().isComplete = false;
    startTimer();
    // The label and the picture are null on a view that was made without build().
    if (rtLabel) {
        rtLabel->setHidden(count == 0);
        if (count != 0)
            rtLabel->setAttributedText(IMAttributeString::imAttributeStringWithString(
                withCount(fd::Bundle::main().localizedString("job_prefer_main_before"), count)));
    }
    if (!backImageView) return;
    for (int i = 0; i < kDotCount; ++i) {
        if (auto* dot = backImageView->viewWithTag(kFirstDotTag + i)) {
            dot->setHidden(false);
            dot->layer().addAnimation(blinking(), kOpacityKey);
        }
    }
    // At 1 s a turn, 999 turns keep the sweep going for about 16 minutes 39 seconds.
    turnSweep(kTurns);
}

// The toolkit's animations do not repeat: each finished turn starts the next.
void JobPreferRadarLoadingView::turnSweep(int turnsLeft) {
    if (!pointerImageView || turnsLeft <= 0) return;
    auto turn = oneTurn();
    std::weak_ptr<ui::View> weakSelf = weak_from_this();
    // The remaining count travels in the callback, not in a field. A turn reported as unfinished
    // ends the chain, and so does a view that no longer exists.
    turn->onStop = [weakSelf, turnsLeft](bool finished) {
        auto self = std::static_pointer_cast<JobPreferRadarLoadingView>(weakSelf.lock());
        if (self && finished) self->turnSweep(turnsLeft - 1);
    };
    pointerImageView->layer().addAnimation(turn, kRotationKey);
}

void JobPreferRadarLoadingView::startTimer() {
    // Cancels the running timer first, so that two timers never move the dots and advance time at
    // double speed.
    if (timer) timer->invalidate();
    std::weak_ptr<ui::View> weakSelf = weak_from_this();
    timer = fd::Timer::scheduled(1.0, true, [weakSelf](fd::Timer&) {
        if (auto self = std::static_pointer_cast<JobPreferRadarLoadingView>(weakSelf.lock())) self->tick();
    });
}

void JobPreferRadarLoadingView::tick() {
    if (time == 0) startTimer();
    if (backImageView) {
        for (int i = 0; i < kDotCount; ++i) {
            auto* dot = backImageView->viewWithTag(kFirstDotTag + i);
            // Hidden dots are left where they are.
            if (dot && !dot->isHidden()) placeDotRandomly(*dot);
        }
    }
    // Counts ticks since build(), not since the latest showing; hideRadarLoadingView reads it as
    // the seconds the radar has been up.
    ++time;
}

// Picks a whole-radian angle from 0 to 6 and a whole-point distance, less half the dot's size. For
// the 102-point picture the distance runs from -2 to 48, so a 4-point dot stays within the radius
// of 51. With u = v = 0.5 the angle is floor(3.14) = 3 and the distance floor(25.5) - 2 = 23,
// which puts the centre at about (28.2, 54.2).
void JobPreferRadarLoadingView::placeDotRandomly(ui::View& dot) const {
    const double width = backImageView ? backImageView->frame().width() : kRadarSide;
    const double height = backImageView ? backImageView->frame().height() : kRadarSide;
    // Dividing by 2^32 turns a 32-bit random number into a fraction from 0 up to, but not
    // including, 1.
    const double u = fd::systemRandom() / 4294967296.0;
    const double v = fd::systemRandom() / 4294967296.0;
    const double angle = std::floor(u * 2 * M_PI);
    const double distance = std::floor(v * width / 2) - dot.frame().height() / 2;
    dot.setCenter(ui::Point{width / 2 + distance * std::cos(angle), height / 2 + distance * std::sin(angle)});
}

void JobPreferRadarLoadingView::hideRadarLoadingView(bool atOnce) {
    if (!atOnce) {
        // Without a timer the radar was not started or is already hidden, so a gentle hide just
        // records completion and leaves the views alone.
        if (!timer) {
            sharedInstance().isComplete = true;
            return;
        }
        // Hidden before the first tick, time is 0 and the call comes back in 2 s; after one tick
        // it comes back in 1 s. It then runs these checks again, so it waits once more if time is
        // still short.
        if (time <= 1) {
            // A strong pointer, so the view still exists when the delayed call runs, even if its
            // owner has let go of it.
            auto self = std::static_pointer_cast<JobPreferRadarLoadingView>(shared_from_this());
            fd::performAfterDelay(this, static_cast<double>(2 - time), [self] { self->hideRadarLoadingView(false); });
            return;
        }
    }
    sharedInstance().isComplete = true;
    if (timer) {
        timer->invalidate();
        // Emptying the pointer matters as much as stopping the timer: a gentle hide that arrives
        // later sees no timer and returns early.
        timer.reset();
    }
    if (backImageView) {
        for (int i = 0; i < kDotCount; ++i) {
            if (auto* dot = backImageView->viewWithTag(kFirstDotTag + i)) {
                dot->setHidden(true);
                dot->layer().removeAnimation(kOpacityKey);
            }
        }
        backImageView->removeFromSuperview();
    }
    if (pointerImageView) pointerImageView->layer().removeAnimation(kRotationKey);
    removeFromSuperview();
}

// The tip has no field of its own, so it is looked up by tag among the direct subviews; nothing
// happens if it is not there.
void JobPreferRadarLoadingView::setTipLabelText(const std::string& text) {
    for (const auto& subview : subviews())
        if (subview->tag() == kTipTag)
            if (auto label = std::dynamic_pointer_cast<ui::Label>(subview)) label->setText(text);
}
