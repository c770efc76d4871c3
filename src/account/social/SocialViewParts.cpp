/*
 * Gives a view its title bar with two ways back, and moves it aside by animation.
 */
#include "account/social/SocialViewParts.h"

#include "account/screens/OwnTitleBar.h"
#include "ui/GestureRecognizer.h"

namespace socialviews {

void addBar(ui::View& view, const std::string& title, std::function<void()> back) {
    auto bar = OwnTitleBar::make(view.bounds().width(), title, back, {0, 1, 0, 0});
    view.addSubview(bar.bar);
    // `back` must not be empty: the swipe calls it without a test.
    auto swipe = std::make_shared<ui::SwipeGestureRecognizer>([back](ui::GestureRecognizer&) { back(); });
    swipe->direction = ui::SwipeRight;
    view.addGestureRecognizer(swipe);
}

void slideOut(ui::View& view) {
    auto self = view.sharedSelf();
    auto frame = view.frame();
    // A 320-wide view ends at x = 320; the block's `self` keeps it alive meanwhile.
    frame.origin.x = frame.width();
    ui::View::animate(0.3, [self, frame] { self->setFrame(frame); });
}

}  // namespace socialviews
