/*
 * Lays four picture buttons over a dimmed screen and fades the whole in and out. Taps on the title
 * picture and on the bottom strip go to blocks that the owner sets; neither closes the guide by
 * itself, so the block has to call hideGuideView2. A tap on the page behind them fades the guide
 * out, while the dialog-close notice removes it at once.
 */
#include "circle/guide/JobCircleGuideView.h"

#include "foundation/MainQueue.h"
#include "ui/GestureRecognizer.h"
#include "ui/Image.h"
#include "widgets/overlay/OverlaySupport.h"

namespace {

std::shared_ptr<ui::Button> imageButton(const char* name) {
    auto button = std::make_shared<ui::Button>();
    auto image = ui::Image::named(name);
    // Both states get the same picture, so a press does not swap it.
    button->setImage(image, ui::StateNormal);
    button->setImage(image, ui::StateHighlighted);
    return button;
}

// A missing picture counts as height 0, so the frames can still be worked out.
double imageHeight(const char* name) {
    auto image = ui::Image::named(name);
    return image ? image->size().height : 0;
}

}  // namespace

JobCircleGuideView::JobCircleGuideView() {
    const ui::Rect screen = OverlaySupport::screenBounds();
    setFrame(screen);
    setBackgroundColor(OverlaySupport::dimColor(0.6));
    backView1_ = std::make_shared<ui::View>(screen);
    backView1_->setBackgroundColor(ui::Color::clear());
    backView1_->setHidden(true);
    addSubview(backView1_);

    const double width = screen.size.width;
    top1_ = imageButton("JobCircleGuide1Top1");
    const double top1Height = imageHeight("JobCircleGuide1Top1");
    // Centres the picture on y = 42: a height of 30 starts at 20 + 7 = 27 and ends at 57.
    top1_->setFrame({0, 20 + (44 - top1Height) / 2, width, top1Height});
    top1_->setAccessibilityLabel("circle_guide_title");
    top1_->addTarget(this, [this](ui::Control& sender) { stateChanged(static_cast<ui::Button*>(&sender)); },
                     ui::TouchUpInside);
    top2_ = imageButton("JobCircleGuide1Top2");
    top2_->setFrame({0, top1_->frame().maxY(), width, imageHeight("JobCircleGuide1Top2")});
    // The words the two cards' pictures show (tools/draw-circle-images.py).
    top2_->setAccessibilityLabel("点击标题，切换全部动态和我的动态");
    bottom1_ = imageButton("JobCircleGuide1bottom1");
    bottom1_->setFrame({0, screen.size.height - 44, width, 44});
    bottom1_->setAccessibilityLabel("circle_guide_publish");
    bottom1_->addTarget(this, [this](ui::Control& sender) { publishState(static_cast<ui::Button*>(&sender)); },
                        ui::TouchUpInside);
    bottom2_ = imageButton("JobCircleGuide1bottom2");
    const double bottom2Height = imageHeight("JobCircleGuide1bottom2");
    // Stands directly on top of the 44-point strip at the bottom.
    bottom2_->setFrame({0, screen.size.height - 44 - bottom2Height, width, bottom2Height});
    bottom2_->setAccessibilityLabel("点击下方，发布一条新动态");
    for (auto& button : {top1_, top2_, bottom1_, bottom2_}) backView1_->addSubview(button);
    backView1_->addGestureRecognizer(
        std::make_shared<ui::TapGestureRecognizer>([this](ui::GestureRecognizer&) { hideGuideView2(); }));

    closeObserver_ = OverlaySupport::observeDialogClose([this] { removeFromSuperview(); });
}

void JobCircleGuideView::showGuideView2() {
    // Held until it is on the window, which then keeps it.
    fd::dispatchMainAfter(0.2, [self = std::static_pointer_cast<JobCircleGuideView>(shared_from_this())] {
        OverlaySupport::addToApplicationWindow(self);
        self->backView1_->setHidden(false);
        // Must be transparent before the animation starts, or there would be nothing to fade in
        // from.
        self->setAlpha(0);
        ui::View::animate(0.2, [self] { self->setAlpha(1); });
    });
}

void JobCircleGuideView::hideGuideView2() {
    // Leaving the window may drop the last reference, so the blocks hold the view until the fade
    // has ended.
    auto self = shared_from_this();
    setAlpha(1);
    ui::View::animate(0.2, [self] { self->setAlpha(0); }, [self](bool) { self->removeFromSuperview(); });
}

// A block once set can be replaced but not cleared, because a null one leaves it in place.
void JobCircleGuideView::clickStateChanged(ButtonBlock block) {
    if (block) clickStateChangedBlock_ = std::move(block);
}

void JobCircleGuideView::clickPublishState(ButtonBlock block) {
    if (block) clickPublishStateBlock_ = std::move(block);
}

void JobCircleGuideView::stateChanged(ui::Button* sender) {
    if (clickStateChangedBlock_) clickStateChangedBlock_(sender);
}

void JobCircleGuideView::publishState(ui::Button* sender) {
    if (clickPublishStateBlock_) clickPublishStateBlock_(sender);
}
