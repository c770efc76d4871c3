#pragma once

#include "pictures/IMImageDragGridItemView.h"

#include <memory>

namespace ui {
class ImageView;
}

// A company photo thumbnail that can show the cover mark in its bottom-right corner.
class JobCompanyImageDragGridItemView : public IMImageDragGridItemView {
public:
    explicit JobCompanyImageDragGridItemView(const ui::Rect& frame);
    std::string typeName() const override { return "JobCompanyImageDragGridItemView"; }

    std::shared_ptr<ui::ImageView> coverView;
    void setCover(bool cover);
    bool isCover() const;
    void layoutSubviews() override;
};
