#pragma once

#include "ui/Label.h"
#include "ui/TableViewCell.h"

#include <memory>
#include <string>

class JobInterviewProblemModel;

// A row of the interview question list: the question's text, a blank when it has none.
class JobInterviewProblemTableViewCell : public ui::TableViewCell {
public:
    static constexpr double kRowHeight = 44;

    explicit JobInterviewProblemTableViewCell(const std::string& reuseIdentifier);
    std::string typeName() const override { return "JobInterviewProblemTableViewCell"; }

    void initDataWithModel(const std::shared_ptr<JobInterviewProblemModel>& model);
    void layoutSubviews() override;

    std::shared_ptr<ui::Label> questionLabel;
    std::shared_ptr<ui::View> lineView;
};
