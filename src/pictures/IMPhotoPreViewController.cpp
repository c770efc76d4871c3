/*
 * Adds ticking to the full-screen photo pager: a top bar with a back button and tick box, and a
 * bottom bar with the complete button and its count. The base class drives the paging and calls
 * showPhotoViewAtIndex, which finds the album item behind a photo and sets the tick box from it. A
 * touch on the box changes that item and the shared list of ticks together, then the count is
 * refreshed. Limit, completion and back are reported to a weakly held delegate, which decides what
 * follows.
 */
#include "pictures/IMPhotoPreViewController.h"

#include "base/screen/ColorAdditions.h"
#include "foundation/Bundle.h"
#include "ui/GestureRecognizer.h"
#include "ui/NavigationController.h"
#include "widgets/layout/LayoutElement.h"

#include <algorithm>

// Made on first use, because setSelectedAssetsArray refreshes the count and may run before
// viewDidLoad; later calls return the same button, which viewDidLoad then places in the bottom
// bar.
std::shared_ptr<IMPhotoAlbumBrowserCompleteButton> IMPhotoPreViewController::completeButton() {
    if (!completeButton_) completeButton_ = ui::make<IMPhotoAlbumBrowserCompleteButton>(ui::Rect{0, 0, 100, 40});
    return completeButton_;
}

// Takes a share of the caller's vector, so ticks made here appear in the caller's list at once.
// Null is replaced by a new empty list, which lets the other methods dereference selected_
// unchecked.
void IMPhotoPreViewController::setSelectedAssetsArray(std::shared_ptr<AlbumSelection> selected) {
    selected_ = selected ? std::move(selected) : std::make_shared<AlbumSelection>();
    refreshCompleteButton();
}

void IMPhotoPreViewController::refreshCompleteButton() {
    auto button = completeButton();
    button->setShowMark(!selected_->empty());
    // An equal count is left alone, so a refresh that changes nothing doesn't set the mark again;
    // the size is cast to long to match the type of the mark.
    if (button->mark() != static_cast<long>(selected_->size())) button->setMark(static_cast<long>(selected_->size()));
}

void IMPhotoPreViewController::viewDidLoad() {
    // Must be set before the base viewDidLoad, which reads these flags to decide whether to build
    // the toolbar and the edit, delete and back buttons.
    hideEditBtn = hideDelBtn = hideBackBtn = true;
    // The handlers below are stored in controls this controller owns; a strong capture would form
    // a cycle and keep both alive.
    std::weak_ptr<IMPhotoPreViewController> weak = std::static_pointer_cast<IMPhotoPreViewController>(shared_from_this());
    // The tick exists before the pages: building a page sets its state.
    selectedBox = ui::make<IMCheckBox>(ui::Rect{0, 0, 30, 30});
    selectedBox->setNormIcon(ui::Image::named("IMPhotoAlbumBrowser_Checked_norm"));
    selectedBox->setSelectedIcon(ui::Image::named("IMPhotoAlbumBrowser_Checked_selected"));
    selectedBox->delegate = weak;
    selectedBox->selectedShowAnimation = true;
    selectedBox->measureSize = false;
    selectedBox->setAccessibilityLabel("tick");
    LayoutElement::setRight(*selectedBox, 20);
    LayoutElement::setVerticalCenter(*selectedBox, 10);
    LayoutElement::setIncludeInLayout(*selectedBox, true);

    // Builds the label, the scroll view and the first pages. The bars are added to the view after
    // it, so they lie above the photos.
    PhotoBrowserViewController::viewDidLoad();
    ui::Size size = view()->bounds().size;

    topView = ui::make<Group>(ui::Rect{0, 0, size.width, 63});
    topView->setBackgroundColor(ui::Color::rgba(0, 0, 0, 0.7));
    leftButton = ui::Button::withType(ui::ButtonType::Custom);
    leftButton->setFrame({0, 0, 50, 30});
    leftButton->setTitle(fd::Bundle::main().localizedString("Back", ""));
    leftButton->setTitleColor(ui::Color::whiteColor());
    leftButton->setTitleColor(ColorAdditions::colorWithStringColorAlpha("#ffffff", 0.2f), ui::StateHighlighted);
    leftButton->titleLabel().setFont(ui::Font::systemFont(16));
    leftButton->setContentEdgeInsets({0, 5, 0, 0});
    leftButton->setImage(ui::Image::named("IMPhotoAlbumBrowser_BackButtonIcon"));
    leftButton->setImage(ui::Image::named("IMPhotoAlbumBrowser_BackButtonIcon"), ui::StateHighlighted);
    LayoutElement::setLeft(*leftButton, 15);
    LayoutElement::setVerticalCenter(*leftButton, 10);
    LayoutElement::setIncludeInLayout(*leftButton, true);
    leftButton->addTarget(this, [weak](ui::Control&) { if (auto self = weak.lock()) self->leftButtonOnTouchHandler(); },
                          ui::TouchUpInside);
    topView->addSubview(leftButton);
    topView->addSubview(selectedBox);
    view()->addSubview(topView);
    // The page count stands over the translucent bar, white on it, not dimmed under it.
    if (pageLabel()) view()->bringSubviewToFront(pageLabel().get());

    // Covers the bottom 60 points: in a view 568 high the bar starts at y = 508.
    bottomView = ui::make<Group>(ui::Rect{0, size.height - 60, size.width, 60});
    bottomView->setBackgroundColor(ui::Color::rgba(0, 0, 0, 0.7));
    auto button = completeButton();
    LayoutElement::setRight(*button, 15);
    LayoutElement::setVerticalCenter(*button, 0);
    LayoutElement::setIncludeInLayout(*button, true);
    auto tap = std::make_shared<ui::TapGestureRecognizer>();
    tap->addAction([weak](ui::GestureRecognizer& g) {
        // Other recognizer states are dropped, so a tap leads to completion when it has ended.
        if (g.state() != ui::GestureState::Ended) return;
        if (auto self = weak.lock()) self->completeButtonTapHandler();
    });
    button->addGestureRecognizer(tap);
    bottomView->addSubview(button);
    view()->addSubview(bottomView);
    refreshCompleteButton();
}

// Does the base class's work with one step in between: the photo's image is filled in after
// makePage and before attachPage, because attachPage hands the photo to the page.
void IMPhotoPreViewController::showPhotoViewAtIndex(size_t index) {
    if (index >= photos_.size()) return;
    writePageLabel();
    auto page = makePage(index);
    auto& photo = photos_[index];
    // The pointer form of any_cast gives null instead of throwing when the photo carries nothing
    // or another type; the page is then attached without touching the tick box.
    if (auto* item = std::any_cast<std::shared_ptr<IMPhotoAlbumBrowserItem>>(&photo->userPhotoData); item && *item) {
        currentImageItem = *item;
        if (selectedBox) selectedBox->setSelected(currentImageItem->selected());
        // Made once per page and kept for the preview's life.
        if (!photo->photo && currentImageItem->asset) photo->photo = currentImageItem->asset->fullScreenImage();
    }
    attachPage(page, index);
}

// Reads the box's state as the user's wish and brings the item and the list into line with it.
// Without a current item just the count is refreshed.
void IMPhotoPreViewController::checkBoxOnTouch(IMCheckBox&) {
    if (currentImageItem) {
        auto& list = *selected_;
        auto at = std::find(list.begin(), list.end(), currentImageItem);
        if (selectedBox->selected()) {
            // A limit of 0 means no limit. With a limit of 9 and eight ticks, 8 >= 9 is false and
            // the ninth is added; at nine ticks, 9 >= 9 holds, so box and item go back to unticked
            // and the delegate is told. The early return can skip the refresh because the list
            // hasn't changed.
            if (maxPhotoCount != 0 && list.size() >= maxPhotoCount) {
                selectedBox->setSelected(false);
                currentImageItem->setSelected(false);
                if (auto d = preViewControllerDelegate.lock()) d->photoPreViewControllerOnArriveMaxPhotoCountLimit(*this);
                return;
            }
            currentImageItem->setSelected(true);
            // Appending keeps the list in tick order, and the search result guards against listing
            // an item twice.
            if (at == list.end()) list.push_back(currentImageItem);
        } else {
            currentImageItem->setSelected(false);
            if (at != list.end()) list.erase(at);
        }
    }
    refreshCompleteButton();
}

void IMPhotoPreViewController::completeButtonTapHandler() {
    // With nothing ticked the tap has no effect, so the delegate isn't asked to complete an empty
    // selection.
    if (selected_->empty()) return;
    if (auto d = preViewControllerDelegate.lock()) d->photoPreViewControllerCompleteButtonOnTouch(*this);
}

void IMPhotoPreViewController::leftButtonOnTouchHandler() {
    // The delegate hears of the return before the pop, while this controller is still on the
    // navigation stack.
    if (auto d = preViewControllerDelegate.lock()) d->photoPreViewControllerOnBack(*this);
    if (auto* nav = navigationController()) nav->popViewController(true);
}
