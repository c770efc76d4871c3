#pragma once

#include "storage/models/JobResumeModel.h"
#include "ui/Button.h"
#include "ui/ImageView.h"
#include "ui/Label.h"
#include "ui/TableViewCell.h"

#include <memory>
#include <string>

// One job seeker already greeted in the picture chat: photo, name and sex, place, age and
// education, position and salary, the greeting's date and a fixed "职位推荐" tag. Laid out
// once a record is set.
class JobAlreadyChatCell : public ui::TableViewCell {
public:
    static constexpr double kHeight = 75;

    explicit JobAlreadyChatCell(const std::string& reuseIdentifier);
    std::string typeName() const override { return "JobAlreadyChatCell"; }

    void setModel(std::shared_ptr<JobResumeModel> resume);
    void layoutSubviews() override;

    // The texts of a row; `age` −1 is cleared on the record first.
    static std::string topText(const JobResumeModel& resume);
    static std::string middleText(JobResumeModel& resume);
    static std::string bottomText(const JobResumeModel& resume);
    static std::string timeText(const JobResumeModel& resume);

    std::shared_ptr<JobResumeModel> model;
    std::shared_ptr<ui::ImageView> headView;
    std::shared_ptr<ui::Label> topLabel, midLabel, bottomLabel, timeLabel;
    std::shared_ptr<ui::Button> tagButton;
    std::shared_ptr<ui::View> lineView;

private:
    std::string loadedPhoto_;
};
