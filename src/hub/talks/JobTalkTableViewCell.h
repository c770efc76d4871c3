#pragma once

#include "resumes/JobBaseResumeCell.h"

#include <memory>
#include <string>

class JobTableViewCellDataModel;

// A row of the talks list: the job seeker's name, the position they care about and the last
// message without markup, and the date at the right.
class JobTalkTableViewCell : public JobBaseResumeCell {
public:
    using JobBaseResumeCell::JobBaseResumeCell;
    std::string typeName() const override { return "JobTalkTableViewCell"; }

    std::shared_ptr<JobTableViewCellDataModel> dataModel;
    std::shared_ptr<ui::Label> otherLabel;

    void createdChildren() override;
    void makeConstraints() override;
    void setDataModel(std::shared_ptr<JobTableViewCellDataModel> model);
    // "yyyy-MM-dd" of seconds since 1970, "MM-dd" in the current year; empty stays empty.
    static std::string getTimeString(const std::string& seconds);
    // Line breaks for "<br />", "<br/>" and "<br>", every other tag removed.
    static std::string cleanedMessage(const std::string& html);

protected:
    void layoutChildren() override;
};
