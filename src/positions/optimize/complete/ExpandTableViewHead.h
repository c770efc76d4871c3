#pragma once

#include "positions/optimize/complete/JobOptimizeCompleteViewCellData.h"
#include "ui/View.h"

#include <cstdint>
#include <memory>

class ExpandTableViewHead;
namespace ui { class Label; }

class ExpandTableViewHeadDelegate {
public:
    virtual ~ExpandTableViewHeadDelegate() = default;
    virtual void headOnTouchAndSection(ExpandTableViewHead& head, int64_t section) = 0;
};

// A foldable section head: a white strip with a line on top, the title (its count in orange) and
// a chevron pointing up when open, down (with a line along the bottom) when folded.
class ExpandTableViewHead : public ui::View {
public:
    static std::shared_ptr<ExpandTableViewHead> initWithFrame(const ui::Rect& frame);
    using ui::View::View;
    std::string typeName() const override { return "ExpandTableViewHead"; }

    const std::shared_ptr<JobOptimizeCompleteViewCellData>& headData() const { return headData_; }
    void setHeadData(std::shared_ptr<JobOptimizeCompleteViewCellData> data);
    int64_t section = 0;
    std::weak_ptr<ExpandTableViewHeadDelegate> delegate;

    std::shared_ptr<ui::Label> titleLabel;

    void layoutSubviews() override;
    void drawContent(cairo_t* cr) const override;
    void addDrawnState(ui::DrawnState& state) const override;
    // What a tap on the head does.
    void tapped();

private:
    void build();
    std::shared_ptr<JobOptimizeCompleteViewCellData> headData_;
};
