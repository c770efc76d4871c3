#pragma once

#include "widgets/layout/Box.h"

// Stacks the children marked `includeInLayout` from left to right, `gap` apart, placing each
// vertically by `verticalAlign`; sizes of children are never changed.
class HBox : public Box {
public:
    using Box::Box;
    std::string typeName() const override { return "HBox"; }

    // paddingLeft + the marked children's widths and gaps (a gap after every child but the
    // last subview) + paddingRight, by paddingTop + the tallest subview (marked or not) +
    // paddingBottom.
    ui::Size measureSize() const;
    void layoutChildWithSize(ui::Size size);
    ui::Size measureBoxSize() const override { return measureSize(); }
    void layoutSubviews() override { layoutStack(); }

protected:
    ui::Size measureStack() const override { return measureSize(); }
    void placeStack(ui::Size s) override { layoutChildWithSize(s); }
};
