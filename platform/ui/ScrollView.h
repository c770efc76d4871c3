#pragma once

#include "ui/GestureRecognizer.h"
#include "ui/View.h"

#include <memory>

namespace ui {

class ScrollView;

class ScrollViewDelegate {
public:
    virtual ~ScrollViewDelegate() = default;
    virtual void scrollViewDidScroll(ScrollView&) {}
    virtual void scrollViewWillBeginDragging(ScrollView&) {}
    virtual void scrollViewDidEndDraggingWillDecelerate(ScrollView&, bool decelerate) {}
    virtual void scrollViewDidEndDecelerating(ScrollView&) {}
    virtual void scrollViewDidEndScrollingAnimation(ScrollView&) {}
};

// A view that shows part of a larger content: the content offset is its bounds origin.
// A finger drags it (its own pan recognizer); past the edges it follows at half speed when
// it bounces and stops when it does not; let go, it settles within the content, or on a page
// with paging, over 0.3 s of the clock.
class ScrollView : public View {
public:
    static constexpr double kSettleDuration = 0.3;

    ScrollView();
    explicit ScrollView(const Rect& frame);
    std::string typeName() const override { return "ScrollView"; }

    Point contentOffset() const { return bounds().origin; }
    void setContentOffset(Point offset);
    void setContentOffset(Point offset, bool animated);
    Size contentSize() const { return contentSize_; }
    // Content that shrank brings an offset left past its new end back within it, unless a finger
    // holds it or a release is settling it.
    void setContentSize(Size s);
    EdgeInsets contentInset() const { return inset_; }
    // Content left outside the offsets the new inset allows comes back within them (animated
    // inside an animation block), unless a finger holds it or a release is settling it.
    void setContentInset(EdgeInsets i);
    // A frame that grows likewise brings content left past the end of the offsets back within them;
    // one that shrinks while its content rests at its end (scrolled there, or wholly shown when the
    // shrink is animated) keeps that end in view, unless the input being typed into lies within.
    void setFrame(const Rect& frame) override;
    bool isScrollEnabled() const { return scrollEnabled_; }
    void setScrollEnabled(bool e);
    bool isPagingEnabled() const { return paging_; }
    void setPagingEnabled(bool p) { paging_ = p; }
    bool bounces() const { return bounces_; }
    void setBounces(bool b) { bounces_ = b; }
    bool alwaysBounceVertical = false;
    bool alwaysBounceHorizontal = false;
    bool showsVerticalScrollIndicator = true;
    bool showsHorizontalScrollIndicator = true;
    bool scrollsToTop = true;
    std::weak_ptr<ScrollViewDelegate> delegate;

    bool isDragging() const { return dragging_; }
    bool isDecelerating() const { return decelerating_; }
    PanGestureRecognizer& panGestureRecognizer() const { return *pan_; }

    // The offsets the content can rest at.
    Point minimumOffset() const;
    Point maximumOffset() const;
    void scrollRectToVisible(const Rect& rect, bool animated);

protected:
    // Called after every change of the offset (before the delegate hears of it).
    virtual void contentOffsetDidChange() {}
    // Moves the content by dy together with a drag in progress, so the finger keeps its place
    // (content above the view that changed size).
    void shiftContentOffset(double dy);
    ScrollViewDelegate* delegatePtr() const { return delegate.lock().get(); }

private:
    void handlePan(PanGestureRecognizer& pan);
    Point clampOffset(Point p) const;
    // Moves content resting outside the allowed offsets back within them, unless a finger holds it
    // or a release is settling it; the delegate is not told.
    void comeBackWithinOffsets();

    Size contentSize_;
    EdgeInsets inset_;
    bool scrollEnabled_ = true, paging_ = false, bounces_ = true;
    bool dragging_ = false, decelerating_ = false, releasing_ = false;
    Point dragStart_;
    std::shared_ptr<PanGestureRecognizer> pan_;
};

}  // namespace ui
