/*
 * Runs the view tree: geometry, adding and removing, layout, hit testing, the first responder and
 * block animations. A setter of an animated property first calls animateChange(), which adds an
 * animation if the innermost transaction asks for one, and then writes the layer's value.
 * setNeedsLayout() marks the way up to the root, and layoutIfNeeded() follows the marks down.
 * Superviews own their subviews, while the pointers back are raw and are cleared on removal and
 * destruction. The transaction stack is one unlocked static, so views belong to a single thread.
 */
#include "ui/View.h"

#include "foundation/RunLoop.h"
#include "foundation/Timer.h"
#include "ui/DrawnState.h"
#include "ui/GestureRecognizer.h"
#include "ui/ViewController.h"
#include "ui/Window.h"

#include <algorithm>

namespace ui {

namespace {

// The animations of one animate() block, counted so that its completion runs once, after the last
// has stopped. One that stops unfinished makes the completion hear false.
struct AnimationGroup {
    int pending = 0;
    bool finished = true;
    bool closed = false;
    std::function<void(bool)> completion;

    void fire() {
        if (auto c = std::move(completion)) {
            // Emptied before the call, so a completion that leads back here does not run twice.
            completion = nullptr;
            c(finished);
        }
    }
    void done(bool f) {
        finished = finished && f;
        // An animation may stop while the block is still adding others; `closed` holds the
        // completion back until the block has ended.
        if (--pending == 0 && closed) fire();
    }
};

// One level of nested animation blocks; the innermost decides how a change is made.
struct Transaction {
    double duration = 0;
    double delay = 0;
    AnimationCurve curve = AnimationCurve::EaseInOut;
    std::shared_ptr<AnimationGroup> group;  // null = changes without animation
};

std::vector<Transaction>& transactions() {
    static std::vector<Transaction> stack;
    return stack;
}

// Maps a point from a view's bounds to its superview.
AffineTransform toSuperview(const Layer& l) {
    Rect b = l.bounds();
    Point a = l.anchorPoint(), p = l.position();
    // Moves the anchor to the origin, transforms around it, then moves it to the position. With
    // bounds 100 by 50 at 0, anchor 0.5, 0.5, position 200, 100 and no transform, the corner 0, 0
    // goes to -50, -25 and then to 150, 75.
    return AffineTransform::translation(-b.x() - a.x * b.width(), -b.y() - a.y * b.height())
        .concat(l.transform())
        .concat(AffineTransform::translation(p.x, p.y));
}

AffineTransform toWindow(const View* v) {
    AffineTransform t;
    // Stops below the root, whose own layer is left out, so the result is in the root's
    // coordinates. A null view gives the identity.
    for (; v && v->superview(); v = v->superview()) t = t.concat(toSuperview(v->layer()));
    return t;
}

}  // namespace

Point Touch::locationIn(const View* v) const { return v ? v->convertPointFrom(location, nullptr) : location; }

View::View() : layer_(std::make_shared<Layer>()) { layer_->view_ = this; }

View::View(const Rect& frame) : View() { setFrame(frame); }

View::~View() {
    layer_->removeAllAnimations();
    // The layer is shared and can outlive the view, so its raw pointer back must go.
    layer_->view_ = nullptr;
    // Subviews held elsewhere live on and would otherwise point at a destroyed superview.
    for (auto& s : subviews_) s->superview_ = nullptr;
}

Rect View::frame() const { return layer_->frame(); }

void View::setFrame(const Rect& f) {
    Size old = bounds().size;
    // The bounds keep their origin, so a new frame does not move the content. The position is
    // where the anchor falls: frame 10, 20, 100, 50 with anchor 0.5, 0.5 gives 60, 45.
    Rect b(bounds().x(), bounds().y(), f.width(), f.height());
    Point c{f.x() + f.width() * layer_->anchorPoint().x, f.y() + f.height() * layer_->anchorPoint().y};
    // Before setValue(), because the animation takes its start value from the layer.
    animateChange("bounds", {b.x(), b.y(), b.width(), b.height()});
    animateChange("position", {c.x, c.y});
    layer_->setValue("bounds", {b.x(), b.y(), b.width(), b.height()});
    layer_->setValue("position", {c.x, c.y});
    // A pure move leaves the subviews where they are, so only a new size asks for layout.
    if (!(old == f.size)) setNeedsLayout();
}

void View::setBounds(const Rect& b) {
    Size old = bounds().size;
    animateChange("bounds", {b.x(), b.y(), b.width(), b.height()});
    layer_->setValue("bounds", {b.x(), b.y(), b.width(), b.height()});
    if (!(old == b.size)) setNeedsLayout();
}

void View::setCenter(Point c) {
    animateChange("position", {c.x, c.y});
    layer_->setValue("position", {c.x, c.y});
}

void View::setTransform(const AffineTransform& t) {
    AnimValue v{t.a, t.b, t.c, t.d, t.tx, t.ty};
    animateChange("transform", v);
    layer_->setValue("transform", v);
}

void View::setAlpha(double a) {
    animateChange("opacity", {a});
    layer_->setValue("opacity", {a});
}

void View::setBackgroundColor(std::optional<Color> c) {
    // The animation needs four numbers, so no colour fades to clear; the layer itself still gets
    // the empty optional.
    Color v = c.value_or(Color::clear());
    animateChange("backgroundColor", {v.r, v.g, v.b, v.a});
    layer_->setBackgroundColor(c);
}

void View::addDrawnState(DrawnState& s) const {
    s.add(displayCount_), s.add(int(contentMode_));
    addDisplayedText(s);
}

void View::addDisplayedText(DrawnState& s) const { s.add(displayedText()); }

Color View::tintColor() const {
    for (const View* v = this; v; v = v->superview_)
        if (v->tint_) return *v->tint_;
    return Color::systemBlue();
}

View* View::viewWithTag(int tag) {
    if (tag_ == tag) return this;
    for (auto& s : subviews_)
        if (View* v = s->viewWithTag(tag)) return v;
    return nullptr;
}

void View::attach(std::shared_ptr<View> view, size_t index) {
    // Adding a view to itself or to one of its descendants would close a loop in the tree, and the
    // walks up the superviews would not end.
    if (!view || view.get() == this || isDescendantOf(view.get())) return;
    if (view->superview_ == this) {
        auto it = std::find(subviews_.begin(), subviews_.end(), view);
        size_t from = size_t(it - subviews_.begin());
        subviews_.erase(it);
        // Taking the view out moves those behind it down by one. In A, B, C, moving A to index 2
        // leaves B, C, so it goes in at 1: still just before C.
        if (index > from) --index;
        subviews_.insert(subviews_.begin() + std::min(index, subviews_.size()), view);
        keepLevelOrder();
        return;
    }
    // Read before the move, since the removal below clears the superview the window is found
    // through.
    Window* oldWindow = view->window();
    view->willMoveToSuperview(this);
    if (view->superview_) view->removeFromSuperview();
    view->superview_ = this;
    // Clamped here, after the callbacks above, which may have changed the list since the index was
    // worked out.
    subviews_.insert(subviews_.begin() + std::min(index, subviews_.size()), view);
    keepLevelOrder();
    view->didMoveToSuperview();
    didAddSubview(view.get());
    if (oldWindow != view->window()) view->notifyMovedToWindow();
    setNeedsLayout();
}

void View::addSubview(std::shared_ptr<View> view) { attach(std::move(view), subviews_.size()); }
void View::insertSubview(std::shared_ptr<View> view, size_t index) { attach(std::move(view), index); }

void View::insertSubviewBelow(std::shared_ptr<View> view, const View* sibling) {
    auto it = std::find_if(subviews_.begin(), subviews_.end(), [&](auto& s) { return s.get() == sibling; });
    // An unknown sibling puts the view at the end, in front of the others of its level.
    attach(std::move(view), it == subviews_.end() ? subviews_.size() : size_t(it - subviews_.begin()));
}

void View::insertSubviewAbove(std::shared_ptr<View> view, const View* sibling) {
    auto it = std::find_if(subviews_.begin(), subviews_.end(), [&](auto& s) { return s.get() == sibling; });
    attach(std::move(view), it == subviews_.end() ? subviews_.size() : size_t(it - subviews_.begin()) + 1);
}

void View::bringSubviewToFront(const View* view) {
    auto it = std::find_if(subviews_.begin(), subviews_.end(), [&](auto& s) { return s.get() == view; });
    if (it == subviews_.end()) return;
    // Holds the view while it is out of the list, which may have had the last reference.
    auto keep = *it;
    subviews_.erase(it);
    subviews_.push_back(keep);
    // Moves it back behind subviews of a higher level, so the front is the front of its own level.
    keepLevelOrder();
}

void View::sendSubviewToBack(const View* view) {
    auto it = std::find_if(subviews_.begin(), subviews_.end(), [&](auto& s) { return s.get() == view; });
    if (it == subviews_.end()) return;
    auto keep = *it;
    subviews_.erase(it);
    subviews_.insert(subviews_.begin(), keep);
    keepLevelOrder();
}

// Keeps the subviews in rising level. The sort is stable, so views of one level stay in the order
// they were added or moved to.
void View::keepLevelOrder() {
    auto byLevel = [](const std::shared_ptr<View>& a, const std::shared_ptr<View>& b) { return a->level() < b->level(); };
    if (!std::is_sorted(subviews_.begin(), subviews_.end(), byLevel))
        std::stable_sort(subviews_.begin(), subviews_.end(), byLevel);
}

void View::removeFromSuperview() {
    View* parent = superview_;
    if (!parent) return;
    auto self = shared_from_this();  // the superview held the last reference perhaps
    Window* oldWindow = window();
    if (oldWindow) {
        Responder* first = oldWindow->firstResponder();
        // Climbs from the first responder to see whether it is this view or lies inside it. It has
        // to resign while still in the tree, because resigning finds the window through the
        // superviews.
        for (View* v = dynamic_cast<View*>(first); v; v = v->superview_)
            if (v == this) {
                first->resignFirstResponder();
                break;
            }
    }
    willMoveToSuperview(nullptr);
    parent->willRemoveSubview(this);
    auto& v = parent->subviews_;
    v.erase(std::remove(v.begin(), v.end(), self), v.end());
    superview_ = nullptr;
    didMoveToSuperview();
    if (oldWindow) notifyMovedToWindow();
    parent->setNeedsLayout();
}

void View::notifyMovedToWindow() {
    didMoveToWindow();
    // A copy, so a handler may add or remove subviews during the walk.
    auto subs = subviews_;
    for (auto& s : subs) s->notifyMovedToWindow();
}

// A view counts as its own descendant, which endEditing() needs when the view itself is being
// edited.
bool View::isDescendantOf(const View* view) const {
    for (const View* v = this; v; v = v->superview_)
        if (v == view) return true;
    return false;
}

Window* View::window() const {
    const View* v = this;
    while (v->superview_) v = v->superview_;
    // The root answers for the tree. A plain view at the root gives null, which also ends the
    // recursion.
    return v == this ? nullptr : v->window();
}

void View::setNeedsLayout() {
    needsLayout_ = true;
    // Stops at the first view already marked, as the way above it was marked along with it.
    for (View* v = this; v && !v->layoutBelow_; v = v->superview_) v->layoutBelow_ = true;
    if (Window* w = window()) w->scheduleLayout();
}

void View::layoutIfNeeded() {
    if (!layoutBelow_) return;
    // Both flags are cleared before the layout runs, so a request made during it stays marked
    // instead of being wiped afterwards.
    layoutBelow_ = false;
    if (needsLayout_) {
        needsLayout_ = false;
        if (owner_) owner_->viewWillLayoutSubviews();
        layoutSubviews();
        if (owner_) owner_->viewDidLayoutSubviews();
    }
    // Copied after the layout, so subviews it has just added are laid out in the same pass.
    auto subs = subviews_;
    for (auto& s : subs)
        if (s->layoutBelow_) s->layoutIfNeeded();
}

void View::sizeToFit() {
    Size s = sizeThatFits(bounds().size);
    Rect f = frame();
    setFrame(Rect(f.x(), f.y(), s.width, s.height));
}

Point View::convertPointTo(Point p, const View* to) const {
    // Goes through the root's coordinates, which a null `to` stands for; the two views must share
    // a root.
    Point w = toWindow(this).apply(p);
    return to ? toWindow(to).inverted().apply(w) : w;
}

Point View::convertPointFrom(Point p, const View* from) const {
    Point w = from ? toWindow(from).apply(p) : p;
    return toWindow(this).inverted().apply(w);
}

Rect View::convertRectTo(const Rect& r, const View* to) const {
    AffineTransform t = toWindow(this);
    if (to) t = t.concat(toWindow(to).inverted());
    return applyToRect(t, r);
}

Rect View::convertRectFrom(const Rect& r, const View* from) const {
    AffineTransform t = from ? toWindow(from) : AffineTransform{};
    return applyToRect(t.concat(toWindow(this).inverted()), r);
}

View* View::hitTest(Point p) {
    if (isHidden() || !userInteraction_ || alpha() < 0.01) return nullptr;
    // A point outside the view ends the search here, even where a subview sticks out beyond it.
    if (!pointInside(p)) return nullptr;
    auto subs = subviews_;
    // From the last subview to the first, as the later ones lie in front. The inverse takes the
    // point from this view's bounds into the subview's own.
    for (auto it = subs.rbegin(); it != subs.rend(); ++it) {
        Point q = toSuperview((*it)->layer()).inverted().apply(p);
        if (View* hit = (*it)->hitTest(q)) return hit;
    }
    return this;
}

Responder* View::nextResponder() const {
    if (owner_) return owner_;
    return superview_;
}

bool View::becomeFirstResponder() {
    if (!canBecomeFirstResponder()) return false;
    Window* w = window();
    if (!w) return false;
    Responder* current = w->firstResponder();
    if (current == this) return true;
    // The current responder may refuse, and then it keeps its place.
    if (current && !current->resignFirstResponder()) return false;
    w->setFirstResponder(this);
    return true;
}

bool View::resignFirstResponder() {
    Window* w = window();
    if (w && w->firstResponder() == this) w->setFirstResponder(nullptr);
    return true;
}

bool View::isFirstResponder() const {
    Window* w = window();
    return w && w->firstResponder() == this;
}

bool View::endEditing(bool force) {
    Window* w = window();
    if (!w) return true;
    View* first = dynamic_cast<View*>(w->firstResponder());
    // Nothing being edited inside this view counts as success.
    if (!first || !first->isDescendantOf(this)) return true;
    bool ok = first->resignFirstResponder();
    if (!ok && force) {
        w->setFirstResponder(nullptr);
        ok = true;
    }
    return ok;
}

void View::addGestureRecognizer(std::shared_ptr<GestureRecognizer> g) {
    if (!g) return;
    // A recognizer belongs to one view at a time; `g` holds it while the former view lets go.
    if (g->view_ && g->view_ != this) g->view_->removeGestureRecognizer(g.get());
    g->view_ = this;
    gestures_.push_back(std::move(g));
}

void View::removeGestureRecognizer(const GestureRecognizer* g) {
    auto it = std::find_if(gestures_.begin(), gestures_.end(), [&](auto& x) { return x.get() == g; });
    if (it == gestures_.end()) return;
    (*it)->view_ = nullptr;
    gestures_.erase(it);
}

bool View::isAnimatingChanges() {
    const auto& stack = transactions();
    return !stack.empty() && stack.back().group && stack.back().duration > 0;
}

void View::animateChange(const std::string& key, const AnimValue& to) {
    auto& stack = transactions();
    if (stack.empty() || !stack.back().group || stack.back().duration <= 0) return;
    const Transaction& t = stack.back();
    // A property changed again in the same block animates once, to its last value (a scroll view
    // keeping its end in view while the block shortens it).
    if (auto running = layer_->animationForKey(key); running && running->block == t.group.get() &&
                                                      running->values.size() == 2) {
        // Moves the end value and keeps the start. The count stays as it was, since this is still
        // one animation with one stop to wait for.
        running->values.back() = to;
        return;
    }
    // Starts from the value now on screen, so a change made in the middle of an animation goes on
    // from there without a jump.
    auto a = Animation::basic(key, layer_->presentationValue(key), to, t.duration, t.curve);
    // An identity to compare with. The stop handler holds the group, so its address is not reused
    // while that handler lives.
    a->block = t.group.get();
    a->delay = t.delay;
    // The layer gets its new value at once, so the start value has to cover the delay.
    a->fillBackwards = true;
    auto group = t.group;
    // Counted before the animation is added, so a stop reported at once cannot take the count
    // below zero.
    ++group->pending;
    a->onStop = [group](bool finished) { group->done(finished); };
    layer_->addAnimation(a, key);
}

void View::animate(double duration, std::function<void()> changes, std::function<void(bool)> completion) {
    animate(duration, 0, AnimationCurve::EaseInOut, std::move(changes), std::move(completion));
}

void View::animate(double duration, double delay, AnimationCurve curve, std::function<void()> changes,
                   std::function<void(bool)> completion) {
    auto group = std::make_shared<AnimationGroup>();
    group->completion = std::move(completion);
    transactions().push_back({duration, delay, curve, group});
    if (changes) changes();
    transactions().pop_back();
    group->closed = true;
    // With animations pending, the last to stop runs the completion. Otherwise a timer does:
    // duration 0.3 and delay 0.1 give 0.4 seconds, and duration 0 gives 0, after this call rather
    // than inside it.
    if (group->pending == 0 && group->completion) {
        // Nothing animated: the completion still runs after the block's time, as a real one would.
        fd::Timer::scheduled(std::max(0.0, duration > 0 ? delay + duration : 0.0), false,
                             [group](fd::Timer&) { group->fire(); }, fd::TimerMode::Common);
    }
}

void View::transition(View& view, double duration, std::function<void()> changes,
                      std::function<void(bool)> completion) {
    // The changes take effect at once; the duration only sets when the completion hears true.
    performWithoutAnimation(changes ? changes : [] {});
    if (!completion) return;
    fd::Timer::scheduled(std::max(0.0, duration), false,
                         [c = std::move(completion)](fd::Timer&) { c(true); }, fd::TimerMode::Common);
}

void View::performWithoutAnimation(const std::function<void()>& changes) {
    // The null group on top hides an enclosing animate() block until it is popped, so changes made
    // in between are not animated.
    transactions().push_back({0, 0, AnimationCurve::Linear, nullptr});
    changes();
    transactions().pop_back();
}

}  // namespace ui
