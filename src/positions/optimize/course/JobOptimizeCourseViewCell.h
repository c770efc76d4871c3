#pragma once

#include "positions/optimize/views/JobOptimizeTickCell.h"

#include <string>

// A row of the optimisation course: the kind's text, a line along the bottom and, once its
// request came back, the tick at the right.
class JobOptimizeCourseViewCell : public JobOptimizeTickCell {
public:
    explicit JobOptimizeCourseViewCell(const std::string& reuseIdentifier);
    std::string typeName() const override { return "JobOptimizeCourseViewCell"; }

protected:
    ui::Rect lineFrame(double width, double height) const override;
};
