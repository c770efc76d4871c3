#pragma once

#include "ui/Label.h"
#include "widgets/simplelist/JobBaseSelectCell.h"

#include <memory>
#include <string>

class JobPublishCellModel;

// The fast-hire form's row owner; all optional, the form answers none.
class JobPublishInterviewCellDelegate {
public:
    virtual ~JobPublishInterviewCellDelegate() = default;
};

// One row of the fast-hire form: the title column and the value (dark grey), or the prompt in
// light grey when there is no usable value. Cell data is a simple list row whose `userData`
// holds the `std::shared_ptr<JobPublishCellModel>`. The description (type 3) wraps to three
// lines; every row but the job title (type 0) has a disclosure arrow.
class JobPublishInterviewCell : public JobBaseSelectCell {
public:
    static constexpr const char* kIdentifier = "JobPublishInterviewCell";
    static constexpr double kRowHeight = 44;
    static constexpr double kDescriptionRowHeight = 83;

    explicit JobPublishInterviewCell(const std::string& reuseIdentifier);
    std::string typeName() const override { return "JobPublishInterviewCell"; }

    std::shared_ptr<ui::Label> infoLabel;
    std::weak_ptr<JobPublishInterviewCellDelegate> delegate;

    // The record behind the current cell data (nullptr when none).
    std::shared_ptr<JobPublishCellModel> publishModel() const;
    double cellHeight() const override;
    void layoutSubviews() override;
};
