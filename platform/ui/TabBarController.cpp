/*
 * Shows the view of one child controller at a time, with a tab bar in front of it. A tap goes from
 * the bar's onSelect to userSelectedTab, which asks the delegate and then calls setSelectedIndex
 * to swap the views and refresh the bar's items. Tabs can be set and selected before the view is
 * loaded; loadView then picks up the current selection. Frames come from layoutContents, which
 * runs after each swap and whenever the container lays out.
 */
#include "ui/TabBarController.h"

#include "ui/NavigationController.h"
#include "ui/Screen.h"

namespace ui {

// Passes its layout on to the controller, so the bar and the selected view follow its size. The
// owner is a raw pointer and must still exist whenever this view lays out.
class TabBarController::ContainerView : public View {
public:
    explicit ContainerView(TabBarController* owner) : owner_(owner) {}
    std::string typeName() const override { return "TabBarContainer"; }
    void layoutSubviews() override { owner_->layoutContents(); }
    TabBarController* owner_;
};

TabBarController::TabBarController() = default;

TabBar& TabBarController::tabBar() {
    // Created on first use, so the bar can be set up before the view is loaded.
    if (!bar_) {
        bar_ = make<TabBar>();
        bar_->onSelect = [this](size_t i) { userSelectedTab(i); };
    }
    return *bar_;
}

void TabBarController::loadView() {
    auto v = make<ContainerView>(this);
    v->setFrame(Screen::main().bounds());
    setView(v);
    v->addSubview(tabBar().sharedSelf());
    // Index 0 puts the content behind the bar.
    if (auto* sel = selectedViewController()) v->insertSubview(sel->view(), 0);
    refreshItems();
    layoutContents();
}

ViewController* TabBarController::selectedViewController() const {
    return selected_ < tabs_.size() ? tabs_[selected_].get() : nullptr;
}

std::vector<ViewController*> TabBarController::childrenForAppearance() const {
    if (auto* s = selectedViewController()) return {s};
    return {};
}

void TabBarController::refreshItems() {
    std::vector<TabBarItem> items;
    for (auto& t : tabs_) items.push_back(t->tabBarItem());
    tabBar().setItems(items, selected_);
}

void TabBarController::setViewControllers(std::vector<std::shared_ptr<ViewController>> controllers) {
    ViewController* old = selectedViewController();
    bool onScreen = isOnScreen();
    // The old tab leaves completely before tabs_ is cleared, since clearing may release the last
    // reference to it and old is a raw pointer.
    if (old && onScreen) old->beginAppearanceTransition(false);
    if (old && old->isViewLoaded()) old->view()->removeFromSuperview();
    if (old && onScreen) old->endAppearanceTransition();
    for (auto& t : tabs_) t->removeFromParentViewController();
    tabs_.clear();
    // Null entries are skipped, so the other methods can use every element of tabs_ unchecked.
    for (auto& c : controllers)
        if (c) {
            addChildViewController(c);
            tabs_.push_back(c);
        }
    selected_ = 0;
    refreshItems();
    if (!view_) return;
    if (auto* sel = selectedViewController()) {
        if (onScreen) sel->beginAppearanceTransition(true);
        view_->insertSubview(sel->view(), 0);
        layoutContents();
        if (onScreen) sel->endAppearanceTransition();
    }
}

void TabBarController::setSelectedIndex(size_t index) {
    if (index >= tabs_.size() || index == selected_) return;
    ViewController* old = selectedViewController();
    ViewController* now = tabs_[index].get();
    bool onScreen = view_ && isOnScreen();
    // Both transitions begin before the views are swapped and end after it. onScreen is read once
    // so that each begin gets its end.
    if (onScreen) {
        old->beginAppearanceTransition(false);
        now->beginAppearanceTransition(true);
    }
    // Must change before layoutContents, which sizes the selected controller's view and asks it
    // about hiding the bar.
    selected_ = index;
    if (view_) {
        if (old->isViewLoaded()) old->view()->removeFromSuperview();
        view_->insertSubview(now->view(), 0);
        layoutContents();
    }
    if (onScreen) {
        old->endAppearanceTransition();
        now->endAppearanceTransition();
    }
    refreshItems();
}

void TabBarController::userSelectedTab(size_t index) {
    if (index >= tabs_.size()) return;
    // This shared reference keeps the controller alive even if the delegate replaces the tabs
    // during the calls below.
    auto target = tabs_[index];
    if (auto d = delegate.lock())
        if (!d->shouldSelectViewController(*this, *target)) return;
    if (index == selected_) {
        // A second tap on a navigation tab goes back to its first screen.
        if (auto* nav = dynamic_cast<NavigationController*>(target.get())) nav->popToRootViewController(true);
    } else {
        setSelectedIndex(index);
    }
    // Also told after a tap on the tab already selected. The delegate is locked again because it
    // may have gone away meanwhile.
    if (auto d = delegate.lock()) d->didSelectViewController(*this, *target);
}

void TabBarController::layoutContents() {
    if (!view_) return;
    Rect b = view_->bounds();
    bool hideBar = false;
    if (auto* nav = dynamic_cast<NavigationController*>(selectedViewController()))
        hideBar = nav->hidesBottomBarForTop();
    // A hidden bar keeps its frame while the content takes the full height; at 568 points high,
    // the content gets 519 with the bar shown and 568 without.
    bar_->setHidden(hideBar);
    bar_->setFrame(Rect(0, b.height() - TabBar::kHeight, b.width(), TabBar::kHeight));
    if (auto* sel = selectedViewController())
        sel->view()->setFrame(Rect(0, 0, b.width(), hideBar ? b.height() : b.height() - TabBar::kHeight));
}

}  // namespace ui
