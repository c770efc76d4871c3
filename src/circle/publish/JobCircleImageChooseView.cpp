/*
 * Adapts the general picture chooser to the post screen: its own prompt, grey 72 by 72 items and
 * no dragging. The base class calls the two creating methods; the owner calls disableDragging
 * itself.
 */
#include "circle/publish/JobCircleImageChooseView.h"

#include "base/screen/ColorAdditions.h"
#include "base/screen/FontAdditions.h"
#include "ui/Layer.h"

JobCircleImageChooseControlView::JobCircleImageChooseControlView() {
    promptLabel->setText(kPrompt);
    promptLabel->setTextColor(ColorAdditions::imDarkGrayColor());
    promptLabel->setFont(FontAdditions::im28pxFont());
}

std::shared_ptr<IMImageChooseControlView> JobCircleImageChooseView::imImageChooseViewCreateControlView() {
    return ui::make<JobCircleImageChooseControlView>();
}

std::shared_ptr<IMDragGridItemView> JobCircleImageChooseView::createItemViewWithItem(
    const std::shared_ptr<IMDragGridItem>& item) {
    (void)item;
    auto view = ui::make<JobCircleImageDragGridItemView>(ui::Rect{0, 0, 72, 72});
    // The chooser itself is the item's load delegate, so the item has to be created while the
    // chooser is owned by a shared pointer.
    view->loadDelegate = std::dynamic_pointer_cast<IMImageDragGridItemViewLoadDelegate>(sharedSelf());
    view->setBackgroundColor(ui::Color::gray());
    // Set on the item; disableDragging switches off the grid as a whole.
    view->isDrag = false;
    return view;
}

void JobCircleImageChooseView::disableDragging() { imageListView()->dragEnabled = false; }
