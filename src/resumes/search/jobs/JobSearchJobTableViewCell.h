#pragma once

#include "widgets/buttons/IMButtons.h"

#include <memory>

class JobSearchJobModel;
namespace ui {
class ImageView;
class Label;
class View;
}  // namespace ui

// A row of the job choice panel, 40 points high: a radio mark at a tenth of the screen width
// (none on the publishing row), the job's name centred, and a thin line at the bottom.
class JobSearchJobTableViewCell : public IMTableViewCell {
public:
    static constexpr const char* kReuseIdentifier = "JobSearchJobTableViewCell";
    static constexpr double kHeight = 40;

    static std::shared_ptr<JobSearchJobTableViewCell> initWithStyleReuseIdentifier(ui::TableViewCellStyle style,
                                                                                    const std::string& identifier);
    JobSearchJobTableViewCell(ui::TableViewCellStyle style, const std::string& identifier);
    std::string typeName() const override { return "JobSearchJobTableViewCell"; }

    void initData(std::shared_ptr<JobSearchJobModel> model);

    std::shared_ptr<JobSearchJobModel> model;
    std::shared_ptr<ui::ImageView> radioView;
    std::shared_ptr<ui::Label> nameLabel;
    std::shared_ptr<ui::View> lineView;

    void layoutSubviews() override;
};
