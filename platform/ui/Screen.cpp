/*
 * Passes the main screen's size and scale through to fd::Device and keeps no copy, so a change
 * made there shows at the next call.
 */
#include "ui/Screen.h"

#include "foundation/Device.h"

namespace ui {

Screen& Screen::main() {
    static Screen screen;
    return screen;
}

Size Screen::size() const {
    auto s = fd::Device::current().screenSize();
    return {s.width, s.height};
}

Rect Screen::bounds() const { return Rect({0, 0}, size()); }

double Screen::scale() const {
    double s = fd::Device::current().scale();
    // A scale of zero or less reads as 1.
    return s > 0 ? s : 1;
}

void Screen::setSize(Size size) { fd::Device::current().setScreenSize({size.width, size.height}); }

void Screen::setScale(double scale) { fd::Device::current().setScale(scale); }

}  // namespace ui
