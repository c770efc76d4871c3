#pragma once

#include "widgets/buttons/IMButtons.h"

#include <memory>

namespace ui {
class Label;
class View;
}  // namespace ui
class JobQuickPublishModel;

// One row of the quick publishing form: the caption, the value (up to three lines for the
// description) and a separator line.
class JobQuickPublishTableViewCell : public IMTableViewCell {
public:
    static constexpr const char* kIdentifier = "JobQuickPublishTableViewCell";
    static constexpr double kRowHeight = 43;
    static constexpr double kSummaryRowHeight = 83;

    JobQuickPublishTableViewCell();
    std::string typeName() const override { return "JobQuickPublishTableViewCell"; }

    static double rowHeightFor(const JobQuickPublishModel* row);

    void initData(const std::shared_ptr<JobQuickPublishModel>& row);
    void layoutSubviews() override;

    std::shared_ptr<ui::Label> titleLabel, infoLabel;
    std::shared_ptr<ui::View> lineView;
    std::shared_ptr<JobQuickPublishModel> row;

private:
    double measureWidth_ = 0, measureHeight_ = 0;
};
