#pragma once

#include "positions/optimize/views/JobBaseTableView.h"

#include <memory>

class VBox;
namespace ui { class Label; }

// The result screen's table: the banner, under it the remark "已经成功帮您优化以下项目：" (36 high,
// its room kept when hidden), and the footer "升级为VIP用户获得更多优化特权！".
class JobOptimizeCompleteView : public JobBaseTableView {
public:
    static constexpr double kRemarkHeight = 36;

    static std::shared_ptr<JobOptimizeCompleteView> initWithFrame(const ui::Rect& frame);
    using JobBaseTableView::JobBaseTableView;
    std::string typeName() const override { return "JobOptimizeCompleteView"; }

    bool showRemarkLabelBox() const;
    void setShowRemarkLabelBox(bool show);

    void layoutSubviews() override;

    std::shared_ptr<VBox> remarkLabelBox;
    std::shared_ptr<ui::Label> remarkLabel;
    std::shared_ptr<ui::View> tableFootContentView;
    std::shared_ptr<ui::Label> footRemarkLabel;

protected:
    void build() override;

private:
    double headerHeight_ = 0;
};
