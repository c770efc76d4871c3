#pragma once

#include "ui/View.h"

// Places each child marked `includeInLayout` on its own against the group's bounds, from the
// child's edge offsets, centre offsets and percentage sizes (LayoutElement).
class Group : public ui::View {
public:
    using ui::View::View;
    std::string typeName() const override { return "Group"; }
    void layoutSubviews() override;
};
