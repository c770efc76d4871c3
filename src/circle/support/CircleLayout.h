#pragma once

#include "foundation/ValueFwd.h"

#include <optional>
#include <string>

// The circle's shared rules: lengths of the 320-point design scaled to the screen, and which
// texts from the server or the defaults count.
class CircleLayout {
public:
    // The main screen's width in points.
    static double screenWidth();
    // True on the 640 x 960 and 640 x 1136 pixel screens, where designed lengths hold as they are.
    static bool isDesignScreen();
    // A length of the 320-point design on this screen.
    static double scaled(double length);
};

// A text counts when it is not empty, its upper-case form is not "NULL" and it is not "(null)".
bool isUsableCircleText(const std::optional<std::string>& text);
bool isUsableCircleText(const fd::Value& value);
// A value as "%@" writes it: "(null)" for none.
std::string circleFormat(const fd::Value& dictionary, const char* key);
// A coordinate as "%f" writes it, "" when it is not above 0.
std::string circleCoordinateText(double value);
// The string table's text for `key`, the key itself when missing.
std::string circleLocalized(const std::string& key);

// The tag of a post's first picture view; the next pictures' tags count up from it.
inline constexpr int kCirclePictureTag = 1000;
