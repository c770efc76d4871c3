#include "ui/ViewController.h"

#include "foundation/Log.h"
#include "ui/NavigationController.h"
#include "ui/Screen.h"
#include "ui/TabBarController.h"
#include "ui/View.h"
#include "ui/Window.h"

#include <algorithm>
#include <utility>

namespace ui {

namespace {
// Runs `changes` animated over `duration` (or at once), then `done`.
void runTransition(bool animated, double duration, const std::function<void()>& changes, std::function<void()> done) {
    if (!animated) {
        changes();
        done();
        return;
    }
    View::animate(duration, 0, AnimationCurve::EaseInOut, changes, [done = std::move(done)](bool) { done(); });
}
}  // namespace

ViewController::ViewController() = default;

ViewController::~ViewController() {
    if (view_ && view_->owner_ == this) view_->owner_ = nullptr;
    for (auto& c : children_) c->parent_ = nullptr;
    if (presented_) presented_->presenting_ = nullptr;
}

std::shared_ptr<View> ViewController::view() {
    if (!view_ && !loading_) {
        loading_ = true;
        loadView();
        if (!view_) setView(make<View>(Screen::main().bounds()));
        loading_ = false;
        viewDidLoad();
    }
    return view_;
}

void ViewController::setView(std::shared_ptr<View> view) {
    if (view_ && view_->owner_ == this) view_->owner_ = nullptr;
    view_ = std::move(view);
    if (view_) view_->owner_ = this;
}

void ViewController::loadView() { setView(make<View>(Screen::main().bounds())); }

void ViewController::setTitle(std::string title) {
    title_ = title;
    navigationItem_.setTitle(std::move(title));
}

void ViewController::addChildViewController(std::shared_ptr<ViewController> child) {
    if (!child || child.get() == this) return;
    if (child->parent_ == this) return;
    child->removeFromParentViewController();
    child->parent_ = this;
    children_.push_back(std::move(child));
}

void ViewController::removeFromParentViewController() {
    if (!parent_) return;
    auto self = shared_from_this();
    auto& v = parent_->children_;
    v.erase(std::remove(v.begin(), v.end(), self), v.end());
    parent_ = nullptr;
}

NavigationController* ViewController::navigationController() const {
    for (ViewController* p = parent_; p; p = p->parent_)
        if (auto* n = dynamic_cast<NavigationController*>(p)) return n;
    return nullptr;
}

TabBarController* ViewController::tabBarController() const {
    for (ViewController* p = parent_; p; p = p->parent_)
        if (auto* t = dynamic_cast<TabBarController*>(p)) return t;
    return nullptr;
}

void ViewController::beginAppearanceTransition(bool appearing, bool animated) {
    if (appearing) {
        if (phase_ == Phase::Appearing || phase_ == Phase::Shown) return;
        phase_ = Phase::Appearing;
        onScreen_ = true;
        animated_ = animated;
        view();
        viewWillAppear(animated);
    } else {
        if (phase_ == Phase::Gone || phase_ == Phase::Disappearing) return;
        phase_ = Phase::Disappearing;
        animated_ = animated;
        viewWillDisappear(animated);
    }
    for (auto* c : childrenForAppearance()) c->beginAppearanceTransition(appearing, animated);
}

void ViewController::endAppearanceTransition() {
    if (phase_ == Phase::Appearing) {
        phase_ = Phase::Shown;
        viewDidAppear(animated_);
    } else if (phase_ == Phase::Disappearing) {
        phase_ = Phase::Gone;
        onScreen_ = false;
        viewDidDisappear(animated_);
    } else {
        return;
    }
    for (auto* c : childrenForAppearance()) c->endAppearanceTransition();
}

void ViewController::presentViewController(std::shared_ptr<ViewController> controller, bool animated,
                                           std::function<void()> completion) {
    if (controller && dismissing_ && !controller->presenting_) {
        pendingPresentations_.push_back({std::move(controller), animated, std::move(completion)});
        return;
    }
    if (!controller || presented_ || controller->presenting_) {
        FD_LOG("present refused: %s already presents a screen", typeName().c_str());
        return;
    }
    Window* window = isViewLoaded() ? view_->window() : nullptr;
    if (!window) {
        FD_LOG("present refused: %s is not on screen", typeName().c_str());
        return;
    }
    ViewController* root = this;
    while (root->parent_) root = root->parent_;
    presented_ = controller;
    controller->presenting_ = this;
    // What the screen puts on the window while it loads and hears it will appear (a loading view,
    // a hint) stays above it: the screen goes in below the first of those.
    const std::vector<std::shared_ptr<View>> before = window->subviews();
    auto v = controller->view();
    Rect b = window->bounds();
    v->setFrame(animated ? b.offsetBy(0, b.height()) : b);
    // As with a push: what goes away hears of it before what comes.
    root->beginAppearanceTransition(false, animated);
    controller->beginAppearanceTransition(true, animated);
    const auto& now = window->subviews();
    const auto added = std::find_if(now.begin(), now.end(), [&before](const std::shared_ptr<View>& s) {
        return std::find(before.begin(), before.end(), s) == before.end();
    });
    window->insertSubview(v, static_cast<size_t>(added - now.begin()));
    auto rootView = root->view();
    // The root may be released while the transition runs; do not call into it then.
    std::weak_ptr<ViewController> weakRoot = root->weak_from_this();
    // The screen is held until its entrance ends, even if its presenter goes meanwhile: the end
    // timer, not the view's layer, owns this completion, so the hold ends with the animation.
    runTransition(animated, 0.3, [v, b] { v->setFrame(b); },
                  [controller, weakRoot, rootView, completion = std::move(completion)] {
                      // Dismissed before its entrance ended: the dismissal owns what is underneath
                      // and the appearance ends; only the caller's completion is still due.
                      if (controller->presenting_ && controller->phase_ == Phase::Appearing) {
                          // Full-screen: what is underneath is no longer on screen.
                          rootView->setHidden(true);
                          controller->endAppearanceTransition();
                          if (auto root = weakRoot.lock()) root->endAppearanceTransition();
                      }
                      if (completion) completion();
                  });
}

void ViewController::dismissViewController(bool animated, std::function<void()> completion) {
    if (!presented_) {
        if (presenting_) presenting_->dismissViewController(animated, std::move(completion));
        return;
    }
    auto target = presented_;
    if (target->presented_) target->dismissViewController(false);
    ViewController* root = this;
    while (root->parent_) root = root->parent_;
    auto v = target->view();
    auto rootView = root->view();
    rootView->setHidden(false);
    target->beginAppearanceTransition(false, animated);
    root->beginAppearanceTransition(true, animated);
    Rect f = v->frame();
    // The root may be released while the transition runs; do not call into it then.
    std::weak_ptr<ViewController> weakRoot = root->weak_from_this();
    // As when presenting: the leaving screen and its presenter live until the exit ends, so the
    // screen hears it is gone then even if the presenter's owner lets go of it meanwhile.
    auto self = shared_from_this();
    dismissing_ = true;
    runTransition(animated, 0.3, [v, f] { v->setFrame(f.offsetBy(0, f.height())); },
                  [self, target, weakRoot, v, completion = std::move(completion)] {
                      v->removeFromSuperview();
                      if (self->presented_ == target) {
                          self->presented_.reset();
                          // With presentations waiting, one the completion asks for waits behind them.
                          self->dismissing_ = !self->pendingPresentations_.empty();
                      }
                      target->presenting_ = nullptr;
                      target->endAppearanceTransition();
                      if (auto root = weakRoot.lock()) root->endAppearanceTransition();
                      if (completion) completion();
                      if (self->dismissing_ && self->presented_) return;
                      self->dismissing_ = false;
                      auto pending = std::exchange(self->pendingPresentations_, {});
                      for (auto& p : pending)
                          self->presentViewController(std::move(p.controller), p.animated, std::move(p.completion));
                  });
}

Responder* ViewController::nextResponder() const { return view_ ? view_->superview() : nullptr; }

}  // namespace ui
