#pragma once

#include "positions/rows/JobPositionRowCell.h"

#include <memory>
#include <string>

class JobPositionBusinessAccessStateView;
class JobPositionDataModel;

namespace ui {
class ImageView;
}

// The row of an ordinary position: title, summary line, counts, the state or refresh time at
// the top right, the marks at the bottom right and the arrow for positions on show.
class JobPositionManagementCell : public JobPositionRowCell {
public:
    using JobPositionRowCell::JobPositionRowCell;
    std::string typeName() const override { return "JobPositionManagementCell"; }

    std::shared_ptr<JobPositionBusinessAccessStateView> businessStateView;

    void createdChildren() override;
    // Fills the row; a null record changes nothing.
    void initDataWithIndex(const std::shared_ptr<JobPositionDataModel>& position, int index);

    // The summary line: place, type, experience and salary ("元" after a salary other than
    // "面议"), each when usable, joined by "/"; nullopt when none is.
    static std::optional<std::string> summaryLine(const JobPositionDataModel& position);

protected:
    void layoutChildren() override;
};
