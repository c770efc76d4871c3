/*
 * Keeps a stack of screens, with only the top one's view in place once a move has ended. Each move
 * changes stack_ and the parent links first and then calls transition, which takes the new top
 * from stack_, refreshes the bar and swaps the views, with a slide if asked. While transitions_ is
 * above 0 the animation owns the screens' frames and layoutContents leaves them alone. The bar
 * holds plain pointers to the screens' navigation items, so a screen leaving the stack has to live
 * until updateBar has run.
 */
#include "ui/NavigationController.h"

#include "foundation/Log.h"
#include "ui/Screen.h"
#include "ui/TabBarController.h"

#include <algorithm>

namespace ui {

// The controller's root view: it hands each layout pass back to the controller, so a resize places
// the bar and the top screen again.
class NavigationController::ContainerView : public View {
public:
    explicit ContainerView(NavigationController* owner) : owner_(owner) {}
    std::string typeName() const override { return "NavigationContainer"; }
    void layoutSubviews() override {
        if (owner_) owner_->layoutContents();
    }
    NavigationController* owner_;
};

NavigationController::NavigationController(std::shared_ptr<ViewController> root) {
    if (root) {
        addChildViewController(root);
        stack_.push_back(std::move(root));
    }
}

void NavigationController::loadView() {
    auto v = make<ContainerView>(this);
    v->setFrame(Screen::main().bounds());
    v->setBackgroundColor(Color::whiteColor());
    setView(v);
    navigationBar();
    v->addSubview(bar_);
    // Index 0 puts the screen under the bar, which was added just before.
    if (auto* top = topViewController()) v->insertSubview(top->view(), 0);
    updateBar();
    layoutContents();
}

NavigationBar& NavigationController::navigationBar() {
    if (!bar_) bar_ = make<NavigationBar>();
    // Set again on each call, so a handler stored in onBack from outside lasts only until the next
    // call.
    bar_->onBack = [this] { popViewController(true); };
    return *bar_;
}

Rect NavigationController::contentFrame() const {
    Rect b = view_ ? view_->bounds() : Screen::main().bounds();
    // In a 320 by 568 view this gives y = 64 and height 504, or the whole view when the bar is
    // hidden.
    double top = barHidden_ ? 0 : kStatusBarHeight + NavigationBar::kHeight;
    return Rect(0, top, b.width(), b.height() - top);
}

void NavigationController::layoutContents() {
    if (!view_) return;
    Rect b = view_->bounds();
    bar_->setFrame(Rect(0, kStatusBarHeight, b.width(), NavigationBar::kHeight));
    bar_->setHidden(barHidden_);
    // A running slide sets the frames itself; its end calls this method again to settle the top
    // screen.
    if (transitions_ == 0)
        if (auto* top = topViewController()) top->view()->setFrame(contentFrame());
}

void NavigationController::updateBar() {
    std::vector<NavigationItem*> items;
    for (auto& c : stack_) items.push_back(&c->navigationItem());
    navigationBar().setItems(items);
    // The answer of hidesBottomBarForTop may change with the stack, so an enclosing tab bar
    // controller is laid out again.
    if (auto* tab = tabBarController()) tab->view()->setNeedsLayout();
}

void NavigationController::setNavigationBarHidden(bool hidden, bool animated) {
    barHidden_ = hidden;
    if (view_) {
        // Lays out at once through the container. During a slide the bar changes now and the top
        // screen's frame follows when the slide ends.
        view_->setNeedsLayout();
        view_->layoutIfNeeded();
    }
}

ViewController* NavigationController::visibleViewController() const {
    ViewController* top = topViewController();
    if (top && top->presentedViewController()) return top->presentedViewController();
    return top;
}

std::vector<ViewController*> NavigationController::childrenForAppearance() const {
    if (auto* top = topViewController()) return {top};
    return {};
}

void NavigationController::transition(std::shared_ptr<ViewController> from, bool animated, bool forward) {
    // Expects stack_ to hold the new state already. The bar is refreshed even before the view is
    // loaded; loadView then adds the current top itself.
    auto to = stack_.empty() ? nullptr : stack_.back();
    updateBar();
    if (!view_) return;
    if (from == to) return;
    Rect content = contentFrame();
    bool onScreen = isOnScreen();
    if (to) {
        auto v = to->view();
        v->setFrame(animated && forward ? content.offsetBy(content.width(), 0) : content);
        // A pushed screen goes above the old one, just under the bar. On a pop the new top goes
        // beneath the old one, which slides off it.
        if (forward || !from) view_->insertSubviewBelow(v, bar_.get());
        else view_->insertSubviewBelow(v, from->view().get());
    }
    if (!onScreen) {
        if (from) from->view()->removeFromSuperview();
        return;
    }
    if (from) from->beginAppearanceTransition(false, animated);
    if (to) to->beginAppearanceTransition(true, animated);
    // A count and not a flag, as a second move may start before the first has ended.
    ++transitions_;
    // Held by the closing step, so the controller lives until the animation ends.
    auto self = std::static_pointer_cast<NavigationController>(shared_from_this());
    auto changes = [from, to, content, forward] {
        if (to) to->view()->setFrame(content);
        // At a width of 320 a push moves the old screen about 107 to the left, and a pop moves it
        // 320 to the right.
        if (from) from->view()->setFrame(content.offsetBy(forward ? -content.width() / 3 : content.width(), 0));
    };
    auto done = [self, from, to] {
        --self->transitions_;
        // A later move may have made the old screen the top again during the slide; its view must
        // then stay.
        if (from && from.get() != self->topViewController()) from->view()->removeFromSuperview();
        if (from) from->endAppearanceTransition();
        if (to) to->endAppearanceTransition();
        self->layoutContents();
    };
    if (animated) {
        View::animate(kTransitionDuration, 0, AnimationCurve::EaseInOut, changes, [done](bool) { done(); });
    } else {
        changes();
        done();
    }
}

void NavigationController::pushViewController(std::shared_ptr<ViewController> controller, bool animated) {
    if (!controller) return;
    if (std::find(stack_.begin(), stack_.end(), controller) != stack_.end()) {
        FD_LOG("push refused: %s is already in the stack", controller->typeName().c_str());
        return;
    }
    auto from = stack_.empty() ? nullptr : stack_.back();
    addChildViewController(controller);
    stack_.push_back(controller);
    // Fixed at the push: with A asking to hide the bar, B pushed over A hides it too, even if A
    // changes its mind later.
    controller->pushedWithBottomBarHidden_ =
        std::any_of(stack_.begin(), stack_.end(), [](const auto& c) { return c->hidesBottomBarWhenPushed; });
    transition(from, animated && from != nullptr, true);
}

bool NavigationController::hidesBottomBarForTop() const {
    if (stack_.size() < 2) return false;
    return stack_.back()->hidesBottomBarWhenPushed || stack_.back()->pushedWithBottomBarHidden_;
}

std::shared_ptr<ViewController> NavigationController::popViewController(bool animated) {
    if (stack_.size() < 2) return nullptr;
    // The local pointer keeps the screen alive through the slide's setup, after the stack has let
    // go of it.
    auto from = stack_.back();
    stack_.pop_back();
    from->removeFromParentViewController();
    transition(from, animated, false);
    return from;
}

std::vector<std::shared_ptr<ViewController>> NavigationController::popToViewController(const ViewController* target,
                                                                                        bool animated) {
    auto it = std::find_if(stack_.begin(), stack_.end(), [&](auto& c) { return c.get() == target; });
    // A target that is absent, null or already on top pops nothing.
    if (it == stack_.end() || it + 1 == stack_.end()) return {};
    // Copied before the erase, which would otherwise drop the screens. Popping A, B, C, D to B
    // gives C and D: C's view goes at once, while D's stays for transition to slide out.
    std::vector<std::shared_ptr<ViewController>> popped(it + 1, stack_.end());
    auto from = stack_.back();
    stack_.erase(it + 1, stack_.end());
    for (auto& c : popped) {
        c->removeFromParentViewController();
        if (c != from && c->isViewLoaded()) c->view()->removeFromSuperview();
    }
    transition(from, animated, false);
    return popped;
}

std::vector<std::shared_ptr<ViewController>> NavigationController::popToRootViewController(bool animated) {
    if (stack_.empty()) return {};
    // The qualified name skips a subclass's override of popToViewController, so one move does not
    // run another's rules.
    return NavigationController::popToViewController(stack_.front().get(), animated);
}

void NavigationController::setViewControllers(std::vector<std::shared_ptr<ViewController>> controllers,
                                              bool animated) {
    auto from = stack_.empty() ? nullptr : stack_.back();
    for (auto& c : stack_) {
        c->removeFromParentViewController();
        if (c != from && c->isViewLoaded()) c->view()->removeFromSuperview();
    }
    stack_.clear();
    bool asked = false;
    for (auto& c : controllers) {
        // Nulls and repeats are dropped: A, null, B, A becomes A, B.
        if (!c || std::find(stack_.begin(), stack_.end(), c) != stack_.end()) continue;
        addChildViewController(c);
        stack_.push_back(c);
        // Carries the wish upward, giving each screen the same flag as pushing them one by one.
        asked = asked || c->hidesBottomBarWhenPushed;
        c->pushedWithBottomBarHidden_ = asked;
    }
    // The same screen stays on top with its view in place, so only the bar needs the new stack.
    bool kept = from && !stack_.empty() && stack_.back() == from;
    if (kept) {
        updateBar();
        return;
    }
    transition(from, animated && from != nullptr, true);
}

}  // namespace ui
