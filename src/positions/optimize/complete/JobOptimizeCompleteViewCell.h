#pragma once

#include "positions/optimize/views/JobOptimizeTickCell.h"

#include <string>

// A row of the optimisation result: the position's title, a line under it and, when done, the
// tick at the right.
class JobOptimizeCompleteViewCell : public JobOptimizeTickCell {
public:
    explicit JobOptimizeCompleteViewCell(const std::string& reuseIdentifier);
    std::string typeName() const override { return "JobOptimizeCompleteViewCell"; }

protected:
    ui::Rect lineFrame(double width, double height) const override;
};
