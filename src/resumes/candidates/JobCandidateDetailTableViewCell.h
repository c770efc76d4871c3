#pragma once

#include "ui/TableViewCell.h"

#include <memory>
#include <string>

namespace ui {
class Label;
}
class JobCandidateDetailItem;

// A 44-point row: the title on the left half, the value right-aligned on the right half.
class JobCandidateDetailTableViewCell : public ui::TableViewCell {
public:
    static constexpr double kRowHeight = 44;
    explicit JobCandidateDetailTableViewCell(const std::string& reuseIdentifier);
    std::string typeName() const override { return "JobCandidateDetailTableViewCell"; }

    void initDataWithModel(const std::shared_ptr<JobCandidateDetailItem>& model);

    std::shared_ptr<ui::Label> titleLabel, detailLabel;
    std::shared_ptr<ui::View> lineView;
};
