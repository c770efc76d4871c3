/*
 * Builds and runs a full-screen picture guide that slides up from below the screen and leaves the
 * same way. Creation lays the pictures out in a paging scroll view, and showGuide then puts the
 * view on the application window. Taps go by the current scroll offset, while drags go by
 * canClose, which is set once a swipe has settled on the last picture. Both ways of closing end in
 * p_dismissSelf; a dialog-close notice removes the view at once, without the slide.
 */
#include "shell/IMGuideView.h"

#include "foundation/Log.h"
#include "ui/GestureRecognizer.h"
#include "ui/Image.h"
#include "ui/ImageView.h"
#include "widgets/neighbours/IMGuideManager.h"
#include "widgets/overlay/OverlaySupport.h"

std::shared_ptr<IMGuideView> IMGuideView::initWithGuideConfig(const std::shared_ptr<IMGuideConfig>& config) {
    // p_initData calls shared_from_this, so it can't run in the constructor: a shared_ptr must own
    // the view first.
    std::shared_ptr<IMGuideView> view(new IMGuideView());
    view->guideConfig = config;
    view->p_initData();
    return view;
}

void IMGuideView::p_initData() {
    const auto bounds = OverlaySupport::screenBounds();
    const double width = bounds.size.width, height = bounds.size.height;
    guideShow = bounds;
    // The same size as the screen but one screen height lower, so the slide is purely vertical.
    guideHidden = ui::Rect{0, height, width, height};
    const size_t pages = guideConfig->guideArray.size();
    scroll_ = ui::make<ui::ScrollView>(bounds);
    scroll_->showsHorizontalScrollIndicator = false;
    scroll_->setPagingEnabled(true);
    scroll_->setBounces(false);
    scroll_->setContentSize({width * double(pages), height});
    scroll_->setContentOffset({0, 0});
    scroll_->delegate = std::dynamic_pointer_cast<ui::ScrollViewDelegate>(shared_from_this());
    // A single picture can't be swiped, so no scroll would ever come to rest to set canClose.
    if (pages == 1) {
        canClose = true;
        scroll_->setScrollEnabled(false);
    }
    // The view owns the scroll view, which holds the pictures and their recognizers; a strong
    // capture there would be a cycle that keeps the guide alive.
    std::weak_ptr<ui::View> weak = shared_from_this();
    for (size_t i = 0; i < pages; ++i) {
        auto page = ui::make<ui::ImageView>(ui::Rect{double(i) * width, 0, width, height});
        const auto& name = guideConfig->guideArray[i];
        // An entry that is not a string still gets its page, without a picture, so the page count
        // and the offsets stay right.
        if (name.is_string())
            page->setImage(ui::Image::named(name.get<std::string>()));
        page->setUserInteractionEnabled(true);
        page->addGestureRecognizer(std::make_shared<ui::TapGestureRecognizer>([weak](ui::GestureRecognizer&) {
            if (auto self = std::static_pointer_cast<IMGuideView>(weak.lock())) self->guideImageViewTap();
        }));
        scroll_->addSubview(page);
    }
    addSubview(scroll_);
    setFrame(bounds);
    setBackgroundColor(OverlaySupport::dimColor(0.3));
    dialogClose_ = OverlaySupport::observeDialogClose([weak] {
        if (auto self = std::static_pointer_cast<IMGuideView>(weak.lock())) self->notifyUserKickout();
    });
}

void IMGuideView::showGuide() {
    OverlaySupport::addToApplicationWindow(shared_from_this());
    if (!guideConfig->showAnimated) {
        setFrame(guideShow);
        return;
    }
    // The start position is set outside any animation, so that the slide begins from below the
    // screen.
    ui::View::performWithoutAnimation([&] { setFrame(guideHidden); });
    auto self = shared_from_this();
    const auto show = guideShow;
    ui::View::animate(kSlideDuration, [self, show] { self->setFrame(show); });
}

bool IMGuideView::onLastPage() const {
    const double width = scroll_->bounds().size.width;
    // With three pictures 320 wide the content is 960, so the last page starts at 640 and the test
    // passes from 639.5. The half point absorbs rounding in the offset.
    return scroll_->contentOffset().x >= scroll_->contentSize().width - width - 0.5;
}

void IMGuideView::guideImageViewTap() {
    if (onLastPage()) {
        p_dismissSelf();
        return;
    }
    auto offset = scroll_->contentOffset();
    scroll_->setContentOffset({offset.x + scroll_->bounds().size.width, offset.y}, true);
}

void IMGuideView::scrollViewWillBeginDragging(ui::ScrollView&) {
    // canClose is never cleared, so after the last picture was reached a drag closes the guide
    // even from an earlier one.
    if (canClose)
        p_dismissSelf();
}

void IMGuideView::scrollViewDidEndDecelerating(ui::ScrollView&) {
    if (onLastPage())
        canClose = true;
}

void IMGuideView::p_dismissSelf() {
    auto self = shared_from_this();
    if (!guideConfig->hiddenAnimated) {
        removeFromSuperview();
        return;
    }
    const auto hidden = guideHidden;
    // The view leaves its parent only when the slide has ended; the captured self keeps it alive
    // until then.
    ui::View::animate(kSlideDuration, [self, hidden] { self->setFrame(hidden); },
                      [self](bool) { self->removeFromSuperview(); });
}

void installGuidePresenter() {
    IMGuideManager::shareInstance().presenter = [](const std::shared_ptr<IMGuideConfig>& config) {
        FD_LOG("显示引导～～～～～～");
        IMGuideView::initWithGuideConfig(config)->showGuide();
    };
}
