/*
 * Lays out, fades and removes a message box drawn by the HUD itself, with the spinner, custom view
 * and labels as subviews on top. Setters ask for a new layout, and layoutSubviews measures the
 * content and stores the box that drawContent paints. show fades the HUD in; hiding, at once or by
 * timer, ends in done, which takes it off its superview and runs the completion. Hiding uses
 * shared_from_this, so the HUD must be owned by a shared_ptr.
 */
#include "ui/ProgressHUD.h"

#include "foundation/Timer.h"
#include "ui/ActivityIndicatorView.h"
#include "ui/DrawnState.h"
#include "ui/Label.h"

#include <cairo.h>

#include <algorithm>

namespace ui {

ProgressHUD::ProgressHUD(const Rect& frame) : View(frame) {
    spinner_ = make<ActivityIndicatorView>(ActivityIndicatorStyle::WhiteLarge);
    label_ = make<Label>();
    label_->setFont(Font::boldSystemFont(16));
    label_->setTextAlignment(TextAlignment::Center);
    label_->setTextColor(labelColor_);
    details_ = make<Label>();
    details_->setFont(Font::boldSystemFont(12));
    details_->setTextAlignment(TextAlignment::Center);
    details_->setNumberOfLines(0);
    details_->setTextColor(labelColor_);
    addSubview(spinner_);
    addSubview(label_);
    addSubview(details_);
    spinner_->startAnimating();
    // Stays transparent until show is called.
    setAlpha(0);
}

ProgressHUD::~ProgressHUD() {
    if (hideTimer_) hideTimer_->invalidate();
}

void ProgressHUD::setMode(HUDMode m) {
    mode_ = m;
    if (m == HUDMode::Indeterminate) spinner_->startAnimating();
    else spinner_->stopAnimating();
    // The custom view is kept while another mode hides it, so switching back brings it up again.
    if (custom_) custom_->setHidden(m != HUDMode::CustomView);
    setNeedsLayout();
}

void ProgressHUD::setCustomView(std::shared_ptr<View> v) {
    if (custom_) custom_->removeFromSuperview();
    custom_ = std::move(v);
    if (custom_) {
        addSubview(custom_);
        // A view set before the mode is switched waits hidden until CustomView is chosen.
        custom_->setHidden(mode_ != HUDMode::CustomView);
    }
    setNeedsLayout();
}

const std::string& ProgressHUD::labelText() const { return label_->text(); }
void ProgressHUD::setLabelText(std::string t) { label_->setText(std::move(t)), setNeedsLayout(); }
const std::string& ProgressHUD::detailsLabelText() const { return details_->text(); }
void ProgressHUD::setDetailsLabelText(std::string t) { details_->setText(std::move(t)), setNeedsLayout(); }
Font ProgressHUD::labelFont() const { return label_->font(); }
void ProgressHUD::setLabelFont(Font f) { label_->setFont(std::move(f)), setNeedsLayout(); }
Font ProgressHUD::detailsLabelFont() const { return details_->font(); }
void ProgressHUD::setDetailsLabelFont(Font f) { details_->setFont(std::move(f)), setNeedsLayout(); }

void ProgressHUD::setLabelColor(Color c) {
    labelColor_ = c;
    label_->setTextColor(c);
    details_->setTextColor(c);
}

// A 320 wide HUD with both margins at 20 leaves 320 - 40 - 40 = 240; a very narrow one gives 0
// rather than a negative width.
double ProgressHUD::maxTextWidth() const { return std::max(0.0, bounds().width() - 2 * margin - 2 * outerMargin); }

void ProgressHUD::show(bool animated) {
    showing_ = true;
    // Lets a HUD that was hidden before go through done again. Its completionBlock was used up and
    // has to be set anew.
    finished_ = false;
    // The box needs its place and size before it starts to appear.
    layoutIfNeeded();
    if (animated) View::animate(kFadeDuration, [this] { setAlpha(1); });
    else setAlpha(1);
}

void ProgressHUD::hide(bool animated) {
    // Held through the fade and through done, where leaving the superview may drop the last other
    // reference.
    auto self = std::static_pointer_cast<ProgressHUD>(shared_from_this());
    showing_ = false;
    if (animated) View::animate(kFadeDuration, [self] { self->setAlpha(0); }, [self](bool) { self->done(); });
    else {
        setAlpha(0);
        done();
    }
}

void ProgressHUD::hide(bool animated, double delay) {
    // At most one timed hide is pending: a new delay replaces the old one.
    if (hideTimer_) hideTimer_->invalidate();
    // The timer holds the HUD: taking it off the screen does not cancel the hide.
    auto self = std::static_pointer_cast<ProgressHUD>(shared_from_this());
    hideTimer_ = fd::Timer::scheduled(delay, false, [self, animated](fd::Timer&) {
        // The timer's action holds the HUD and the HUD holds the timer, so letting go here breaks
        // the cycle. It also makes hidesByItself false again.
        self->hideTimer_.reset();
        self->hide(animated);
    }, fd::TimerMode::Common);
}

void ProgressHUD::done() {
    // Two hides may overlap, say a timed one during a fade; only the first to arrive finishes.
    if (finished_) return;
    finished_ = true;
    removeFromSuperview();
    // Taken out before it runs, so the block may set a new completionBlock or release the HUD
    // without destroying the function being run.
    if (auto c = std::move(completionBlock)) {
        completionBlock = nullptr;
        c();
    }
}

void ProgressHUD::layoutSubviews() {
    Rect b = bounds();
    double maxW = maxTextWidth();
    // Text mode has no top view, and neither has CustomView while no view is set; the size then
    // counts as zero.
    View* top = mode_ == HUDMode::Indeterminate ? spinner_.get() : mode_ == HUDMode::CustomView ? custom_.get() : nullptr;
    Size ts = top ? top->frame().size : Size{};
    // The label is measured with no width given and then cut to the limit, while the details are
    // measured at the limit so that they can wrap.
    Size ls = label_->text().empty() ? Size{} : label_->sizeThatFits({0, 0});
    ls.width = std::min(ls.width, maxW);
    Size ds = details_->text().empty() ? Size{} : details_->sizeThatFits({maxW, 0});
    ds.width = std::min(ds.width, maxW);
    // With a top view 40 x 40, a label 100 x 20, details 150 x 15 and a margin of 20, the box is
    // 150 + 40 = 190 wide and 40 + 40 + 4 + 20 + 4 + 15 = 123 high.
    double w = std::max({ts.width, ls.width, ds.width}) + 2 * margin;
    double h = 2 * margin + ts.height;
    if (ls.height > 0) h += (ts.height > 0 ? 4 : 0) + ls.height;
    if (ds.height > 0) h += 4 + ds.height;
    box_ = Rect((b.width() - w) / 2, (b.height() - h) / 2, w, h);
    double y = box_.y() + margin;
    if (top) {
        top->setFrame(Rect(b.width() / 2 - ts.width / 2, y, ts.width, ts.height));
        // The gap is added only when a label follows, matching the height worked out above.
        y += ts.height + (ls.height > 0 ? 4 : 0);
    }
    label_->setFrame(Rect(b.width() / 2 - ls.width / 2, y, ls.width, ls.height));
    // With an empty label this 4 is the one gap between the top view and the details.
    y += ls.height + 4;
    details_->setFrame(Rect(b.width() / 2 - ds.width / 2, y, ds.width, ds.height));
    spinner_->setHidden(mode_ != HUDMode::Indeterminate);
}

void ProgressHUD::drawContent(cairo_t* cr) const {
    Rect b = bounds();
    // Painted before the box, so the dimming darkens what is behind it and not the box.
    if (dimBackground) {
        cairo_set_source_rgba(cr, 0, 0, 0, 0.5);
        cairo_rectangle(cr, b.x(), b.y(), b.width(), b.height());
        cairo_fill(cr);
    }
    Path::roundedRect(box_, cornerRadius).apply(cr);
    cairo_set_source_rgba(cr, color_.r, color_.g, color_.b, color_.a);
    cairo_fill(cr);
}

void ProgressHUD::addDrawnState(DrawnState& s) const {
    View::addDrawnState(s);
    // Only what drawContent paints itself; margins and texts count through the box they produce.
    s.add(dimBackground), s.add(box_), s.add(cornerRadius), s.add(color_);
}

}  // namespace ui
