/*
 * Declares a grid of item views whose order the user can change by dragging, and the delegate that
 * supplies views and hears of changes. The grid owns its item views and is their raw delegate,
 * while its own delegate is held weakly. Layout settings are plain fields that do not trigger a
 * layout when written, so set them before adding items or call setNeedsLayout afterwards.
 */
#pragma once

#include "foundation/Timer.h"
#include "pictures/IMDragGridItemView.h"
#include "ui/View.h"

#include <memory>
#include <vector>

class IMDragGridView;

class IMDragGridViewDelegate {
public:
    virtual ~IMDragGridViewDelegate() = default;
    // nullptr: the grid makes its own view.
    virtual std::shared_ptr<IMDragGridItemView> createItemViewWithItem(const std::shared_ptr<IMDragGridItem>&) {
        return nullptr;
    }
    // Called at the end of every layoutItems, including those made during a drag.
    virtual void layoutItemViewsComplete(IMDragGridView&) {}
    // Called when the order has already changed but before the views move; itemViews() gives the
    // new order.
    virtual void dragGridViewItemIndexChange(IMDragGridView&) {}
    virtual void gridItemViewOnTap(IMDragGridItemView&) {}
};

// Item views in fixed columns, reordered by dragging: a finger that rests 0.03 s over
// another item's centre (within half the smaller cell side) takes that item's place. Every
// relayout glides over 0.2 s.
class IMDragGridView : public ui::View, public IMDragGridItemViewDelegate {
public:
    static constexpr double kSwapDelay = 0.03;
    static constexpr double kLayoutDuration = 0.2;

    explicit IMDragGridView(const ui::Rect& frame = {});
    ~IMDragGridView() override;
    std::string typeName() const override { return "IMDragGridView"; }

    std::weak_ptr<IMDragGridViewDelegate> delegate;
    int column = 4;
    double columnWidth = 70, rowHeight = 70, hGap = 8, vGap = 8, paddingTop = 10, paddingBottom = 10;
    // Each item view's own isDrag must be set as well.
    bool dragEnabled = false;  // the grid's isDrag
    // 0 means unlimited. It is checked when an item is added, so lowering it removes nothing.
    size_t maxPhotoCount = 0;

    void setItems(const std::vector<std::shared_ptr<IMDragGridItem>>& items);
    // In display order, row by row from the left.
    const std::vector<std::shared_ptr<IMDragGridItemView>>& itemViews() const { return gridViews_; }
    void addItem(const std::shared_ptr<IMDragGridItem>& item);
    void removeItem(const std::shared_ptr<IMDragGridItem>& item);
    void removeAllItems();
    // The fallback for items the delegate makes no view for; subclasses can override it.
    virtual std::shared_ptr<IMDragGridItemView> createItemViewWithItem(const std::shared_ptr<IMDragGridItem>& item);
    // Leaves keep at its present position while reserving its cell; null places every view.
    void layoutItems(const IMDragGridItemView* keep);
    void animationsLayoutItems(const IMDragGridItemView* keep);
    // Hook for a subclass: receives the origin of the cell after the last item and the cell size.
    virtual void layoutLastViewWith(double x, double y, double width, double height) {}
    void layoutSubviews() override;

    bool isDrag() const override { return dragEnabled; }
    void touchesBeganAndNewCenterPoint(IMDragGridItemView& view, ui::Point p) override;
    void touchesMovedAndNewCenterPoint(IMDragGridItemView& view, ui::Point p) override;
    void touchesEndedAndNewCenterPoint(IMDragGridItemView& view, ui::Point p) override;
    void touchesCancelledAndNewCenterPoint(IMDragGridItemView& view, ui::Point p) override;
    void gridItemViewOnTap(IMDragGridItemView& view) override;

private:
    void swapCheck(const std::weak_ptr<IMDragGridItemView>& dragged);
    std::vector<std::shared_ptr<IMDragGridItemView>> gridViews_;
    std::shared_ptr<fd::Timer> hitTestTimer_;
    // Last drag's starting point, in the dragged view's own coordinates.
    ui::Point beganPoint_;
};
