#pragma once

#include "ui/TableViewCell.h"

#include <memory>
#include <string>

namespace ui {
class ImageView;
class Label;
}
class JobResumeModel;

// One interview candidate: avatar with the state badge, name and age chip, the update time at
// the top right, and three lines (position, experience, interview time or home town). A failed
// invitation (state 3) is greyed by a white mask.
class JobCandidateTableViewCell : public ui::TableViewCell {
public:
    explicit JobCandidateTableViewCell(const std::string& reuseIdentifier);
    std::string typeName() const override { return "JobCandidateTableViewCell"; }

    void initDataWithModel(const std::shared_ptr<JobResumeModel>& model);
    // Colours, badge and mask for the record's state.
    void refreshView(const std::shared_ptr<JobResumeModel>& model);
    static double getHeightWithModel(const std::shared_ptr<JobResumeModel>& model);
    // The three lines' texts of a record.
    static std::string positionLine(const JobResumeModel& model);
    static std::string experienceLine(const JobResumeModel& model);
    static std::string thirdLine(const JobResumeModel& model);
    // The row's time text of an `update` value, against the device's now.
    static std::string getTimeString(const std::string& update);

    std::shared_ptr<ui::ImageView> avatar;
    std::shared_ptr<ui::Label> badgeLabel, nameLabel, ageLabel, timeLabel, positionLabel, expLabel, thirdLabel;
    std::shared_ptr<ui::View> lineView, maskView;
    double cellHeigh = 0;
};
