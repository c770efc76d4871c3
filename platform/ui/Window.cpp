/*
 * Hosts a root view controller and turns raw touch positions into calls on gesture recognizers and
 * the touched view. touchDown fixes the view and the recognizers for the whole touch in active_,
 * and moves and the release go to that same set, recognizers first. After each round
 * settleGestures picks at most one winner, which fails its rivals and may take the touch away from
 * the view. Layout requests are gathered into one pass on the main run loop.
 */
#include "ui/Window.h"

#include "foundation/Clock.h"
#include "foundation/RunLoop.h"
#include "ui/Application.h"
#include "ui/Control.h"
#include "ui/GestureRecognizer.h"
#include "ui/Screen.h"
#include "ui/ViewController.h"

namespace ui {

Window::Window() : Window(Screen::main().bounds()) {}

Window::Window(const Rect& frame) : View(frame) {}

Window::~Window() {
    // setKeyWindow was handed a plain pointer to this window, so the application must hear of its
    // end.
    Application::shared().windowWillClose(this);
}

void Window::makeKeyAndVisible() {
    Application::shared().setKeyWindow(this);
    setHidden(false);
    layoutIfNeeded();
}

bool Window::isKeyWindow() const { return Application::shared().keyWindow() == this; }

void Window::setRootViewController(std::shared_ptr<ViewController> controller) {
    if (root_ == controller) return;
    if (root_) {
        // Holds the old controller through its whole disappearance. Its view leaves between the
        // begin and end calls, as the new one's view is added between its own pair below.
        auto old = root_;
        old->beginAppearanceTransition(false);
        old->view()->removeFromSuperview();
        old->endAppearanceTransition();
    }
    root_ = std::move(controller);
    if (!root_) return;
    auto v = root_->view();
    v->setFrame(bounds());
    root_->beginAppearanceTransition(true);
    addSubview(v);
    root_->endAppearanceTransition();
}

void Window::setFirstResponder(View* view) {
    // Held weakly, so a destroyed view simply stops being first responder. The view must be owned
    // by a shared_ptr for shared_from_this to work.
    firstResponder_ = view ? std::weak_ptr<View>(view->shared_from_this()) : std::weak_ptr<View>();
}

void Window::scheduleLayout() {
    if (layoutScheduled_) return;
    layoutScheduled_ = true;
    std::weak_ptr<View> weak = weak_from_this();
    if (weak.expired()) {  // still being constructed
        layoutScheduled_ = false;
        return;
    }
    fd::RunLoop::main().post([weak] {
        if (auto self = std::static_pointer_cast<Window>(weak.lock())) {
            // Cleared before the layout runs, so a request made during the pass posts another one
            // instead of being lost.
            self->layoutScheduled_ = false;
            self->layoutIfNeeded();
        }
    });
}

void Window::layoutSubviews() {
    // view() is not called until the controller's view is loaded, so a layout pass does not ask
    // for it early.
    if (root_ && root_->isViewLoaded()) root_->view()->setFrame(bounds());
}

View* Window::touchedView(Point p) {
    View* hit = hitTest(convertPointFrom(p, nullptr));
    // The walk goes on to the top, so the outermost disabled control decides: the touch goes to
    // its superview, or to nothing if it has none.
    for (View* v = hit; v; v = v->superview())
        if (auto* control = dynamic_cast<Control*>(v); control && !control->isEnabled()) hit = v->superview();
    return hit;
}

void Window::touchDown(Point p) {
    // One touch is tracked at a time; a new one cancels the old.
    if (active_) touchCancel();
    layoutIfNeeded();
    ActiveTouch a;
    a.touch.location = a.touch.startLocation = p;
    a.touch.timestamp = fd::clock().now();
    View* hit = touchedView(p);
    if (hit) {
        a.view = hit->shared_from_this();
        a.touch.view = hit;
        // As on the platform, a control takes its own taps: single-tap recognizers of the
        // views around it do not compete for them.
        bool inControl = false;
        // Collected from the innermost view outwards, which is also the order in which
        // settleGestures looks for a winner.
        for (View* v = hit; v; v = v->superview()) {
            for (auto& g : v->gestureRecognizers()) {
                if (!g->isEnabled()) continue;
                auto* tap = dynamic_cast<TapGestureRecognizer*>(g.get());
                if (inControl && tap && tap->numberOfTapsRequired == 1) continue;
                g->reset();
                a.recognizers.push_back(g);
            }
            // Set after the control's own recognizers are collected, so those still take part. For
            // a button in a tappable row, the row's single tap is skipped but its double tap is
            // kept.
            if (auto* c = dynamic_cast<Control*>(v); c && c->isEnabled()) inControl = true;
        }
    }
    active_ = std::move(a);
    for (auto& g : std::vector(active_->recognizers)) g->touchBegan(active_->touch);
    settleGestures();
    // A recognizer's action may have ended the touch.
    if (!active_) return;
    if (auto v = active_->view.lock(); v && !active_->viewCancelled) v->touchesBegan(active_->touch);
}

void Window::touchMove(Point p) {
    if (!active_) return;
    active_->touch.location = p;
    active_->touch.timestamp = fd::clock().now();
    for (auto& g : std::vector(active_->recognizers))
        if (!g->isDone()) g->touchMoved(active_->touch);
    settleGestures();
    if (!active_) return;
    if (auto v = active_->view.lock(); v && !active_->viewCancelled) v->touchesMoved(active_->touch);
}

void Window::touchUp(Point p) {
    if (!active_) return;
    active_->touch.location = p;
    active_->touch.timestamp = fd::clock().now();
    for (auto& g : std::vector(active_->recognizers))
        if (!g->isDone()) g->touchEnded(active_->touch);
    settleGestures();
    if (!active_) return;
    if (auto v = active_->view.lock(); v && !active_->viewCancelled) v->touchesEnded(active_->touch);
    finishTouch();
}

void Window::touchCancel() {
    if (!active_) return;
    for (auto& g : std::vector(active_->recognizers))
        if (!g->isDone()) g->touchCancelled(active_->touch);
    if (auto v = active_->view.lock(); v && !active_->viewCancelled) v->touchesCancelled(active_->touch);
    finishTouch();
}

void Window::gestureStateChanged(GestureRecognizer*) { settleGestures(); }

// The first recognizer in the list that has recognized wins, and those not yet done are failed.
void Window::settleGestures() {
    if (!active_) return;
    GestureRecognizer* winner = nullptr;
    for (auto& g : active_->recognizers)
        if (g->hasRecognized() || g->state() == GestureState::Ended) {
            winner = g.get();
            break;
        }
    if (!winner) return;
    for (auto& g : active_->recognizers)
        if (g.get() != winner && !g->isDone()) g->fail();
    if (winner->cancelsTouchesInView() && !active_->viewCancelled) {
        // Set before the call, so the view is cancelled once even if its handler leads back here.
        active_->viewCancelled = true;
        if (auto v = active_->view.lock()) v->touchesCancelled(active_->touch);
    }
}

void Window::finishTouch() {
    auto a = std::move(active_);
    // A moved-from optional still holds a value, so this reset is what ends the touch. It comes
    // before the recognizers are reset, so a state change they report finds no active touch.
    active_.reset();
    if (!a) return;
    for (auto& g : a->recognizers) g->reset();
}

}  // namespace ui
