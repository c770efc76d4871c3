#pragma once

#include "pictures/IMImageChooseOptionView.h"

#include <memory>

namespace ui {
class ImageView;
class Label;
}  // namespace ui

// The company photo sheet: the album and camera buttons over three sample photos and a tip.
class JobImageChooseOptionView : public IMImageChooseOptionView {
public:
    JobImageChooseOptionView();
    std::string typeName() const override { return "JobImageChooseOptionView"; }

    std::shared_ptr<ui::Label> promptLable;
    std::shared_ptr<ui::ImageView> promptImgs;  // the last sample made
    std::shared_ptr<ui::Label> imgLable;        // the last caption made
};
