/*
 * Feeds mouse events to the key window as one simulated finger, and text and keys to the keyboard
 * functions. Either the button or the wheel owns that finger: a press first ends a wheel drag, and
 * turns are ignored while the button is down. A wheel drag stays open between turns, so tick has
 * to be called repeatedly to end it once they stop.
 */
#include "display/InputMapper.h"

#include "ui/Driver.h"
#include "ui/KeyInput.h"
#include "ui/Window.h"

#include <memory>

namespace display {

namespace {
ui::Window* target() { return ui::drive::keyWindow(); }
}  // namespace

bool InputMapper::endWheel() {
    if (!wheeling_) return false;
    wheeling_ = false;
    if (ui::Window* w = target()) {
        // Keeps the window alive until the call returns, even if a touch handler releases it.
        auto keep = w->shared_from_this();
        w->touchCancel();
    }
    return true;
}

bool InputMapper::tick(double now) {
    if (!wheeling_ || now - wheelLast_ < kWheelIdleSeconds) return false;
    return endWheel();
}

bool InputMapper::deliver(const InputEvent& e, double now) {
    using Kind = InputEvent::Kind;
    if (e.kind == Kind::Text) return !e.text.empty() && ui::keyinput::type(e.text) > 0;
    if (e.kind == Kind::Key) return ui::keyinput::press(e.key);

    ui::Window* w = target();
    if (!w) return false;
    auto keep = w->shared_from_this();
    ui::Point p{e.x, e.y};
    switch (e.kind) {
    case Kind::PointerDown:
        endWheel();
        pressed_ = true;
        w->touchDown(p);
        return true;
    case Kind::PointerMove:
        if (!pressed_) return false;
        w->touchMove(p);
        return true;
    case Kind::PointerUp:
        if (!pressed_) return false;
        pressed_ = false;
        w->touchUp(p);
        return true;
    case Kind::Wheel:
        if (pressed_ || (e.dx == 0 && e.dy == 0)) return false;
        if (!wheeling_) {
            wheeling_ = true;
            // The finger starts at the pointer and then travels on its own: from y = 100, two
            // turns of dy = 1 put it at 140 and then 180.
            wheelFinger_ = p;
            w->touchDown(p);
        }
        // Turning away from the person shows what is above: the finger moves down.
        wheelFinger_ = {wheelFinger_.x - e.dx * kPointsPerNotch, wheelFinger_.y + e.dy * kPointsPerNotch};
        wheelLast_ = now;
        w->touchMove(wheelFinger_);
        return true;
    case Kind::FocusLost: {
        bool had = pressed_ || wheeling_;
        if (pressed_) w->touchCancel();
        pressed_ = false;
        endWheel();
        return had;
    }
    case Kind::FocusGained:
    case Kind::Text:
    case Kind::Key: break;
    }
    return false;
}

}  // namespace display
