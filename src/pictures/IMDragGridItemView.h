#pragma once

#include "pictures/IMDragGridItem.h"
#include "ui/View.h"

#include <memory>

class IMDragGridItemView;

class IMDragGridItemViewDelegate {
public:
    virtual ~IMDragGridItemViewDelegate() = default;
    virtual bool isDrag() const = 0;
    virtual void touchesBeganAndNewCenterPoint(IMDragGridItemView&, ui::Point) {}
    virtual void touchesMovedAndNewCenterPoint(IMDragGridItemView&, ui::Point) {}
    virtual void touchesEndedAndNewCenterPoint(IMDragGridItemView&, ui::Point) {}
    virtual void touchesCancelledAndNewCenterPoint(IMDragGridItemView&, ui::Point) {}
    virtual void gridItemViewOnTap(IMDragGridItemView&) {}
};

// A cell of the drag grid: a tap and a pan recognizer whose events go to the grid.
class IMDragGridItemView : public ui::View {
public:
    explicit IMDragGridItemView(const ui::Rect& frame);
    std::string typeName() const override { return "IMDragGridItemView"; }

    bool isDrag = false;
    bool isSwop = true;
    IMDragGridItemViewDelegate* delegate = nullptr;  // the grid, which owns this view

    std::shared_ptr<IMDragGridItem> itemData() const { return itemData_; }
    virtual void setItemData(std::shared_ptr<IMDragGridItem> item) { itemData_ = std::move(item); }

protected:
    std::shared_ptr<IMDragGridItem> itemData_;
};
