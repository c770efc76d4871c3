/*
 * Plays four pictures in a loop by swapping the image of a single image view from a repeating
 * timer. The timer pointer doubles as the running state: starting sets it, stopping clears it and
 * isAnimating tests it. The frame index outlives a stop, so the next start goes on from the
 * picture last shown.
 */
#include "resumes/radar/JobPreferRootAnimationView.h"

#include "foundation/Timer.h"
#include "ui/Image.h"

// The frame passed in is ignored; the constructor sets the size.
std::shared_ptr<JobPreferRootAnimationView> JobPreferRootAnimationView::initWithFrame(const ui::Rect&) {
    auto view = ui::make<JobPreferRootAnimationView>();
    view->build();
    return view;
}

JobPreferRootAnimationView::JobPreferRootAnimationView() : ui::View(ui::Rect(0, 0, 66.5, 44.5)) {}

JobPreferRootAnimationView::~JobPreferRootAnimationView() {
    if (timer_) timer_->invalidate();
}

void JobPreferRootAnimationView::build() {
    setBackgroundColor(ui::Color::clear());
    setUserInteractionEnabled(false);
    for (const char* name : {"job_talentSelection_tela", "job_talentSelection_telb", "job_talentSelection_telc",
                             "job_talentSelection_teld"})
        animationImageArray.push_back(ui::Image::named(name));
    progressImageView = ui::make<ui::ImageView>(bounds());
    progressImageView->setImage(animationImageArray.front());
    // Stays hidden until the first start.
    progressImageView->setHidden(true);
    addSubview(progressImageView);
}

// The toolkit's image view has no frame animation: a timer shows the next frame.
void JobPreferRootAnimationView::startProgressAnimating() {
    progressImageView->setHidden(false);
    if (beforeImageView) beforeImageView->setHidden(false);
    // A second start while running must not schedule another timer, which would double the speed
    // and leave the first one out of reach.
    if (timer_) return;
    std::weak_ptr<ui::View> weakSelf = weak_from_this();
    timer_ = fd::Timer::scheduled(kFrameTime, true, [weakSelf](fd::Timer&) {
        auto self = std::static_pointer_cast<JobPreferRootAnimationView>(weakSelf.lock());
        // The picture list is public and may have been emptied; the remainder below would then
        // divide by zero.
        if (!self || self->animationImageArray.empty()) return;
        // Wraps round after the last picture: 0, 1, 2, 3, then 0 again.
        self->frame_ = (self->frame_ + 1) % self->animationImageArray.size();
        self->progressImageView->setImage(self->animationImageArray[self->frame_]);
    });
}

void JobPreferRootAnimationView::stopProgressAnimating() {
    if (timer_) timer_->invalidate();
    timer_.reset();
}
