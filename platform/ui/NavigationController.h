#pragma once

#include "ui/NavigationBar.h"
#include "ui/ViewController.h"

namespace ui {

// A stack of screens under a navigation bar. Pushing slides the new screen in from the
// right over 0.35 s when animated (popping slides it out); the screens get their appearance
// calls when the stack is on screen. Content sits below the bar (y = 64) when the bar shows.
class NavigationController : public ViewController {
public:
    static constexpr double kTransitionDuration = 0.35;
    static constexpr double kStatusBarHeight = 20;

    explicit NavigationController(std::shared_ptr<ViewController> root = nullptr);
    std::string typeName() const override { return "NavigationController"; }

    const std::vector<std::shared_ptr<ViewController>>& viewControllers() const { return stack_; }
    void setViewControllers(std::vector<std::shared_ptr<ViewController>> controllers, bool animated = false);
    ViewController* topViewController() const { return stack_.empty() ? nullptr : stack_.back().get(); }
    // The presented screen of the top screen, else the top screen.
    ViewController* visibleViewController() const;
    // Whether the top screen goes without the tab bar: it, or a screen under it at its push,
    // asked for hidesBottomBarWhenPushed (the root screen always keeps the bar).
    bool hidesBottomBarForTop() const;

    // The four moves are virtual, so a subclass's rules hold however a move is asked for (a
    // screen's navigationController(), the bar's back button); the toolkit calls none of them
    // from another.
    virtual void pushViewController(std::shared_ptr<ViewController> controller, bool animated);
    // The popped screen; nullptr on the root screen.
    virtual std::shared_ptr<ViewController> popViewController(bool animated);
    virtual std::vector<std::shared_ptr<ViewController>> popToRootViewController(bool animated);
    virtual std::vector<std::shared_ptr<ViewController>> popToViewController(const ViewController* controller,
                                                                              bool animated);

    NavigationBar& navigationBar();
    bool isNavigationBarHidden() const { return barHidden_; }
    void setNavigationBarHidden(bool hidden, bool animated = false);
    bool isTransitioning() const { return transitions_ > 0; }
    // Whether a move asked now would go through: no transition runs (a subclass that refuses
    // moves for longer says so).
    virtual bool isSettled() const { return transitions_ == 0; }

    // The area screens are laid out in.
    Rect contentFrame() const;

    void loadView() override;

protected:
    std::vector<ViewController*> childrenForAppearance() const override;

private:
    class ContainerView;
    void layoutContents();
    void updateBar();
    // Moves from `from` (may be null) to the current top.
    void transition(std::shared_ptr<ViewController> from, bool animated, bool forward);

    std::vector<std::shared_ptr<ViewController>> stack_;
    std::shared_ptr<NavigationBar> bar_;
    bool barHidden_ = false;
    int transitions_ = 0;
};

}  // namespace ui
