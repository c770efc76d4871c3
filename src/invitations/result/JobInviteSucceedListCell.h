#pragma once

#include "resumes/JobBaseResumeCell.h"
#include "storage/models/JobResumeModel.h"

#include <memory>
#include <string>

// A recommended job seeker on the invitation success list: a check box at the left, the name
// with the wanted position and date beside it, the details under it.
class JobInviteSucceedListCell : public JobBaseResumeCell {
public:
    static constexpr double kCheckSize = 52;

    using JobBaseResumeCell::JobBaseResumeCell;
    std::string typeName() const override { return "JobInviteSucceedListCell"; }

    void createdChildren() override;
    void initData(const JobResumeModel& model);
    // The record the row shows: details joined by "/", then the latest position.
    static std::shared_ptr<JobResumeCellModel> cellModelFor(const JobResumeModel& model);
    // The position followed by "（date）"; empty without either.
    static std::string subtitleFor(const JobResumeModel& model);

    std::shared_ptr<ui::Button> checkBox;
    std::shared_ptr<ui::Label> subTitleLabel;

protected:
    void layoutChildren() override;

private:
    bool fullLine_ = false;
};
