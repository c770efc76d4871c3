#pragma once

#include "widgets/buttons/IMButtons.h"

#include <memory>
#include <string>

namespace ui {
class ImageView;
class Label;
}

// A row of the optimisation course: the kind's text, a line along the bottom and, once its
// request came back, the tick at the right.
class JobOptimizeCourseViewCell : public IMTableViewCell {
public:
    explicit JobOptimizeCourseViewCell(const std::string& reuseIdentifier);
    std::string typeName() const override { return "JobOptimizeCourseViewCell"; }

    std::string titleText() const;
    void setTitleText(const std::string& text);
    bool complete() const { return complete_; }
    // The tick is made the first time; a repeated value changes nothing.
    void setComplete(bool complete);

    void layoutSubviews() override;

    std::shared_ptr<ui::Label> titleLabel;
    std::shared_ptr<ui::View> lineView;
    std::shared_ptr<ui::ImageView> completeImageView;

private:
    bool complete_ = false;
};
