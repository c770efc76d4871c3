/*
 * Dims what lies behind it and turns a tap into a cancelSearch call on the parent screen, which it
 * holds weakly.
 */
#include "resumes/search/JobSearchCustomBlackView.h"

#include "ui/GestureRecognizer.h"

std::shared_ptr<JobSearchCustomBlackView> JobSearchCustomBlackView::initWithFrame(const ui::Rect& frame) {
    auto view = ui::make<JobSearchCustomBlackView>(frame);
    // Needs shared_from_this(), so it runs after the view is made and not in a constructor.
    view->setUpBlack();
    return view;
}

void JobSearchCustomBlackView::setUpBlack() {
    setBackgroundColor(ui::Color::black());
    setAlpha(0.5);
    // The view owns its recogniser; a strong pointer in the callback would keep both alive for
    // good.
    std::weak_ptr<JobSearchCustomBlackView> weak =
        std::static_pointer_cast<JobSearchCustomBlackView>(shared_from_this());
    addGestureRecognizer(std::make_shared<ui::TapGestureRecognizer>([weak](ui::GestureRecognizer&) {
        if (auto self = weak.lock()) self->tapped();
    }));
}

void JobSearchCustomBlackView::tapped() {
    if (auto parent = parentViewCtr.lock()) parent->cancelSearch();
}
