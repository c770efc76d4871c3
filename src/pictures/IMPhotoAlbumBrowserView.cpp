/*
 * Assembles the album grid screen and passes its taps on to a delegate. The constructor creates
 * the title bar, photo list, foot bar and loading overlay and gives each its layout settings;
 * afterwards only the count, the enabled state of the foot buttons and the overlay change. The
 * view holds no selection of its own: its owner supplies the photos and pushes the count in
 * through setMark and setShowMark.
 */
#include "pictures/IMPhotoAlbumBrowserView.h"

#include "base/screen/StringSizeAdditions.h"
#include "foundation/Bundle.h"
#include "ui/GestureRecognizer.h"
#include "ui/Screen.h"
#include "widgets/layout/LayoutElement.h"

namespace {

// Pins a view to the edges that have a value. An edge passed as nullopt stays unset, which leaves
// that dimension to the frame: the title bar gives no bottom and keeps its height of 63, the foot
// bar gives no top and keeps 60.
void place(ui::View& v, std::optional<double> left, std::optional<double> right, std::optional<double> top,
           std::optional<double> bottom) {
    LayoutElement::setLeft(v, left);
    LayoutElement::setRight(v, right);
    LayoutElement::setTop(v, top);
    LayoutElement::setBottom(v, bottom);
    LayoutElement::setIncludeInLayout(v, true);
}

}  // namespace

IMPhotoAlbumBrowserView::IMPhotoAlbumBrowserView() {
    setBackgroundColor(ui::Color::whiteColor());
    // The tap closures hold a plain pointer because they are stored in controls this view owns,
    // where an owning pointer would make a cycle. They must not run after the view is gone.
    auto self = this;

    titleView = ui::make<IMPhotoAlbumBrowserTitleView>();
    titleView->setFrame({0, 0, 0, 63});
    place(*titleView, 0, 0, 0, std::nullopt);

    // The delegate is looked up at the moment of the tap, so it can be set after construction, and
    // a tap with no delegate does nothing.
    rightButton = makeTitleBarCancel([self] {
        if (auto d = self->delegate.lock()) d->rightButtonOnTap(*self);
    });
    titleView->addSubview(rightButton);

    leftButton = ui::Button::withType(ui::ButtonType::Custom);
    leftButton->setFrame({0, 0, 50, 30});
    leftButton->setTitle(fd::Bundle::main().localizedString("Back", ""));
    leftButton->setTitleColor(albumOrange());
    leftButton->setTitleColor(albumOrange(), ui::StateHighlighted);
    leftButton->titleLabel().setFont(ui::Font::systemFont(16));
    leftButton->setImage(ui::Image::named("navigationbar_back_icon"));
    leftButton->setImage(ui::Image::named("navigationbar_back_icon_hl"), ui::StateHighlighted);
    leftButton->setContentEdgeInsets({0, 5, 0, 0});
    LayoutElement::setLeft(*leftButton, 15);
    LayoutElement::setVerticalCenter(*leftButton, 10);
    LayoutElement::setIncludeInLayout(*leftButton, true);
    leftButton->addTarget(this, [self](ui::Control&) {
        if (auto d = self->delegate.lock()) d->leftButtonOnTap(*self);
    }, ui::TouchUpInside);
    titleView->addSubview(leftButton);

    // Four columns fill the width: squares of (width - 25) / 4 with 5-point gaps and insets.
    double side = (ui::Screen::main().size().width - 25) / 4;
    // On a screen 375 wide the side is 87.5: four squares take 350, three gaps 15 and the two
    // insets 10, which adds up to 375. The width is read once, here, from the screen and not from
    // this view.
    ui::CollectionViewFlowLayout layout;
    layout.itemSize = {side, side};
    layout.minimumLineSpacing = 5;
    layout.minimumInteritemSpacing = 5;
    layout.sectionInset = {5, 5, 5, 5};
    photoList = ui::make<ui::CollectionView>(ui::Rect{}, layout);
    photoList->setBackgroundColor(ui::Color::whiteColor());
    // The 63 and 60 match the heights of the title and foot bars, so the list fills the space
    // between them. Change them together.
    place(*photoList, 0, 0, 63, 60);
    addSubview(photoList);
    addSubview(titleView);

    bottomView = ui::make<IMPhotoAlbumBrowserFootView>();
    bottomView->setFrame({0, 0, 0, 60});
    place(*bottomView, 0, 0, std::nullopt, 0);
    addSubview(bottomView);

    completeButton = ui::make<IMPhotoAlbumBrowserCompleteButton>(ui::Rect{0, 0, 100, 40});
    // This colour holds only until the first setMark, which sets both labels again.
    completeButton->setMarkTextColor(albumOrange());
    LayoutElement::setRight(*completeButton, 15);
    LayoutElement::setVerticalCenter(*completeButton, 0);
    LayoutElement::setIncludeInLayout(*completeButton, true);
    // Taps are off until setShowMark(true), so completing with nothing ticked is not offered.
    completeButton->setUserInteractionEnabled(false);
    auto completeTap = std::make_shared<ui::TapGestureRecognizer>();
    completeTap->addAction([self](ui::GestureRecognizer& g) {
        // A recognizer can report several states, and acting only on the end gives one call per
        // tap.
        if (g.state() != ui::GestureState::Ended) return;
        if (auto d = self->delegate.lock()) d->completeButtonOnTap(*self);
    });
    completeButton->addGestureRecognizer(completeTap);
    bottomView->addSubview(completeButton);

    reviewButton = ui::Button::withType(ui::ButtonType::Custom);
    reviewButton->setTitle("预览");
    reviewButton->setTitleColor(ui::Color::rgba(0, 0, 0, 0.7));
    reviewButton->setTitleColor(ui::Color::rgba(0.5, 0.5, 0.5, 0.7), ui::StateDisabled);
    reviewButton->setFrame({0, 0, StringSizeAdditions::imSizeWithFont("预览", reviewButton->titleLabel().font()).width, 63});
    reviewButton->setEnabled(false);
    LayoutElement::setLeft(*reviewButton, 15);
    LayoutElement::setVerticalCenter(*reviewButton, 0);
    LayoutElement::setIncludeInLayout(*reviewButton, true);
    reviewButton->addTarget(this, [self](ui::Control&) {
        // The enabled state and the count are set by separate calls, so the count is checked here
        // as well.
        if (self->mark() == 0) return;
        if (auto d = self->delegate.lock()) d->reviewButtonOnTap(*self);
    }, ui::TouchUpInside);
    bottomView->addSubview(reviewButton);

    loadingView = ui::make<Group>();
    loadingView->setBackgroundColor(ui::Color::rgba(0, 0, 0, 0.7));
    loadingView->setHidden(true);
    // All four edges are pinned at 0, so the overlay covers both bars as well as the photos.
    place(*loadingView, 0, 0, 0, 0);
    activityIndicatorView = ui::make<ui::ActivityIndicatorView>(ui::ActivityIndicatorStyle::White);
    activityIndicatorView->setFrame({0, 0, 30, 30});
    LayoutElement::setHorizontalCenter(*activityIndicatorView, 0);
    LayoutElement::setVerticalCenter(*activityIndicatorView, 0);
    LayoutElement::setIncludeInLayout(*activityIndicatorView, true);
    loadingView->addSubview(activityIndicatorView);
    addSubview(loadingView);
}

void IMPhotoAlbumBrowserView::showLoading(bool show) {
    loadingView->setHidden(!show);
    // Raises the overlay above any subview added after the constructor ran.
    bringSubviewToFront(loadingView.get());
    if (show) activityIndicatorView->startAnimating();
    else activityIndicatorView->stopAnimating();
}

// Switches the count's visibility, the complete tap and the preview button together. It does not
// change the count itself, so a caller whose selection changed must also call setMark.
void IMPhotoAlbumBrowserView::setShowMark(bool show) {
    completeButton->setUserInteractionEnabled(show);
    completeButton->setShowMark(show);
    reviewButton->setEnabled(show);
}
