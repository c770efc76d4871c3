/*
 * Scales design lengths to the screen and turns optional or loosely typed values into text. The
 * "(null)" that circleFormat gives for a missing value is one of the texts isUsableCircleText
 * turns down.
 */
#include "circle/support/CircleLayout.h"

#include "base/ValueReading.h"
#include "foundation/Bundle.h"
#include "foundation/Value.h"
#include "ui/Screen.h"

#include <algorithm>
#include <cctype>
#include <cstdio>

double CircleLayout::screenWidth() { return ui::Screen::main().size().width; }

bool CircleLayout::isDesignScreen() {
    auto& screen = ui::Screen::main();
    // Points times scale gives pixels: 320 x 568 at scale 2 is 640 x 1136.
    const double w = screen.size().width * screen.scale(), h = screen.size().height * screen.scale();
    return w == 640 && (h == 960 || h == 1136);
}

// On a screen 375 points wide, 16 becomes 16 * 375 / 320 = 18.75.
double CircleLayout::scaled(double length) { return isDesignScreen() ? length : length * screenWidth() / 320.0; }

bool isUsableCircleText(const std::optional<std::string>& text) {
    if (!text || text->empty() || *text == "(null)") return false;
    std::string upper = *text;
    // The unsigned char parameter matters: toupper is undefined for the negative values UTF-8
    // bytes can have as plain char.
    std::transform(upper.begin(), upper.end(), upper.begin(), [](unsigned char c) { return std::toupper(c); });
    return upper != "NULL";
}

bool isUsableCircleText(const fd::Value& value) {
    return value.is_string() && isUsableCircleText(std::optional<std::string>(value.get<std::string>()));
}

std::string circleFormat(const fd::Value& dictionary, const char* key) {
    if (!dictionary.is_object() || !dictionary.contains(key) || dictionary.at(key).is_null()) return "(null)";
    return ValueReading::description(dictionary.at(key));
}

std::string circleCoordinateText(double value) {
    // Written as a negation so that NaN gives "" too.
    if (!(value > 0)) return "";
    char text[64];
    std::snprintf(text, sizeof text, "%f", value);
    return text;
}

std::string circleLocalized(const std::string& key) { return fd::Bundle::main().localizedString(key); }
