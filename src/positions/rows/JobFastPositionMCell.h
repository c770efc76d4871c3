#pragma once

#include "positions/rows/JobPositionRowCell.h"

#include <memory>
#include <optional>
#include <string>

class JobFastPositionDataModel;

namespace ui {
class ImageView;
}

// The row of a fast-hire position: title, summary line, interview counts, the service days
// left at the top right, the fast-hire mark and the arrow.
class JobFastPositionMCell : public JobPositionRowCell {
public:
    using JobPositionRowCell::JobPositionRowCell;
    std::string typeName() const override { return "JobFastPositionMCell"; }

    std::shared_ptr<ui::ImageView> imageVash;

    void createdChildren() override;
    // Fills the row; a null record leaves it unchanged.
    void initDataWithIndex(const std::shared_ptr<JobFastPositionDataModel>& position, int index);

    static std::optional<std::string> summaryLine(const JobFastPositionDataModel& position);
    static std::optional<std::string> countsLine(const JobFastPositionDataModel& position);
    // "已到期" below 1 day, else "服务剩余：n天"; nullopt without leftdays.
    static std::optional<std::string> daysText(const JobFastPositionDataModel& position);

protected:
    void layoutChildren() override;
};
