#pragma once

#include "publishing/fasthire/JobInterviewProblemModel.h"
#include "ui/Button.h"
#include "ui/Label.h"
#include "ui/TableViewCell.h"

#include <memory>
#include <string>

// The row of one interview question: its wording 15 points in, a line under it. The list gives
// it 44 points and no selection style.
class JobInterviewProblemTableViewCell : public ui::TableViewCell {
public:
    explicit JobInterviewProblemTableViewCell(std::string reuseIdentifier = "");
    std::string typeName() const override { return "JobInterviewProblemTableViewCell"; }

    // The question's wording, or a single blank when it has none.
    static std::string getTitleStrWithModel(const JobInterviewProblemModel& model);
    void initDataWithModel(const JobInterviewProblemModel& model);
    void refreshConstraints();

    std::shared_ptr<ui::Label> itemLabel;
    std::shared_ptr<ui::View> lineView;
    std::shared_ptr<ui::Button> checkButton;  // never set: the row shows no check mark

private:
    void createdChildren();
};
