#pragma once

#include "widgets/layout/Box.h"

// Stacks the children marked `includeInLayout` from top to bottom, `gap` apart, placing each
// horizontally by `horizontalAlign`; sizes of children are never changed.
class VBox : public Box {
public:
    using Box::Box;
    std::string typeName() const override { return "VBox"; }

    // paddingLeft + the widest subview (marked or not) + paddingRight, by paddingTop + the
    // marked children's heights and gaps (a gap after every child but the last subview) +
    // paddingBottom.
    ui::Size measureSize() const;
    void layoutChildWithSize(ui::Size size);
    ui::Size measureBoxSize() const override { return measureSize(); }
    void layoutSubviews() override { layoutStack(); }

protected:
    ui::Size measureStack() const override { return measureSize(); }
    void placeStack(ui::Size s) override { layoutChildWithSize(s); }
};
