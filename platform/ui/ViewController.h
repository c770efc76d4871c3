#pragma once

#include "ui/NavigationItem.h"
#include "ui/Responder.h"
#include "ui/TabBarItem.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace ui {

class NavigationController;
class TabBarController;
class View;

// A screen: owns its root view (made on first use by loadView, then viewDidLoad) and gets
// the appearance calls in the platform's order: viewWillAppear, viewDidAppear when it comes on
// screen, viewWillDisappear, viewDidDisappear when it goes. Containers (navigation, tab bar,
// modal presentation) make these calls for their children.
class ViewController : public Responder, public std::enable_shared_from_this<ViewController> {
public:
    ViewController();
    ~ViewController() override;
    ViewController(const ViewController&) = delete;
    ViewController& operator=(const ViewController&) = delete;

    // The root view, loaded on first use.
    std::shared_ptr<View> view();
    bool isViewLoaded() const { return view_ != nullptr; }
    // Replaces the root view (normally from loadView).
    void setView(std::shared_ptr<View> view);

    virtual void loadView();
    virtual void viewDidLoad() {}
    virtual void viewWillAppear(bool animated) {}
    virtual void viewDidAppear(bool animated) {}
    virtual void viewWillDisappear(bool animated) {}
    virtual void viewDidDisappear(bool animated) {}
    virtual void viewWillLayoutSubviews() {}
    virtual void viewDidLayoutSubviews() {}
    virtual void didReceiveMemoryWarning() {}
    // Short class name for logs and tree dumps.
    virtual std::string typeName() const { return "ViewController"; }

    const std::string& title() const { return title_; }
    // Also the navigation item's title.
    void setTitle(std::string title);
    NavigationItem& navigationItem() { return navigationItem_; }
    TabBarItem& tabBarItem() { return tabBarItem_; }
    bool hidesBottomBarWhenPushed = false;

    // ---- containment
    ViewController* parentViewController() const { return parent_; }
    const std::vector<std::shared_ptr<ViewController>>& childViewControllers() const { return children_; }
    void addChildViewController(std::shared_ptr<ViewController> child);
    void removeFromParentViewController();
    NavigationController* navigationController() const;
    TabBarController* tabBarController() const;

    // ---- modal presentation (full screen, sliding up over 0.3 s when animated)
    // A presenter shows one screen at a time: asked while its screen is being dismissed, the
    // presentation waits for the dismissal to end and then happens (of several asked, the first is
    // shown and the rest are then refused); asked while its screen stays, it is refused.
    void presentViewController(std::shared_ptr<ViewController> controller, bool animated,
                               std::function<void()> completion = {});
    // Dismisses what this controller presents, or this controller if it was presented.
    void dismissViewController(bool animated, std::function<void()> completion = {});
    ViewController* presentedViewController() const { return presented_.get(); }
    ViewController* presentingViewController() const { return presenting_; }

    // True between viewWillAppear and viewDidDisappear.
    bool isOnScreen() const { return onScreen_; }

    // Appearance calls, made by containers and the window. Calls that would repeat the
    // current state are ignored, so each appearance gets exactly one pair.
    void beginAppearanceTransition(bool appearing, bool animated = false);
    void endAppearanceTransition();

    Responder* nextResponder() const override;

protected:
    // Containers forward appearance to the children that are on screen with them.
    virtual std::vector<ViewController*> childrenForAppearance() const { return {}; }

private:
    friend class NavigationController;
    friend class TabBarController;
    std::shared_ptr<View> view_;
    std::string title_;
    NavigationItem navigationItem_;
    TabBarItem tabBarItem_;
    ViewController* parent_ = nullptr;
    std::vector<std::shared_ptr<ViewController>> children_;
    std::shared_ptr<ViewController> presented_;
    ViewController* presenting_ = nullptr;
    // While what this controller presents is on its way out, and until its completion has run:
    // the presentations asked meanwhile, in the order asked.
    struct PendingPresentation {
        std::shared_ptr<ViewController> controller;
        bool animated;
        std::function<void()> completion;
    };
    bool dismissing_ = false;
    std::vector<PendingPresentation> pendingPresentations_;
    enum class Phase { Gone, Appearing, Shown, Disappearing } phase_ = Phase::Gone;
    bool onScreen_ = false;
    bool animated_ = false;
    bool loading_ = false;
    // Set by the navigation stack at the push: a screen of the stack asked then for the bottom bar
    // to hide (a screen may set the flag for the push and clear it right after).
    bool pushedWithBottomBarHidden_ = false;
};

}  // namespace ui
