#pragma once

#include "positions/optimize/views/JobBaseTableView.h"

#include <memory>

class JobOptimizeCustomizedItemView;
class VBox;
namespace ui { class Label; }

// The customised optimisation's table: under the banner yesterday's two figures and the strip
// "根据您的需求，可以定制优化以下项目".
class JobOptimizeCustomizedView : public JobBaseTableView {
public:
    static constexpr double kCountBoxHeight = 60;

    static std::shared_ptr<JobOptimizeCustomizedView> initWithFrame(const ui::Rect& frame);
    using JobBaseTableView::JobBaseTableView;
    std::string typeName() const override { return "JobOptimizeCustomizedView"; }

    // Rewrite the first (views) and the second (resumes received) figure.
    void setViewCount(int count);
    void setRecordCount(int count);

    void layoutSubviews() override;

    std::shared_ptr<VBox> countBox;
    std::shared_ptr<ui::Label> viewCountLabel, recordCountLabel;
    std::shared_ptr<JobOptimizeCustomizedItemView> itemView;

protected:
    void build() override;

private:
    double headerHeight_ = 0;
};
