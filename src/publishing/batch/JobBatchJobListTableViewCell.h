#pragma once

#include "ui/Button.h"
#include "ui/IndexPath.h"
#include "ui/Label.h"
#include "widgets/buttons/IMButtons.h"

#include <functional>
#include <memory>
#include <string>

class JobBatchModel;

// A row of the batch job list: an even row is a vacancy's job row (check box, title, salary),
// an odd row its summary row. The record's `isCheck` says which is being drawn.
class JobBatchJobListTableViewCell : public IMTableViewCell {
public:
    static constexpr double kRowHeight = 43;
    static constexpr double kCheckWidth = 52;

    explicit JobBatchJobListTableViewCell(const std::string& reuseIdentifier);
    std::string typeName() const override { return "JobBatchJobListTableViewCell"; }

    // Builds or rebuilds the row's content for the record.
    void initDataWithIndexPathData(ui::IndexPath indexPath, const std::shared_ptr<JobBatchModel>& data);
    // The check box's own action: toggles it and recolours the salary.
    void selectedChanged();

    // The job row's check box (null on a summary row); its tag is the vacancy's position.
    std::shared_ptr<ui::Button> checkBtn;
    std::shared_ptr<ui::Label> titleLabel, salaryLabel;
    std::shared_ptr<ui::View> lineView;
    // Runs after selectedChanged with the check box (the list's checkButtonClickHandler).
    std::function<void(ui::Button&)> onCheck;

    void layoutSubviews() override;

private:
    bool jobRow_ = true;
};
