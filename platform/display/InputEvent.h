#pragma once

#include "ui/KeyInput.h"

#include <string>

namespace display {

// One thing a person did with mouse or keyboard, in window points.
struct InputEvent {
    enum class Kind {
        PointerDown,  // the left button pressed at (x, y)
        PointerMove,  // the mouse moved to (x, y)
        PointerUp,    // the left button released at (x, y)
        Wheel,        // the wheel turned at (x, y) by (dx, dy) notches; +dy turns away from the person
        Text,         // text typed (one or more characters)
        Key,          // a key that is not text
        FocusLost,    // the window lost the mouse or keyboard
        FocusGained,  // the window took the keyboard: keys typed from now on reach it
    };
    Kind kind = Kind::PointerMove;
    double x = 0, y = 0;
    double dx = 0, dy = 0;
    std::string text;
    ui::Key key = ui::Key::Return;
};

}  // namespace display
