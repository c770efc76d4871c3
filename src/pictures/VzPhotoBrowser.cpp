/*
 * Runs a paged full-screen picture strip that builds pages for the visible range and reuses those
 * that leave it. Scrolling drives it: scrollViewDidScroll calls showPhotos, then derives current_
 * and hands it to the toolbar. Pages are found by their tag, kPageTagBase plus index. Closing
 * starts in a page, which reports first through photoViewSingleTap and later through
 * photoViewDidEndZoom, where the browser leaves the window. Pictures are to be set before the view
 * loads, because loadView sizes the strip and fills the toolbar from photos_.
 */
#include "pictures/VzPhotoBrowser.h"

#include "foundation/NotificationCenter.h"
#include "photos/PhotoLibrary.h"
#include "pictures/PictureScreenKit.h"
#include "ui/Application.h"
#include "ui/GestureRecognizer.h"
#include "ui/Screen.h"
#include "ui/Window.h"
#include "widgets/IMUIUtility.h"
#include "widgets/ImageDownloader.h"
#include "widgets/hud/ProgressHUDAdditions.h"

#include <cmath>

VzPhotoBrowser::VzPhotoBrowser() {
    kickout_ = fd::NotificationCenter::defaultCenter().observe("im_dialog_close", nullptr, [this](const auto&) {
        // hide() calls back into the browser, so the loop runs over a copy that stays valid
        // whatever happens to visible_.
        auto pages = visible_;
        for (auto& page : pages) page->hide();
    });
}

void VzPhotoBrowser::setPhotos(std::vector<std::shared_ptr<VzPhoto>> photos) {
    photos_ = std::move(photos);
    visible_.clear();
    recycled_.clear();
    for (size_t i = 0; i < photos_.size(); ++i) {
        photos_[i]->index = static_cast<int>(i);
        // Just the current picture grows out of its thumbnail. setCurrentPhotoIndex recomputes the
        // same flag, so the two setters may come in either order before loading.
        photos_[i]->firstShow = i == current_;
    }
}

void VzPhotoBrowser::setCurrentPhotoIndex(size_t index) {
    current_ = index;
    for (size_t i = 0; i < photos_.size(); ++i) photos_[i]->firstShow = i == index;
    if (isViewLoaded() && scroll_) {
        scroll_->setContentOffset({scroll_->bounds().size.width * index, 0});
        showPhotos();
    }
}

void VzPhotoBrowser::setHideIndexLab(bool hide) {
    hideIndexLab_ = hide;
    if (toolbar_) toolbar_->setHideIndexLab(hide);
}

void VzPhotoBrowser::setHideSaveBtn(bool hide) {
    hideSaveBtn_ = hide;
    if (toolbar_) toolbar_->setHideSaveBtn(hide);
}

void VzPhotoBrowser::loadView() {
    ui::Size screen = ui::Screen::main().size();
    auto root = ui::make<ui::View>(ui::Rect{0, 0, screen.width, screen.height});
    root->setBackgroundColor(ui::Color::black());
    setView(root);
    auto self = std::static_pointer_cast<VzPhotoBrowser>(shared_from_this());
    // The strip is 20 points wider than the screen and starts 10 to its left, which leaves a gap
    // between pages while each still stops flush with the screen. On a 390-point screen a page
    // step is 410.
    scroll_ = ui::make<ui::ScrollView>(ui::Rect{-10, 0, screen.width + 20, screen.height});
    scroll_->setPagingEnabled(true);
    scroll_->showsHorizontalScrollIndicator = false;
    scroll_->showsVerticalScrollIndicator = false;
    scroll_->setBackgroundColor(ui::Color::clear());
    scroll_->setContentSize({(screen.width + 20) * photos_.size(), 0});
    auto press = std::make_shared<ui::LongPressGestureRecognizer>();
    press->minimumPressDuration = 1.0;
    std::weak_ptr<VzPhotoBrowser> weak = self;
    press->addAction([weak](ui::GestureRecognizer& g) {
        auto browser = weak.lock();
        // A long press passes through several states; acting on Began alone opens one sheet per
        // press.
        if (!browser || g.state() != ui::GestureState::Began) return;
        browser->sheet_ = ui::make<ui::ActionSheet>("提示", browser, "取消", std::nullopt, std::vector<std::string>{"保存到相册"});
        browser->sheet_->showInView(browser->view().get());
    });
    scroll_->addGestureRecognizer(press);
    root->addSubview(scroll_);
    toolbar_ = ui::make<VzPhotoToolbar>(ui::Rect{0, screen.height - 44, screen.width, 44});
    // setPhotos creates the label and button, so the hide flags and the index come after it.
    toolbar_->setPhotos(photos_);
    toolbar_->setHideIndexLab(hideIndexLab_);
    toolbar_->setHideSaveBtn(hideSaveBtn_);
    toolbar_->onSave = [weak] { if (auto b = weak.lock()) b->saveImage(); };
    toolbar_->setCurrentPhotoIndex(current_);
    root->addSubview(toolbar_);
    scroll_->delegate = self;
    scroll_->setContentOffset({(screen.width + 20) * current_, 0});
}

void VzPhotoBrowser::show() {
    auto window = ui::Application::shared().window();
    if (!window) return;
    window->addSubview(view());
    if (auto rootController = window->rootViewController()) rootController->addChildViewController(shared_from_this());
    // Index 0 leaves the strip at offset zero, so the first page is requested here without waiting
    // for a scroll.
    if (current_ == 0) showPhotos();
}

std::shared_ptr<VzPhotoView> VzPhotoBrowser::pageAtIndex(size_t index) const {
    for (auto& v : visible_)
        if (v->tag() == kPageTagBase + static_cast<int>(index)) return v;
    return nullptr;
}

void VzPhotoBrowser::showPhotos() {
    if (!scroll_ || photos_.empty()) return;
    ui::Rect b = scroll_->bounds();
    auto build = [&](size_t index) {
        std::shared_ptr<VzPhotoView> page;
        if (!recycled_.empty()) {
            page = *recycled_.begin();
            recycled_.erase(recycled_.begin());
        } else {
            page = ui::make<VzPhotoView>(ui::Rect{});
            page->photoViewDelegate = std::static_pointer_cast<VzPhotoBrowser>(shared_from_this());
        }
        page->setTag(kPageTagBase + static_cast<int>(index));
        // With a 410-point strip, page 1 gets x = 1 * 410 + 10 = 420 and width 390. At offset 410
        // it lies 10 points inside the strip, which is the screen's left edge.
        page->setFrame({index * b.size.width + 10, b.origin.y, b.size.width - 20, b.size.height});
        page->setPhoto(photos_[index]);
        visible_.insert(page);
        scroll_->addSubview(page);
        if (index > 0) ImageDownloader::shared().prefetch(photos_[index - 1]->url);
        if (index + 1 < photos_.size()) ImageDownloader::shared().prefetch(photos_[index + 1]->url);
    };
    if (photos_.size() == 1) {
        if (!pageAtIndex(0)) build(0);
        return;
    }
    auto [firstPage, lastPage] = PictureScreenKit::visiblePageRange(b, photos_.size());
    long first = static_cast<long>(firstPage), last = static_cast<long>(lastPage);
    // Recycling runs before building so that pages leaving the range can serve the ones entering
    // it.
    PictureScreenKit::recyclePagesOutside(visible_, recycled_, firstPage, lastPage, kPageTagBase);
    for (long i = first; i <= last; ++i)
        if (!pageAtIndex(static_cast<size_t>(i))) build(static_cast<size_t>(i));
}

void VzPhotoBrowser::scrollViewDidScroll(ui::ScrollView& scroll) {
    showPhotos();
    double w = scroll.bounds().size.width;
    // The division is cut down, not rounded: with 410-point steps, offset 409 gives 0 and 410
    // gives 1. Clamping at zero matters because a pull past the left edge gives a negative offset,
    // which size_t cannot hold.
    if (w > 0) current_ = static_cast<size_t>(std::max(0.0, scroll.contentOffset().x / w));
    if (toolbar_) toolbar_->setCurrentPhotoIndex(current_);
}

void VzPhotoBrowser::photoViewImageFinishLoad(VzPhotoView&) {
    if (toolbar_) toolbar_->setCurrentPhotoIndex(current_);
}

void VzPhotoBrowser::photoViewSingleTap(VzPhotoView&) {
    view()->setBackgroundColor(ui::Color::clear());
    if (toolbar_) toolbar_->removeFromSuperview();
}

void VzPhotoBrowser::photoViewDidEndZoom(VzPhotoView&) {
    // Leaving the parent may drop the last owner, and *this is still passed to the delegate
    // afterwards.
    auto keep = shared_from_this();
    view()->removeFromSuperview();
    removeFromParentViewController();
    if (auto d = delegate.lock()) d->removePhotoBrowser(*this);
}

void VzPhotoBrowser::clickedButtonAtIndex(ui::ActionSheet& sheet, int index) {
    if (index != sheet.cancelButtonIndex()) save(false);
}

void VzPhotoBrowser::saveImage() { save(true); }

void VzPhotoBrowser::save(bool fromToolbar) {
    if (current_ >= photos_.size()) return;
    auto photo = photos_[current_];
    // Before the large picture has arrived, the placeholder is what gets saved.
    auto picture = photo->image ? photo->image : photo->placeholder();
    std::weak_ptr<VzPhotoBrowser> weak = std::static_pointer_cast<VzPhotoBrowser>(shared_from_this());
    // The photo is held strongly so that the right picture is marked even if the user pages on or
    // closes the browser; the browser itself is held weakly.
    photos::PhotoLibrary::shared().writeImageToSavedPhotosAlbum(picture, [weak, photo, fromToolbar](auto url, auto error) {
        auto self = weak.lock();
        if (error || !url) {
            if (!fromToolbar) return IMUIUtility::showFailedHintCompletionBlock("保存失败", nullptr);
            bool refused = photos::PhotoLibrary::shared().authorization() != photos::Authorization::Authorized;
            if (refused)
                ProgressHUDAdditions::showErrorDetailsTextToView("无法访问本地相册,保存失败!",
                                                                 "请到\"设置->隐私->照片\"更改访问权限", nullptr);
            else
                ProgressHUDAdditions::showErrorDetailsTextToView("保存失败", std::nullopt, nullptr);
            return;
        }
        photo->save = true;
        if (!fromToolbar) return IMUIUtility::showSucceedHintCompletionBlock("保存成功", nullptr);
        if (self && self->toolbar_ && self->toolbar_->saveButton()) self->toolbar_->saveButton()->setEnabled(false);
        ProgressHUDAdditions::showSuccessDetailsTextToView("成功保存到相册", std::nullopt, nullptr);
    });
}
