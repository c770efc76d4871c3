/*
 * Lays out the filter editor as one scrolling page: a screen-wide square picture, a horizontal
 * strip of previews and the save button. setFilterList builds everything, so photo has to be set
 * before it is called. Taps on a preview or on the button go to the delegate; the view itself
 * applies no filter.
 */
#include "pictures/IMImageEditWithFilterView.h"

#include "base/screen/ButtonAdditions.h"
#include "ui/GestureRecognizer.h"
#include "ui/Layer.h"
#include "ui/Screen.h"

IMImageEditWithFilterView::IMImageEditWithFilterView(const ui::Rect& frame) : ui::ScrollView(frame) {}

void IMImageEditWithFilterView::setFilterList(const std::optional<std::vector<std::shared_ptr<ui::Image>>>& list) {
    if (list) filterList_ = *list;
    ui::Size screen = ui::Screen::main().size();
    // A repeated call drops the views of the previous one, so they do not pile up.
    for (auto& v : std::vector<std::shared_ptr<ui::View>>{myPhotoView, filterView, saveButton})
        if (v) v->removeFromSuperview();

    myPhotoView = ui::make<IMMyselfDynamicImageView>(ui::Rect{0, 0, screen.width, screen.width});
    myPhotoView->setPhoto(photo);
    addSubview(myPhotoView);

    // One 80-point preview per filter, 10 points apart and from the ends.
    filterView = ui::make<ui::ScrollView>(ui::Rect{0, screen.width + 20, screen.width, 80});
    filterView->setBackgroundColor(ui::Color::whiteColor());
    filterView->showsHorizontalScrollIndicator = false;
    previewViews.clear();
    // The tap closures are owned by views that this view owns; a strong pointer in them would form
    // a cycle and keep the page alive.
    std::weak_ptr<IMImageEditWithFilterView> weak = std::static_pointer_cast<IMImageEditWithFilterView>(sharedSelf());
    for (size_t i = 0; i < filterList_.size(); ++i) {
        auto cell = ui::make<IMMyselfDynamicImageView>(ui::Rect{10 + i * 90.0, 0, 80, 80});
        cell->layer().setCornerRadius(10);
        cell->setClipsToBounds(true);
        auto preview = std::make_shared<MyPhoto>();
        preview->photo = filterList_[i];
        cell->setPhoto(preview);
        cell->setAccessibilityLabel("filter " + std::to_string(i));
        auto tap = std::make_shared<ui::TapGestureRecognizer>();
        tap->addAction([weak, i](ui::GestureRecognizer& g) {
            auto self = weak.lock();
            if (!self || g.state() != ui::GestureState::Ended) return;
            if (auto d = self->imImageEditWithFilterViewDelegate.lock()) d->imImageEditWithFilterViewDelegateSelectItemAtIndexPath(i);
        });
        cell->addGestureRecognizer(tap);
        filterView->addSubview(cell);
        previewViews.push_back(cell);
    }
    // Seven filters give 20 + 630 - 10 = 640: the last preview ends at 10 + 540 + 80 = 630, plus
    // the 10-point margin. An empty list gives 20.
    filterView->setContentSize({20 + filterList_.size() * 90.0 - (filterList_.empty() ? 0 : 10), 80});
    addSubview(filterView);

    saveButton = ButtonAdditions::imButtonWithRedColor();
    saveButton->setTitle("完成");
    double buttonTop = filterView->frame().maxY() + 20;
    saveButton->setFrame({(bounds().size.width - 290) / 2, buttonTop, 290, 40});
    saveButton->addTarget(this, [weak](ui::Control&) {
        auto self = weak.lock();
        if (!self) return;
        if (auto d = self->imImageEditWithFilterViewDelegate.lock()) d->imImageEditWithFilterViewDelegateSaveBtnOnClick();
    }, ui::TouchUpInside);
    addSubview(saveButton);

    // On a 320 by 480 screen the strip ends at 420 and the button at 480, so bottom is 544 and the
    // page scrolls with a height of 564. On 375 by 667 bottom is 599 and the content size is left
    // alone.
    double bottom = saveButton->frame().maxY() + 64;
    if (bottom > screen.height) setContentSize({screen.width, bottom + 20});
    setBackgroundColor(ui::Color::whiteColor());
    setScrollEnabled(true);
}
