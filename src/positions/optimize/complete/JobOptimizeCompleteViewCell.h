#pragma once

#include "widgets/buttons/IMButtons.h"

#include <memory>
#include <string>

namespace ui {
class ImageView;
class Label;
}

// A row of the optimisation result: the position's title, a line under it and, when done, the
// tick at the right.
class JobOptimizeCompleteViewCell : public IMTableViewCell {
public:
    explicit JobOptimizeCompleteViewCell(const std::string& reuseIdentifier);
    std::string typeName() const override { return "JobOptimizeCompleteViewCell"; }

    std::string titleText() const;
    void setTitleText(const std::string& text);
    bool complete() const { return complete_; }
    void setComplete(bool complete);

    void layoutSubviews() override;

    std::shared_ptr<ui::Label> titleLabel;
    std::shared_ptr<ui::View> lineView;
    std::shared_ptr<ui::ImageView> completeImageView;  // made on first need

private:
    bool complete_ = false;
};
