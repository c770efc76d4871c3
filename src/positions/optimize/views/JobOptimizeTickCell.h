#pragma once

#include "widgets/buttons/IMButtons.h"

#include <memory>
#include <string>

namespace ui {
class ImageView;
class Label;
}

// An optimisation row: a title, a line under it and, when done, the tick at the right. The
// rows that use it set the title's font and colours and place the line.
class JobOptimizeTickCell : public IMTableViewCell {
public:
    std::string titleText() const;
    void setTitleText(const std::string& text);
    bool complete() const { return complete_; }
    // The tick is made the first time; a repeated value changes nothing.
    void setComplete(bool complete);

    void layoutSubviews() override;

    std::shared_ptr<ui::Label> titleLabel;
    std::shared_ptr<ui::View> lineView;
    std::shared_ptr<ui::ImageView> completeImageView;  // made on first need

protected:
    explicit JobOptimizeTickCell(const std::string& reuseIdentifier);
    virtual ui::Rect lineFrame(double width, double height) const = 0;

private:
    bool complete_ = false;
};
