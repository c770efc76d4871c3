/*
 * Declares a Group subclass to be created through initWithFrame(), since the inherited
 * constructors leave the label and both lines null until the private build() has run.
 */
#pragma once

#include "widgets/layout/Group.h"

#include <memory>

namespace ui { class Label; }

// The strip over the customised list: "根据您的需求，可以定制优化以下项目" between two grey lines.
class JobOptimizeCustomizedItemView : public Group {
public:
    static constexpr double kHeight = 36;

    static std::shared_ptr<JobOptimizeCustomizedItemView> initWithFrame(const ui::Rect& frame);
    using Group::Group;
    std::string typeName() const override { return "JobOptimizeCustomizedItemView"; }

    void layoutSubviews() override;

    std::shared_ptr<ui::Label> titleLabel;
    std::shared_ptr<ui::View> topLine, bottomLine;

private:
    void build();
};
