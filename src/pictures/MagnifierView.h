#pragma once

#include "ui/ImageView.h"
#include "ui/View.h"

#include <memory>

// An 80 x 80 loupe that shows the picture around the finger 2.5 times enlarged, near the top,
// away from a finger in the top-left corner.
class MagnifierView : public ui::View {
public:
    static constexpr double kSide = 80;
    static constexpr double kZoom = 2.5;

    MagnifierView();
    std::string typeName() const override { return "MagnifierView"; }
    void setFrame(const ui::Rect& frame) override;

    std::shared_ptr<ui::ImageView> viewToMagnify;
    ui::Point touchPoint() const { return touchPoint_; }
    // Stores the point (in the picture view) and places the loupe in its superview.
    void setTouchPoint(ui::Point p);

    void drawContent(cairo_t* cr) const override;
    void addDrawnState(ui::DrawnState& state) const override;

private:
    ui::Point touchPoint_;
};
