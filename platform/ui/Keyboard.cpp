/*
 * Simulates the on-screen keyboard as a visible flag and a height, and announces changes through
 * the default notification centre. show() and hide() update the flag before post() sends the
 * notifications, so an observer that asks isVisible() or frame() sees the new state.
 */
#include "ui/Keyboard.h"

#include "foundation/NotificationCenter.h"
#include "ui/Screen.h"

namespace ui {

namespace {
fd::Value rectValue(const Rect& r) { return fd::Value::array({r.x(), r.y(), r.width(), r.height()}); }
}  // namespace

Keyboard& Keyboard::shared() {
    static Keyboard keyboard;
    return keyboard;
}

Rect Keyboard::frame() const {
    Rect s = Screen::main().bounds();
    return Rect(0, visible_ ? s.height() - height_ : s.height(), s.width(), height_);
}

void Keyboard::post(bool showing, bool moving) {
    Rect s = Screen::main().bounds();
    Rect up(0, s.height() - height_, s.width(), height_), down(0, s.height(), s.width(), height_);
    fd::Value info = fd::Value::object();
    // Only a first show starts below the screen; a repeated show or a hide starts from the raised
    // frame. With height 216 on a screen 480 high, up lies at y 264 and down at y 480.
    info[kFrameBeginKey] = rectValue(showing && !moving ? down : up);
    info[kFrameEndKey] = rectValue(showing ? up : down);
    info[kBoundsKey] = rectValue(Rect(0, 0, s.width(), height_));
    info[kAnimationDurationKey] = kAnimationDuration;
    info[kAnimationCurveKey] = 7;
    auto& center = fd::NotificationCenter::defaultCenter();
    center.post(showing ? kWillShowNotification : kWillHideNotification, nullptr, info);
    center.post(kWillChangeFrameNotification, nullptr, info);
    center.post(showing ? kDidShowNotification : kDidHideNotification, nullptr, info);
    center.post(kDidChangeFrameNotification, nullptr, info);
}

void Keyboard::show() {
    const bool moving = visible_;
    visible_ = true;
    post(true, moving);
}

void Keyboard::hide() {
    // handOver_ is a count, so nested hand-overs keep the keyboard up until each one has ended.
    if (!visible_ || handOver_ > 0) return;
    visible_ = false;
    post(false, false);
}

std::optional<Rect> Keyboard::rectFromUserInfo(const fd::Value& userInfo, const std::string& key) {
    // A missing key, a wrong length or a non-number gives no rectangle, so the conversions below
    // see four numbers.
    if (!userInfo.is_object() || !userInfo.contains(key)) return std::nullopt;
    const fd::Value& v = userInfo[key];
    if (!v.is_array() || v.size() != 4) return std::nullopt;
    for (const auto& n : v)
        if (!n.is_number()) return std::nullopt;
    return Rect(v[0].get<double>(), v[1].get<double>(), v[2].get<double>(), v[3].get<double>());
}

void Keyboard::resetForTesting() {
    visible_ = false;
    height_ = 216;
    handOver_ = 0;
    inputLanguage_ = "en-US";
}

}  // namespace ui
