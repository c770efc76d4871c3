#pragma once

#include "ui/Geometry.h"

namespace ui {

// The device's main screen, as fd::Device reports it (320 x 568 points at scale 2 unless a
// test or the runner sets another size or scale there).
class Screen {
public:
    static Screen& main();

    Rect bounds() const;
    Size size() const;
    double scale() const;
    // Forward to fd::Device.
    void setSize(Size size);
    void setScale(double scale);
};

}  // namespace ui
