#pragma once

#include "ui/View.h"

#include <functional>
#include <memory>
#include <string>

namespace ui {
class ImageView;
class Label;
}  // namespace ui

// A tappable row as wide as the screen and 40 high: a name at the left, a value right-aligned
// against the arrow at the right.
class IMDataItemLabelView : public ui::View {
public:
    static constexpr double kHeight = 40;
    static constexpr double kNameWidth = 100;

    static std::shared_ptr<IMDataItemLabelView> initWithSite(ui::Point origin);
    explicit IMDataItemLabelView(ui::Point origin);
    std::string typeName() const override { return "IMDataItemLabelView"; }

    std::function<void()> tapHander;
    std::shared_ptr<ui::Label> dataItemDescLabel;
    std::shared_ptr<ui::Label> dataItemValueLabel;
    std::shared_ptr<ui::ImageView> rightArrowImageView;

    void setDescText(const std::string& text);
    void setValueText(const std::string& text);
    void viewTapHander();
};
