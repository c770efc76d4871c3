/*
 * Pages through a list of photos in a horizontal scroll view, with a page count and optional back,
 * edit and delete buttons. Scrolling asks for the visible range, recycles pages outside it, builds
 * the ones that lack a view and then updates the current index. A page is tied to its photo by its
 * tag alone, so the tag base plus the index must stay in step with the photo list. Editing and
 * deleting change that list, rebuild the page on screen and report to a weakly held delegate.
 */
#include "pictures/PhotoBrowserViewController.h"

#include "base/screen/ColorAdditions.h"
#include "foundation/Log.h"
#include "foundation/NotificationCenter.h"
#include "pictures/PictureScreenKit.h"
#include "ui/NavigationController.h"
#include "widgets/IMUIUtility.h"

#include <cmath>

namespace {

template <class T>
std::weak_ptr<T> weakOf(T* self) {
    // shared_from_this needs an object already owned by a shared_ptr, so this can't be used in a
    // constructor; the cast turns the base pointer back into the wanted type.
    return std::static_pointer_cast<T>(self->shared_from_this());
}

}  // namespace

PhotoBrowserViewController::PhotoBrowserViewController() {
    // The constructor has no owning shared_ptr yet, so the handler captures this instead of a weak
    // pointer.
    kickout_ = fd::NotificationCenter::defaultCenter().observe("im_dialog_close", nullptr, [this](const auto&) {
        notifyUserKickout();
    });
}

// The page sets are dropped with the old list, because their tags are indexes into it.
void PhotoBrowserViewController::setPhotos(std::vector<std::shared_ptr<MyPhoto>> photos) {
    photos_ = std::move(photos);
    visible_.clear();
    recycled_.clear();
}

void PhotoBrowserViewController::setCurrentPhotoIndex(size_t index) {
    currentPhotoIndex_ = index;
    writePageLabel();
}

// Indexes count from 0 and the label from 1: index 2 of nine photos reads "3 / 9". Before
// viewDidLoad there is no label and the call does nothing.
void PhotoBrowserViewController::writePageLabel() {
    if (pageLabel_)
        pageLabel_->setText(std::to_string(currentPhotoIndex_ + 1) + " / " + std::to_string(photos_.size()));
}

// The order matters: showPhotos comes last because it needs the scroll view, and it returns at
// once without one.
void PhotoBrowserViewController::viewDidLoad() {
    view()->setBackgroundColor(ui::Color::black());
    if (auto* nav = navigationController()) nav->setNavigationBarHidden(true);
    createLabel();
    createScrollView();
    createToolbar();
    createBtn();
    showPhotos();
}

void PhotoBrowserViewController::createLabel() {
    ui::Size size = view()->bounds().size;
    pageLabel_ = ui::make<ui::Label>(ui::Rect{0, 20, size.width, 45});
    pageLabel_->setBackgroundColor(ColorAdditions::colorWithStringColorAlpha("#000000", 0));
    pageLabel_->setTextColor(ui::Color::whiteColor());
    pageLabel_->setTextAlignment(ui::TextAlignment::Center);
    view()->addSubview(pageLabel_);
    writePageLabel();
}

void PhotoBrowserViewController::createScrollView() {
    ui::Rect b = view()->bounds();
    // The scroll view is 20 wider than the screen and starts 10 to its left, which leaves a gap
    // between photos. On a screen 320 wide a page slot is 340, so the third photo's offset is 680.
    photoScrollView_ = ui::make<ui::ScrollView>(ui::Rect{b.origin.x - 10, b.origin.y, b.size.width + 20, b.size.height});
    photoScrollView_->setPagingEnabled(true);
    photoScrollView_->showsHorizontalScrollIndicator = false;
    photoScrollView_->showsVerticalScrollIndicator = false;
    photoScrollView_->setBackgroundColor(ui::Color::clear());
    photoScrollView_->setContentSize({(b.size.width + 20) * photos_.size(), 0});
    // Set before the delegate below, so jumping to the starting page doesn't come back as
    // scrollViewDidScroll during construction.
    photoScrollView_->setContentOffset({(b.size.width + 20) * currentPhotoIndex_, 0});
    photoScrollView_->delegate = weakOf<PhotoBrowserViewController>(this);
    // Inserted at the bottom, so the label made earlier stays above the photos.
    view()->insertSubview(photoScrollView_, 0);
}

void PhotoBrowserViewController::createToolbar() {
    // One of the two buttons is enough to need the bar.
    if (hideEditBtn && hideDelBtn) return;
    ui::Size size = view()->bounds().size;
    bottomBar_ = ui::make<ui::View>(ui::Rect{0, size.height - 50, size.width, 50});
    bottomBar_->setBackgroundColor(ColorAdditions::colorWithStringColorAlpha("#000000", 0.5f));
    view()->addSubview(bottomBar_);
}

void PhotoBrowserViewController::createBtn() {
    ui::Size size = view()->bounds().size;
    // The buttons belong to this controller, so their handlers hold it weakly and do nothing once
    // it is gone.
    auto weak = weakOf<PhotoBrowserViewController>(this);
    if (!hideBackBtn) {
        backButton_ = PictureScreenKit::backButton({15, 27, 50, 30}, [weak] {
            if (auto self = weak.lock()) self->returnPhotoView();
        });
        view()->addSubview(backButton_);
    }
    // Centres a button 44 high in the 50 point bar: in a view 568 high, 568 - 50 + 3 = 521.
    double y = size.height - 50 + (50 - 44) / 2.0;
    if (!hideEditBtn) {
        editButton_ = PictureScreenKit::textButton("编辑", {15, y, 44, 44}, [weak] {
            if (auto self = weak.lock()) self->editPhotoView();
        });
        view()->addSubview(editButton_);
    }
    if (!hideDelBtn) {
        delButton_ = PictureScreenKit::textButton("删除", {size.width - 15 - 44, y, 44, 44}, [weak] {
            if (auto self = weak.lock()) self->delPhotoView();
        });
        view()->addSubview(delButton_);
    }
}

// Both ends of the range count as visible; showPhotos loops up to and including the second.
std::pair<size_t, size_t> PhotoBrowserViewController::visibleRange() const {
    return PictureScreenKit::visiblePageRange(photoScrollView_->bounds(), photos_.size());
}

void PhotoBrowserViewController::showPhotos() {
    if (!photoScrollView_ || photos_.empty()) return;
    // A single photo is shown without asking for a range, and the check keeps scrolling from
    // building it again.
    if (photos_.size() == 1) {
        if (!isShowingPhotoViewAtIndex(0)) showPhotoViewAtIndex(0);
        return;
    }
    auto [first, last] = visibleRange();
    // Pages that left the range are taken out of the visible set before missing ones are built, so
    // the set doesn't grow as the user scrolls.
    PictureScreenKit::recyclePagesOutside(visible_, recycled_, first, last, kPageTagBase);
    for (size_t i = first; i <= last; ++i)
        if (!isShowingPhotoViewAtIndex(i)) showPhotoViewAtIndex(i);
}

std::shared_ptr<PhotosView> PhotoBrowserViewController::makePage(size_t index) {
    ui::Rect b = photoScrollView_->bounds();
    // Undoes the widening of the scroll view: in a slot of 340 the page at index 2 starts at 2 *
    // 340 + 10 = 690 and is 320 wide.
    auto page = ui::make<PhotosView>(ui::Rect{index * b.size.width + 10, b.origin.y, b.size.width - 20, b.size.height});
    page->photosViewDelegate = weakOf<PhotoBrowserViewController>(this);
    // isShowingPhotoViewAtIndex, pageAtIndex and rebuildCurrentPage get the index back from this
    // tag.
    page->setTag(kPageTagBase + static_cast<int>(index));
    return page;
}

// makePage has already set the page's delegate, so loading events raised by setPhoto can reach
// this controller.
void PhotoBrowserViewController::attachPage(const std::shared_ptr<PhotosView>& page, size_t index) {
    page->setPhoto(photos_[index]);
    visible_.insert(page);
    photoScrollView_->addSubview(page);
}

// Kept as makePage followed by attachPage so that a subclass can override it and prepare the photo
// between the two.
void PhotoBrowserViewController::showPhotoViewAtIndex(size_t index) {
    if (index >= photos_.size()) return;
    writePageLabel();
    attachPage(makePage(index), index);
}

bool PhotoBrowserViewController::isShowingPhotoViewAtIndex(size_t index) const {
    for (auto& v : visible_)
        if (v->tag() == kPageTagBase + static_cast<int>(index)) return true;
    return false;
}

std::shared_ptr<PhotosView> PhotoBrowserViewController::pageAtIndex(size_t index) const {
    for (auto& v : visible_)
        if (v->tag() == kPageTagBase + static_cast<int>(index)) return v;
    return nullptr;
}

void PhotoBrowserViewController::updatePageLabelState() {
    double w = photoScrollView_->bounds().size.width;
    // The cast cuts off the fraction, so with slots of 340 an offset of 339 is still index 0 and
    // 340 is index 1. A negative offset, as in a bounce at the left edge, is raised to 0 first,
    // because converting a negative double to size_t is undefined.
    if (w > 0) currentPhotoIndex_ = static_cast<size_t>(std::max(0.0, photoScrollView_->contentOffset().x / w));
    writePageLabel();
}

void PhotoBrowserViewController::scrollViewDidScroll(ui::ScrollView&) {
    // Building a page writes the label with the index from before this scroll, so the index is
    // updated afterwards and the label written again.
    showPhotos();
    updatePageLabelState();
}

void PhotoBrowserViewController::returnPhotoView() { PictureScreenKit::dismiss(*this, true); }

// Replaces the page on screen after its photo was edited or the list became shorter. The content
// size is computed anew since a deletion removes a slot.
void PhotoBrowserViewController::rebuildCurrentPage() {
    double slot = photoScrollView_->bounds().size.width;
    photoScrollView_->setContentSize({slot * photos_.size(), 0});
    auto [first, last] = visibleRange();
    for (auto it = visible_.begin(); it != visible_.end();) {
        size_t index = static_cast<size_t>((*it)->tag() - kPageTagBase);
        if (index >= first && index <= last) {
            (*it)->removeFromSuperview();
            // erase returns the next iterator, so the loop steps forward itself just when nothing
            // was erased.
            it = visible_.erase(it);
        } else {
            ++it;
        }
    }
    // Called directly, without asking whether the page is showing, since the pages in range were
    // just taken out.
    showPhotoViewAtIndex(currentPhotoIndex_);
}

void PhotoBrowserViewController::delPhotoView() {
    auto weak = weakOf<PhotoBrowserViewController>(this);
    IMUIUtility::showYesOrNoAlertViewNoTextTitleMesageCallback(
        "确定", "取消", "提示", "是否要删除这张图片?", [weak](int index, std::optional<std::string>) {
            // The alert may outlive this screen, so the controller is locked here; an answer other
            // than index 1 leaves the list as it is.
            auto self = weak.lock();
            if (!self || index != 1) return;
            auto& list = self->photos_;
            if (self->currentPhotoIndex_ < list.size()) {
                // A pointer of its own keeps the photo alive through the erase. The delegate is
                // told before it, so the index it receives still fits the list as it was.
                auto photo = list[self->currentPhotoIndex_];
                if (auto d = self->photoBrowserViewControllerDelegate.lock())
                    d->photoEditBrowserRemovePhotoAndIndex(photo, self->currentPhotoIndex_);
                list.erase(list.begin() + static_cast<long>(self->currentPhotoIndex_));
            }
            // With no photo left there is nothing to page through, so the screen closes without
            // animation.
            if (list.empty()) {
                list.clear();
                PictureScreenKit::dismiss(*self, false);
                return;
            }
            // Needed when the last page was deleted: with three photos and index 2, two remain, 2
            // > 1 holds, and index and offset go back to page 1. Deleting an earlier photo keeps
            // the index, which now names the following one. The subtraction can't wrap because an
            // empty list has already returned.
            if (self->currentPhotoIndex_ > list.size() - 1) {
                self->currentPhotoIndex_ -= 1;
                double slot = self->photoScrollView_->bounds().size.width;
                self->photoScrollView_->setContentOffset({slot * self->currentPhotoIndex_, 0});
            }
            self->rebuildCurrentPage();
        });
}

void PhotoBrowserViewController::editPhotoView() {
    if (currentPhotoIndex_ >= photos_.size()) return;
    // In this mode the delegate does the editing and gets this controller along with the photo;
    // otherwise the built-in editor is pushed and reports back through the editPhotoView methods.
    if (usePTEditor) {
        FD_LOG("%s", "图片标签处理");
        if (auto d = photoBrowserViewControllerDelegate.lock())
            d->photoEditBrowserEditPhotosAndIndexAndTarget(photos_[currentPhotoIndex_], currentPhotoIndex_, *this);
        return;
    }
    auto editor = ui::make<EditPhotoViewController>();
    editor->editPhotoViewControllerDelegate = weakOf<PhotoBrowserViewController>(this);
    // The editor gets the same MyPhoto object as the list, not a copy.
    editor->editImage = photos_[currentPhotoIndex_];
    if (auto* nav = navigationController()) nav->pushViewController(editor, true);
}

// The list is changed first, because the rebuilt page takes its photo from there; the delegate is
// told once the page is back.
void PhotoBrowserViewController::editPhotoViewUpdateEditPhoto(const std::shared_ptr<MyPhoto>& photo) {
    if (currentPhotoIndex_ < photos_.size()) photos_[currentPhotoIndex_] = photo;
    rebuildCurrentPage();
    if (auto d = photoBrowserViewControllerDelegate.lock()) d->photoEditBrowserUpdatePhotosAndIndex(photo, currentPhotoIndex_);
}

// Like the four methods after it, this passes an editor event on with the current index and leaves
// the list and the pages alone.
void PhotoBrowserViewController::editPhotoViewRotationEditPhoto(const std::shared_ptr<MyPhoto>& p) {
    if (auto d = photoBrowserViewControllerDelegate.lock()) d->photoEditBrowserRotationPhotosAndIndex(p, currentPhotoIndex_);
}
void PhotoBrowserViewController::editPhotoViewSmearEditPhoto(const std::shared_ptr<MyPhoto>& p) {
    if (auto d = photoBrowserViewControllerDelegate.lock()) d->photoEditBrowserSmearPhotosAndIndex(p, currentPhotoIndex_);
}
void PhotoBrowserViewController::editPhotoViewRecoveryEditPhoto(const std::shared_ptr<MyPhoto>& p) {
    if (auto d = photoBrowserViewControllerDelegate.lock()) d->photoEditBrowserRecoveryPhotosAndIndex(p, currentPhotoIndex_);
}
void PhotoBrowserViewController::editPhotoViewCancleOkEditPhoto(const std::shared_ptr<MyPhoto>& p) {
    if (auto d = photoBrowserViewControllerDelegate.lock()) d->photoEditBrowserCancleOKPhotosAndIndex(p, currentPhotoIndex_);
}
void PhotoBrowserViewController::editPhotoViewCancleCancleEditPhoto(const std::shared_ptr<MyPhoto>& p) {
    if (auto d = photoBrowserViewControllerDelegate.lock())
        d->photoEditBrowserCancleCanclePhotosAndIndex(p, currentPhotoIndex_);
}

void PhotoBrowserViewController::setEditEnabled(bool enabled, bool alsoDelete) {
    // The buttons are null when hidden by their flags, hence the checks.
    if (editButton_) editButton_->setEnabled(enabled);
    if (alsoDelete && delButton_) delButton_->setEnabled(enabled);
}

void PhotoBrowserViewController::photoViewWillAppearAndPhotoData(PhotosView&, const std::shared_ptr<MyPhoto>&) {
    setEditEnabled(true, true);
}
void PhotoBrowserViewController::photoViewStartLoadingPhotoAndPhotoData(PhotosView&, const std::shared_ptr<MyPhoto>&) {
    // Editing waits for the picture, but the delete button is left as it was, so a slow or failing
    // load doesn't block removal.
    setEditEnabled(false, false);
}
void PhotoBrowserViewController::photoViewLoadingCompletePhotoAndPhotoData(PhotosView&, const std::shared_ptr<MyPhoto>&) {
    setEditEnabled(true, true);
}

void PhotoBrowserViewController::notifyUserKickout() {
    if (auto* nav = navigationController()) {
        // The emptiness check comes first because back() on an empty vector is undefined.
        auto top = nav->viewControllers().empty() ? nullptr : nav->viewControllers().back();
        // An editor on top of the stack is told first, so it can react before the browser beneath
        // it is dismissed.
        if (auto editor = std::dynamic_pointer_cast<EditPhotoViewController>(top)) editor->notifyUserKickout();
    }
    PictureScreenKit::dismiss(*this, false);
}
