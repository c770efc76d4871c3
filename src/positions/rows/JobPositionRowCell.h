#pragma once

#include "resumes/JobBaseResumeCell.h"

#include <memory>
#include <string>

namespace ui {
class ImageView;
}

// The head both position rows share: the text at the top right, the arrow and the line along
// the top, over the resume row's title and lines.
class JobPositionRowCell : public JobBaseResumeCell {
public:
    using JobBaseResumeCell::JobBaseResumeCell;

    std::shared_ptr<ui::Label> otherLabel;
    std::shared_ptr<ui::ImageView> rightImageView;
    std::shared_ptr<ui::View> topLineView;

    void createdChildren() override;
    void makeConstraints() override;

protected:
    void layoutChildren() override;
    // The content width, the screen's before the row is laid out.
    double rowWidth();
};
