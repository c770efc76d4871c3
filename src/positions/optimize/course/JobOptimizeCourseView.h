#pragma once

#include "positions/optimize/views/JobBaseTableView.h"

#include <memory>

namespace ui { class Label; }

// A course list on the optimisation base table: under the banner the remark "优化项目：", and an
// empty footer.
class JobOptimizeCourseView : public JobBaseTableView {
public:
    static std::shared_ptr<JobOptimizeCourseView> initWithFrame(const ui::Rect& frame);
    using JobBaseTableView::JobBaseTableView;
    std::string typeName() const override { return "JobOptimizeCourseView"; }

    void layoutSubviews() override;

    std::shared_ptr<ui::Label> remarkLabel;

protected:
    void build() override;

private:
    double headerHeight_ = 0;
};
