#pragma once

#include "display/InputEvent.h"
#include "ui/Geometry.h"

namespace display {

// Turns mouse and keyboard into what the phone's screen and keyboard give the key window: the
// left button is the finger (press, move and release become a touch through the window's hit
// testing and recognizers), the wheel drags like a finger (a turn moves the finger by
// kPointsPerNotch; the drag ends kWheelIdleSeconds after the last turn, as a cancelled touch so
// it never taps a control), and keys type into the first responder.
class InputMapper {
public:
    static constexpr double kPointsPerNotch = 40;
    static constexpr double kWheelIdleSeconds = 0.15;

    // True when the event reached the app (the screen may have changed).
    bool deliver(const InputEvent& event, double now);
    // Ends a wheel drag whose last turn is kWheelIdleSeconds old; true when it did.
    bool tick(double now);

    bool isPressed() const { return pressed_; }
    bool isWheeling() const { return wheeling_; }

private:
    bool endWheel();

    bool pressed_ = false;
    bool wheeling_ = false;
    ui::Point wheelFinger_;
    double wheelLast_ = 0;
};

}  // namespace display
