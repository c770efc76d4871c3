#pragma once

#include "positions/optimize/customized/JobOptimizeCustomizedViewCellData.h"
#include "widgets/buttons/IMButtons.h"

#include <functional>
#include <memory>
#include <string>

namespace ui {
class Button;
class Label;
}

// A section's header row: its check box, title and explanation.
class JobOptimizeCustomizedViewHead : public IMTableViewCell {
public:
    static constexpr double kCheckSize = 22;

    explicit JobOptimizeCustomizedViewHead(const std::string& reuseIdentifier);
    std::string typeName() const override { return "JobOptimizeCustomizedViewHead"; }

    // The remark's height in the 14-point system font within (screen width - 51) x 2000, plus 45.
    static double measureHeightWithRemark(const std::string& remark);

    const std::shared_ptr<JobOptimizeCustomizedViewCellData>& sectionData() const { return sectionData_; }
    void setSectionData(std::shared_ptr<JobOptimizeCustomizedViewCellData> data);
    // A tap on the check box, with the box's toggled state.
    std::function<void(JobOptimizeCustomizedViewHead&, bool selected)> checkAction;

    void layoutSubviews() override;

    std::shared_ptr<ui::Button> checkBox;
    std::shared_ptr<ui::Label> titleLabel, remarkLabel;
    std::shared_ptr<ui::View> bottomLine, separator;

private:
    std::shared_ptr<JobOptimizeCustomizedViewCellData> sectionData_;
};

// A section's footer row: the "显示全部" button across the screen.
class JobOptimizeCustomizedViewFoot : public IMTableViewCell {
public:
    static constexpr double kHeight = 40;

    explicit JobOptimizeCustomizedViewFoot(const std::string& reuseIdentifier);
    std::string typeName() const override { return "JobOptimizeCustomizedViewFoot"; }

    const std::shared_ptr<JobOptimizeCustomizedViewCellData>& rowData() const { return rowData_; }
    void setRowData(std::shared_ptr<JobOptimizeCustomizedViewCellData> data);
    std::function<void(JobOptimizeCustomizedViewFoot&)> allAction;

    void layoutSubviews() override;

    std::shared_ptr<ui::Button> allBtn;
    std::shared_ptr<ui::View> line;

private:
    std::shared_ptr<JobOptimizeCustomizedViewCellData> rowData_;
};

// A position row: a check box that takes no touches and the position's title.
class JobOptimizeCustomizedViewCell : public IMTableViewCell {
public:
    static constexpr double kHeight = 43;
    static constexpr double kCheckSize = 21;

    explicit JobOptimizeCustomizedViewCell(const std::string& reuseIdentifier);
    std::string typeName() const override { return "JobOptimizeCustomizedViewCell"; }

    const std::shared_ptr<JobOptimizeCustomizedViewCellData>& cellData() const { return cellData_; }
    void setCellData(std::shared_ptr<JobOptimizeCustomizedViewCellData> data);

    void layoutSubviews() override;

    std::shared_ptr<ui::Button> checkBox;
    std::shared_ptr<ui::Label> titleLabel;
    std::shared_ptr<ui::View> separator;

private:
    std::shared_ptr<JobOptimizeCustomizedViewCellData> cellData_;
};
