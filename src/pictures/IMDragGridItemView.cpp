/*
 * Attaches a tap and a pan recognizer to a grid cell and forwards their states to the grid through
 * a raw delegate pointer, which the grid clears when it drops the cell.
 */
#include "pictures/IMDragGridItemView.h"

#include "ui/GestureRecognizer.h"

IMDragGridItemView::IMDragGridItemView(const ui::Rect& frame) : ui::View(frame) {
    auto tap = std::make_shared<ui::TapGestureRecognizer>();
    tap->addAction([this](ui::GestureRecognizer& g) {
        if (g.state() == ui::GestureState::Ended && delegate) delegate->gridItemViewOnTap(*this);
    });
    addGestureRecognizer(tap);
    auto pan = std::make_shared<ui::PanGestureRecognizer>();
    pan->addAction([this](ui::GestureRecognizer& g) {
        // Dragging needs both the grid's switch and this cell's own isDrag; taps need neither.
        if (!delegate || !delegate->isDrag() || !isDrag) return;
        // Measured in this view's own coordinates, which travel with it during a drag.
        ui::Point p = g.locationInView(this);
        switch (g.state()) {
        case ui::GestureState::Began: delegate->touchesBeganAndNewCenterPoint(*this, p); break;
        case ui::GestureState::Changed: delegate->touchesMovedAndNewCenterPoint(*this, p); break;
        case ui::GestureState::Ended: delegate->touchesEndedAndNewCenterPoint(*this, p); break;
        case ui::GestureState::Cancelled: delegate->touchesCancelledAndNewCenterPoint(*this, p); break;
        default: break;
        }
    });
    addGestureRecognizer(pan);
}
