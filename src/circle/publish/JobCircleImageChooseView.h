#pragma once

#include "pictures/IMImageChooseControlView.h"
#include "pictures/IMImageChooseView.h"
#include "pictures/IMImageDragGridItemView.h"

#include <memory>
#include <string>

// A picture of the post's chooser: the program's picture item unchanged.
class JobCircleImageDragGridItemView : public IMImageDragGridItemView {
public:
    using IMImageDragGridItemView::IMImageDragGridItemView;
    std::string typeName() const override { return "JobCircleImageDragGridItemView"; }
};

// The chooser's prompt while no picture is chosen.
class JobCircleImageChooseControlView : public IMImageChooseControlView {
public:
    static constexpr const char* kPrompt = "点击右侧“+”图标，添加图片将更会得到更多的赞和评论噢~";
    JobCircleImageChooseControlView();
    std::string typeName() const override { return "JobCircleImageChooseControlView"; }
};

// The post's picture chooser: pictures keep the order they were added in (no dragging).
class JobCircleImageChooseView : public IMImageChooseView {
public:
    using IMImageChooseView::IMImageChooseView;
    std::string typeName() const override { return "JobCircleImageChooseView"; }

    std::shared_ptr<IMImageChooseControlView> imImageChooseViewCreateControlView() override;
    std::shared_ptr<IMDragGridItemView> createItemViewWithItem(const std::shared_ptr<IMDragGridItem>& item) override;
    // Made with make<JobCircleImageChooseView>(frame); turns the grid's dragging off.
    void disableDragging();
};
