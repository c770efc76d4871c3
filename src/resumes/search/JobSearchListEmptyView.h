#pragma once

#include "ui/View.h"

namespace ui {
class Label;
}

// What the result list shows when a search finds nothing.
class JobSearchListEmptyView : public ui::View {
public:
    using ui::View::View;
    static constexpr const char* kText = "没有满足条件的简历,更换搜索条件试下吧!";

    static std::shared_ptr<JobSearchListEmptyView> initWithFrame(const ui::Rect& frame);
    std::string typeName() const override { return "JobSearchListEmptyView"; }

    std::shared_ptr<ui::Label> textLabel;
};
