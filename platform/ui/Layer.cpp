/*
 * Keeps a tree of layers with model values, and works out what shows on screen by laying the
 * running animations over them. setValue() changes the model at once and, on a layer without a
 * view, may start an action from the value shown before to the new one. addAnimation() files an
 * animation in running_ with a timer that calls finish() at its end. The presentation methods
 * sample running_ against the clock and fall back to the model; sampling never writes the model,
 * so its value shows again once an animation is removed.
 */
#include "ui/Layer.h"

#include "foundation/Clock.h"
#include "foundation/Timer.h"
#include "ui/DrawnState.h"
#include "ui/View.h"

#include <cairo.h>

#include <algorithm>
#include <utility>

namespace ui {

namespace {
AnimValue colorValue(const std::optional<Color>& c) {
    Color v = c.value_or(Color::clear());
    return {v.r, v.g, v.b, v.a};
}
Rect rectOf(const AnimValue& v) { return v.size() >= 4 ? Rect(v[0], v[1], v[2], v[3]) : Rect(); }
AffineTransform transformOf(const AnimValue& v) {
    return v.size() >= 6 ? AffineTransform{v[0], v[1], v[2], v[3], v[4], v[5]} : AffineTransform{};
}
// Animations of `key` inside `a` (itself, or a group's children), with the group's timing.
void collect(const std::shared_ptr<Animation>& a, const std::string& key,
             std::vector<std::shared_ptr<Animation>>& out) {
    // Groups may nest: only the leaves are matched by key path, and a group's own key path is not
    // looked at.
    if (!a->children.empty()) {
        for (const auto& c : a->children) collect(c, key, out);
    } else if (a->keyPath == key) {
        out.push_back(a);
    }
}
}  // namespace

Layer::Layer() = default;

Layer::~Layer() {
    for (auto& r : running_)
        if (r.timer) r.timer->invalidate();
    // Sublayers may be held elsewhere and outlive this layer, so their plain back pointers must be
    // cleared.
    for (auto& s : sublayers_) s->superlayer_ = nullptr;
}

Rect Layer::frame() const {
    Rect b(0, 0, bounds_.width(), bounds_.height());
    // Moves the anchor to the origin, transforms about it, then moves it to the position. With
    // bounds 100 x 40, anchor (0.5, 0.5), position (70, 30) and no transform, the frame is (20,
    // 10, 100, 40).
    AffineTransform t = AffineTransform::translation(-anchorPoint_.x * b.width(), -anchorPoint_.y * b.height())
                            .concat(transform_)
                            .concat(AffineTransform::translation(position_.x, position_.y));
    return applyToRect(t, b);
}

void Layer::setFrame(const Rect& r) {
    // Keeps the bounds origin, which is the layer's own coordinate offset, and changes only the
    // size.
    setBounds(Rect(bounds_.x(), bounds_.y(), r.width(), r.height()));
    setPosition({r.x() + anchorPoint_.x * r.width(), r.y() + anchorPoint_.y * r.height()});
}

void Layer::setBackgroundColor(std::optional<Color> c) {
    AnimValue v = colorValue(c);
    setValue("backgroundColor", v);
    // setValue() stores four components and so turns no colour into clear; writing the optional
    // afterwards keeps none distinct from clear.
    background_ = c;
}

void Layer::addSublayer(std::shared_ptr<Layer> layer) {
    if (!layer || layer.get() == this) return;
    // Detaching first keeps a layer under one parent; adding a present sublayer again moves it to
    // the end.
    layer->removeFromSuperlayer();
    layer->superlayer_ = this;
    sublayers_.push_back(std::move(layer));
}

void Layer::removeFromSuperlayer() {
    if (!superlayer_) return;
    // Holds the layer through the erase, which may drop its last other owner before superlayer_ is
    // written below. The layer must be owned by a shared_ptr for this.
    auto self = shared_from_this();
    auto& v = superlayer_->sublayers_;
    v.erase(std::remove(v.begin(), v.end(), self), v.end());
    superlayer_ = nullptr;
}

AnimValue Layer::value(const std::string& key) const {
    if (key == "position") return {position_.x, position_.y};
    if (key == "bounds") return {bounds_.x(), bounds_.y(), bounds_.width(), bounds_.height()};
    if (key == "opacity") return {opacity_};
    if (key == "transform") return {transform_.a, transform_.b, transform_.c, transform_.d, transform_.tx, transform_.ty};
    if (key == "backgroundColor") return colorValue(background_);
    if (key == "cornerRadius") return {cornerRadius_};
    if (key == "borderWidth") return {borderWidth_};
    auto it = custom_.find(key);
    return it == custom_.end() ? AnimValue{0} : it->second;
}

void Layer::setModel(const std::string& key, const AnimValue& v) {
    if (key == "position" && v.size() >= 2) position_ = {v[0], v[1]};
    else if (key == "bounds" && v.size() >= 4) bounds_ = rectOf(v);
    else if (key == "opacity" && !v.empty()) opacity_ = v[0];
    else if (key == "transform" && v.size() >= 6) transform_ = transformOf(v);
    else if (key == "backgroundColor" && v.size() >= 4) background_ = Color{v[0], v[1], v[2], v[3]};
    else if (key == "cornerRadius" && !v.empty()) cornerRadius_ = v[0];
    else if (key == "borderWidth" && !v.empty()) borderWidth_ = v[0];
    else custom_[key] = v;
}

void Layer::setValue(const std::string& key, AnimValue v) {
    // Read before the model changes, or the animation would start at its own end value. Reading
    // the shown value lets a change made in mid-animation go on from where the layer appears.
    AnimValue from = view_ ? AnimValue{} : presentationValue(key);
    setModel(key, v);
    didChangeValue(key);
    if (view_) return;  // views animate through View::animate
    // Asked after the change, so the action can look at the new model value.
    auto action = actionForKey(key);
    if (!action) return;
    // An action without values or children supplies just the timing and gets the change itself:
    // opacity going from 1 to 0.2 becomes values 1 and 0.2 at key times 0 and 1. An action that
    // has its own is added as it is.
    if (action->values.empty() && action->children.empty()) {
        action->keyPath = key;
        action->values = {from, v};
        action->keyTimes = {0, 1};
    }
    addAnimation(action, key);
}

double Layer::floatValue(const std::string& key) const {
    AnimValue v = value(key);
    return v.empty() ? 0 : v[0];
}

bool Layer::shownValue(const std::string& key, AnimValue& out) const {
    double now = fd::clock().now();
    bool found = false;
    // Animations do not add up: a later entry in running_ overwrites out, so the one added last
    // wins among those in effect.
    for (const auto& r : running_) {
        std::vector<std::shared_ptr<Animation>> parts;
        collect(r.animation, key, parts);
        if (parts.empty()) continue;
        const Animation& top = *r.animation;
        double begin = top.beginTime, end = top.endTime();
        // Outside its time span an animation counts only if it, or its first matching part, fills
        // in that direction.
        if (now < begin && !top.fillBackwards && !parts.front()->fillBackwards) continue;
        if (now >= end && !(top.fillForwards || parts.front()->fillForwards)) continue;
        // A group's own curve paces the time its children see.
        double elapsed = now - begin;
        if (!top.children.empty() && top.duration > 0)
            elapsed = applyCurve(top.curve, std::clamp(elapsed / top.duration, 0.0, 1.0)) * top.duration;
        for (const auto& p : parts) {
            double d = top.children.empty() ? top.duration : std::min(p->duration, top.duration);
            // A child's begin time counts from the group's start, and its duration is capped by
            // the group's. A child that begins at 0.5 and lasts 1 is halfway at 1 second of group
            // time; a zero duration goes straight to the end value.
            double local = d > 0 ? (elapsed - (top.children.empty() ? 0 : p->beginTime)) / d : 1;
            out = p->valueAtProgress(std::clamp(local, 0.0, 1.0));
            found = true;
        }
    }
    return found;
}

AnimValue Layer::presentationValue(const std::string& key) const {
    AnimValue v;
    if (shownValue(key, v)) return v;
    return value(key);
}

// A layer with no animation shows its model values: the accessors below read them directly, as
// the frame's every view asks them.
double Layer::presentationFloat(const std::string& key) const {
    if (running_.empty()) {
        if (key == "cornerRadius") return cornerRadius_;
        if (key == "borderWidth") return borderWidth_;
        if (key == "opacity") return opacity_;
    }
    AnimValue v = presentationValue(key);
    return v.empty() ? 0 : v[0];
}

Point Layer::presentationPosition() const {
    if (running_.empty()) return position_;
    AnimValue v = presentationValue("position");
    return v.size() >= 2 ? Point{v[0], v[1]} : position_;
}
Rect Layer::presentationBounds() const { return running_.empty() ? bounds_ : rectOf(presentationValue("bounds")); }
double Layer::presentationOpacity() const { return running_.empty() ? opacity_ : presentationFloat("opacity"); }
AffineTransform Layer::presentationTransform() const {
    return running_.empty() ? transform_ : transformOf(presentationValue("transform"));
}

Rect Layer::presentationFrame() const {
    Rect b = presentationBounds();
    Point p = presentationPosition();
    Rect local(0, 0, b.width(), b.height());
    AffineTransform t = AffineTransform::translation(-anchorPoint_.x * b.width(), -anchorPoint_.y * b.height())
                            .concat(presentationTransform())
                            .concat(AffineTransform::translation(p.x, p.y));
    return applyToRect(t, local);
}

std::optional<Color> Layer::presentationBackgroundColor() const {
    AnimValue v;
    // Goes to shownValue() directly because presentationValue() would report a missing model
    // colour as clear.
    if (!running_.empty() && shownValue("backgroundColor", v) && v.size() >= 4) return Color{v[0], v[1], v[2], v[3]};
    return background_;
}

void Layer::addAnimation(std::shared_ptr<Animation> animation, std::string key) {
    if (!animation) return;
    if (key.empty()) key = "animation-" + std::to_string(++nextKey_);
    // A key names one animation at a time: the earlier one is stopped, and its callback told
    // false, before the new one is filed.
    removeAnimation(key);
    // A positive begin time is taken as an absolute clock time and ignores the delay; it must be
    // settled before endTime() sets the timer below.
    if (animation->beginTime <= 0) animation->beginTime = fd::clock().now() + animation->delay;
    std::weak_ptr<Layer> weak = weak_from_this();
    std::weak_ptr<Animation> weakAnim = animation;
    auto onStop = std::make_shared<StopCallback>(std::move(animation->onStop));
    animation->onStop = nullptr;
    // The weak captures keep the timer from holding the layer or the animation alive; if either is
    // gone when it fires, nothing happens.
    auto timer = fd::Timer::scheduledAt(animation->endTime(), 0, false, [weak, weakAnim, onStop](fd::Timer&) {
        auto self = weak.lock();
        auto a = weakAnim.lock();
        if (self && a) self->finish(a);
    }, fd::TimerMode::Common);
    running_.push_back({key, std::move(animation), std::move(timer), onStop});
}

Layer::StopCallback Layer::takeStopCallback(const Running& running) {
    StopCallback cb;
    // Exchanging with null takes the callback out for good, so finishing and stopping cannot both
    // run it.
    if (auto held = running.onStop.lock()) cb = std::exchange(*held, nullptr);
    if (!cb) cb = std::exchange(running.animation->onStop, nullptr);  // set after it was added
    return cb;
}

void Layer::finish(const std::shared_ptr<Animation>& animation) {
    auto self = shared_from_this();  // onStop may release the view that owns this layer
    auto it = std::find_if(running_.begin(), running_.end(), [&](const Running& r) { return r.animation == animation; });
    if (it == running_.end()) return;
    Running r = *it;
    auto cb = takeStopCallback(r);
    r.timer.reset();
    // An animation kept after completion stays in running_ without a timer, so that a forward fill
    // goes on showing its end value.
    if (animation->removedOnCompletion) running_.erase(it);
    else it->timer.reset();
    // Runs last, when running_ is settled, as the callback may add or remove animations and
    // invalidate the iterator.
    if (cb) cb(true);
}

void Layer::stop(Running r, bool finished) {
    auto cb = takeStopCallback(r);  // before the timer lets go of it
    if (r.timer) r.timer->invalidate();
    if (cb) cb(finished);
}

void Layer::removeAnimation(const std::string& key) {
    auto it = std::find_if(running_.begin(), running_.end(), [&](const Running& r) { return r.key == key; });
    if (it == running_.end()) return;
    Running r = *it;
    // Erased before the callback runs, so a callback that removes the same key finds nothing and
    // one that adds it again is not undone.
    running_.erase(it);
    stop(std::move(r), false);
}

void Layer::removeAllAnimations() {
    // Emptying running_ first lets animations started by the callbacks survive this call.
    auto all = std::move(running_);
    running_.clear();
    for (auto& r : all) stop(std::move(r), false);
}

std::vector<std::string> Layer::animationKeys() const {
    std::vector<std::string> keys;
    for (const auto& r : running_) keys.push_back(r.key);
    return keys;
}

std::shared_ptr<Animation> Layer::animationForKey(const std::string& key) const {
    for (const auto& r : running_)
        if (r.key == key) return r.animation;
    return nullptr;
}

bool Layer::isAnimating(const std::string& keyPath) const {
    AnimValue v;
    // Stays true after the end for an animation that is kept and fills forwards, and is false
    // during a delay without a backward fill.
    return shownValue(keyPath, v);
}

void Layer::addDrawnState(DrawnState& s) const {
    // Where the layer lies (its position, anchor and bounds origin) is the caller's: the matrix
    // it is drawn with.
    const Rect b = presentationBounds();
    s.add(b.width()), s.add(b.height());
    AffineTransform t = presentationTransform();
    s.add(t.a), s.add(t.b), s.add(t.c), s.add(t.d), s.add(t.tx), s.add(t.ty);
    s.add(presentationOpacity()), s.add(hidden_);
    s.add(presentationBackgroundColor());
    s.add(presentationCornerRadius()), s.add(presentationBorderWidth()), s.add(borderColor_);
    s.add(masksToBounds_);
    s.add(shadowColor_), s.add(shadowOpacity_), s.add(shadowOffset_.width), s.add(shadowOffset_.height);
    s.add(shadowRadius_);
    auto addKey = [&](const std::string& key) {
        s.add(key);
        for (double v : presentationValue(key)) s.add(v);
    };
    for (const auto& entry : custom_) addKey(entry.first);
    for (const auto& r : running_)
        if (!custom_.count(r.key)) addKey(r.animation ? r.animation->keyPath : r.key);
}

Rect Layer::drawnExtent() const {
    Rect b = presentationBounds();
    if (shadowOpacity_ <= 0) return b;
    // Grows the shadow by half its radius on each side. For bounds 100 x 40 at the origin, radius
    // 6 and offset (0, 2), the extent is (-3, -1, 106, 46).
    const double grow = std::max(0.0, shadowRadius_) / 2;
    Rect shadow = b.offsetBy(shadowOffset_.width, shadowOffset_.height).insetBy(-grow, -grow);
    return b.unionWith(shadow);
}

void ShapeLayer::addDrawnState(DrawnState& s) const {
    Layer::addDrawnState(s);
    path_.addDrawnState(s);
    s.add(fill_), s.add(stroke_), s.add(lineWidth_);
}

Rect ShapeLayer::drawnExtent() const {
    Rect extent = Layer::drawnExtent();
    if (path_.isEmpty()) return extent;
    const double half = stroke_ ? std::max(0.0, lineWidth_) / 2 + 1 : 0;
    return extent.unionWith(path_.boundingBox().insetBy(-half, -half));
}

void ShapeLayer::drawInContext(cairo_t* cr) const {
    if (path_.isEmpty()) return;
    cairo_save(cr);
    // The current path is not part of what cairo_save() keeps, so one left by earlier drawing
    // would be filled along with this one.
    cairo_new_path(cr);
    path_.apply(cr);
    if (fill_ && !fill_->isClear()) {
        cairo_set_source_rgba(cr, fill_->r, fill_->g, fill_->b, fill_->a);
        // A plain fill consumes the path, which the stroke still needs. Stroking second puts the
        // inner half of the line over the fill.
        if (stroke_) cairo_fill_preserve(cr);
        else cairo_fill(cr);
    }
    if (stroke_ && lineWidth() > 0) {
        cairo_set_source_rgba(cr, stroke_->r, stroke_->g, stroke_->b, stroke_->a);
        cairo_set_line_width(cr, lineWidth_);
        cairo_stroke(cr);
    }
    // With a stroke colour but no line width the preserved path is still there, and
    // cairo_restore() would not remove it.
    cairo_new_path(cr);
    cairo_restore(cr);
}

}  // namespace ui
