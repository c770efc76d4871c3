#pragma once

#include "ui/View.h"

// The sweep of the talent radar: a fan of 121 thin white lines from the centre, from 45°
// left of straight up to 30° right of it, fading from clear at its trailing edge to 40 %
// at its leading edge. The radar's loading view rotates it over its picture.
class CircleView : public ui::View {
public:
    static std::shared_ptr<CircleView> initWithFrame(const ui::Rect& frame);
    explicit CircleView(const ui::Rect& frame);
    std::string typeName() const override { return "CircleView"; }

    // The toolkit's drawRect: sized by the bounds.
    void drawContent(cairo_t* cr) const override;
};
