#include "ui/ScrollView.h"

#include "ui/KeyInput.h"

#include <algorithm>
#include <cmath>

namespace ui {

ScrollView::ScrollView() {
    setClipsToBounds(true);
    pan_ = std::make_shared<PanGestureRecognizer>([this](GestureRecognizer& g) {
        handlePan(static_cast<PanGestureRecognizer&>(g));
    });
    // A drag across a direction the content cannot move in is left to others (a row's swipe).
    pan_->shouldBegin = [this](GestureRecognizer& g) {
        Point t = static_cast<PanGestureRecognizer&>(g).translationInView(nullptr);
        Size b = bounds().size;
        bool canX = alwaysBounceHorizontal || contentSize_.width + inset_.left + inset_.right > b.width;
        bool canY = alwaysBounceVertical || contentSize_.height + inset_.top + inset_.bottom > b.height;
        if (std::fabs(t.x) > std::fabs(t.y)) return canX;
        return canY;
    };
    addGestureRecognizer(pan_);
}

ScrollView::ScrollView(const Rect& frame) : ScrollView() { setFrame(frame); }

void ScrollView::setScrollEnabled(bool e) {
    scrollEnabled_ = e;
    pan_->setEnabled(e);
}

void ScrollView::setContentInset(EdgeInsets i) {
    inset_ = i;
    comeBackWithinOffsets();
}

void ScrollView::setContentSize(Size s) {
    const Size before = contentSize_;
    contentSize_ = s;
    if (s.width < before.width || s.height < before.height) comeBackWithinOffsets();
}

void ScrollView::setFrame(const Rect& frame) {
    const Size before = bounds().size;
    const Point was = contentOffset();
    // At its end: scrolled there, or (in a transition of the screen, not its first layout) all of
    // the content showing. A view holding the input being typed into keeps that input's place.
    const View* typing = keyinput::focusedInput();
    const bool atEnd = !dragging_ && !releasing_ && std::fabs(was.y - maximumOffset().y) <= 0.5 &&
                       (maximumOffset().y > minimumOffset().y || View::isAnimatingChanges()) &&
                       !(typing && typing->isDescendantOf(this));
    View::setFrame(frame);
    if (bounds().size.width > before.width || bounds().size.height > before.height) comeBackWithinOffsets();
    // Content resting at its end (the newest message of a chat) keeps it in view as the view
    // shortens; content resting elsewhere, or past its end, keeps its offset.
    if (atEnd && bounds().size.height < before.height) {
        const Rect b = bounds();
        const Point end{b.origin.x, maximumOffset().y};
        if (!(end == b.origin)) {
            setBounds(Rect(end, b.size));
            contentOffsetDidChange();
        }
    }
}

void ScrollView::comeBackWithinOffsets() {
    if (dragging_ || releasing_) return;
    Rect b = bounds();
    Point inside = clampOffset(b.origin);
    if (inside == b.origin) return;
    setBounds(Rect(inside, b.size));
    // Not reported to the delegate: one that sets its inset on every scroll (a footer still
    // loading) would undo the change it is making.
    contentOffsetDidChange();
}

Point ScrollView::minimumOffset() const { return {-inset_.left, -inset_.top}; }

Point ScrollView::maximumOffset() const {
    Size b = bounds().size;
    return {std::max(-inset_.left, contentSize_.width + inset_.right - b.width),
            std::max(-inset_.top, contentSize_.height + inset_.bottom - b.height)};
}

Point ScrollView::clampOffset(Point p) const {
    Point lo = minimumOffset(), hi = maximumOffset();
    return {std::clamp(p.x, lo.x, hi.x), std::clamp(p.y, lo.y, hi.y)};
}

void ScrollView::setContentOffset(Point offset) {
    Rect b = bounds();
    if (b.origin == offset) return;
    View::performWithoutAnimation([&] { setBounds(Rect(offset, b.size)); });
    contentOffsetDidChange();
    if (auto d = delegate.lock()) d->scrollViewDidScroll(*this);
}

void ScrollView::shiftContentOffset(double dy) {
    if (dy == 0) return;
    dragStart_.y += dy;
    Point o = contentOffset();
    setContentOffset({o.x, o.y + dy});
}

void ScrollView::setContentOffset(Point offset, bool animated) {
    if (!animated) {
        setContentOffset(offset);
        return;
    }
    Rect b = bounds();
    auto self = std::static_pointer_cast<ScrollView>(shared_from_this());
    View::animate(kSettleDuration, 0, AnimationCurve::EaseInOut, [&] { setBounds(Rect(offset, b.size)); },
                  [self](bool) {
                      if (auto d = self->delegate.lock()) d->scrollViewDidEndScrollingAnimation(*self);
                  });
    contentOffsetDidChange();
    if (auto d = delegate.lock()) d->scrollViewDidScroll(*this);
}

void ScrollView::scrollRectToVisible(const Rect& r, bool animated) {
    Rect b = bounds();
    Point o = b.origin;
    if (r.maxY() > b.maxY()) o.y = r.maxY() - b.height();
    if (r.y() < o.y) o.y = r.y();
    if (r.maxX() > b.maxX()) o.x = r.maxX() - b.width();
    if (r.x() < o.x) o.x = r.x();
    setContentOffset(clampOffset(o), animated);
}

void ScrollView::handlePan(PanGestureRecognizer& pan) {
    Size b = bounds().size;
    bool canX = alwaysBounceHorizontal || contentSize_.width + inset_.left + inset_.right > b.width;
    bool canY = alwaysBounceVertical || contentSize_.height + inset_.top + inset_.bottom > b.height;
    switch (pan.state()) {
    case GestureState::Began:
        dragging_ = true;
        dragStart_ = contentOffset();
        if (auto d = delegate.lock()) d->scrollViewWillBeginDragging(*this);
        [[fallthrough]];
    case GestureState::Changed: {
        Point t = pan.translationInView(nullptr);
        Point want{canX ? dragStart_.x - t.x : dragStart_.x, canY ? dragStart_.y - t.y : dragStart_.y};
        Point inside = clampOffset(want);
        if (bounces_) {
            // Past an edge the content follows at half the finger's speed.
            want = {inside.x + (want.x - inside.x) / 2, inside.y + (want.y - inside.y) / 2};
        } else {
            want = inside;
        }
        setContentOffset(want);
        break;
    }
    case GestureState::Ended:
    case GestureState::Cancelled: {
        dragging_ = false;
        Point target = clampOffset(contentOffset());
        if (paging_ && b.width > 0 && b.height > 0) {
            Point t = pan.translationInView(nullptr);
            auto page = [](double start, double moved, double size, double lo, double hi) {
                double p = std::round(start / size);
                if (moved <= -size * 0.15 || moved >= size * 0.15) p += moved < 0 ? 1 : -1;  // a flick turns one page
                return std::clamp(p * size, lo, hi);
            };
            Point lo = minimumOffset(), hi = maximumOffset();
            if (canX) target.x = page(dragStart_.x, t.x, b.width, lo.x, hi.x);
            if (canY) target.y = page(dragStart_.y, t.y, b.height, lo.y, hi.y);
        }
        bool decelerate = !(target == contentOffset());
        Point released = contentOffset();
        releasing_ = true;
        if (auto d = delegate.lock()) d->scrollViewDidEndDraggingWillDecelerate(*this, decelerate);
        releasing_ = false;
        // A delegate that moved the content itself has taken over: no settling.
        if (!(contentOffset() == released)) break;
        // The delegate may have changed the inset (a pull-to-refresh holding its header open):
        // settle within the inset as it is now.
        if (!paging_) target = clampOffset(contentOffset());
        decelerate = !(target == contentOffset());
        if (!decelerate) break;
        decelerating_ = true;
        // The settle animation sits on this view's own layer: a strong hold would be a cycle.
        std::weak_ptr<ScrollView> weak = std::static_pointer_cast<ScrollView>(shared_from_this());
        Rect bb = bounds();
        View::animate(kSettleDuration, 0, AnimationCurve::EaseOut, [&] { setBounds(Rect(target, bb.size)); },
                      [weak](bool) {
                          auto self = weak.lock();
                          if (!self) return;
                          self->decelerating_ = false;
                          if (auto d = self->delegate.lock()) d->scrollViewDidEndDecelerating(*self);
                      });
        contentOffsetDidChange();
        if (auto d = delegate.lock()) d->scrollViewDidScroll(*this);
        break;
    }
    default: break;
    }
}

}  // namespace ui
