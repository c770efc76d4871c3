#pragma once

#include "pictures/IMDragGridView.h"
#include "ui/Button.h"

#include <memory>

class IMImageDragGridView;

class IMImageDragGridViewDelegate {
public:
    virtual ~IMImageDragGridViewDelegate() = default;
    virtual void addButtonOnTap(IMImageDragGridView&) {}
    virtual void layoutCompleteMeasuringSize(ui::Size) {}
    virtual void deleteButtonOnTap(ui::View*) {}
};

// The picture grid: an add button in the next free cell and the height it needs reported
// after every layout.
class IMImageDragGridView : public IMDragGridView {
public:
    explicit IMImageDragGridView(const ui::Rect& frame = {});
    std::string typeName() const override { return "IMImageDragGridView"; }

    std::weak_ptr<IMImageDragGridViewDelegate> imageGridViewDelegate;
    std::shared_ptr<ui::Button> addButton() const { return addButton_; }
    bool showAddButton() const { return !addButton_->isHidden(); }
    void setShowAddButton(bool show) { addButton_->setHidden(!show); }
    // The height the grid needs for `items` item views.
    double measuredHeight(size_t items) const;

    std::shared_ptr<IMDragGridItemView> createItemViewWithItem(const std::shared_ptr<IMDragGridItem>& item) override;
    void layoutLastViewWith(double x, double y, double width, double height) override;
    void deleteButtonOnTap(ui::View* sender);

private:
    std::shared_ptr<ui::Button> addButton_;
};
