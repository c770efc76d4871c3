#pragma once

#include "widgets/layout/HBox.h"

#include <memory>
#include <string>

namespace ui { class Label; }

// A grey title and an orange count side by side, 13-point texts, 2 apart.
class JobOptimizeTitleItemView : public HBox {
public:
    static std::shared_ptr<JobOptimizeTitleItemView> initWithFrame(const ui::Rect& frame);
    using HBox::HBox;
    std::string typeName() const override { return "JobOptimizeTitleItemView"; }

    std::string titleText() const;
    void setTitleText(const std::string& text);
    std::string countText() const;
    void setCountText(const std::string& text);

    std::shared_ptr<ui::Label> titleLabel;
    std::shared_ptr<ui::Label> countLabel;

private:
    void build();
};
