#pragma once

#include "ui/TabBar.h"
#include "ui/ViewController.h"

#include <memory>

namespace ui {

class TabBarController;

class TabBarControllerDelegate {
public:
    virtual ~TabBarControllerDelegate() = default;
    // Asked before a tapped tab is selected.
    virtual bool shouldSelectViewController(TabBarController&, ViewController&) { return true; }
    virtual void didSelectViewController(TabBarController&, ViewController&) {}
};

// Screens side by side behind a tab bar; one is shown at a time. The bar hides while the
// selected tab is a navigation stack whose top screen goes without it (hidesBottomBarForTop).
class TabBarController : public ViewController {
public:
    TabBarController();
    std::string typeName() const override { return "TabBarController"; }

    const std::vector<std::shared_ptr<ViewController>>& viewControllers() const { return tabs_; }
    void setViewControllers(std::vector<std::shared_ptr<ViewController>> controllers);
    size_t selectedIndex() const { return selected_; }
    // Selects without asking the delegate (out-of-range indexes are ignored).
    void setSelectedIndex(size_t index);
    ViewController* selectedViewController() const;
    TabBar& tabBar();
    // What a tap on tab `index` does: asks the delegate, selects, tells the delegate.
    void userSelectedTab(size_t index);
    // Shows a changed item (title, image, badge) of the tabs.
    void refreshItems();

    std::weak_ptr<TabBarControllerDelegate> delegate;

    void loadView() override;

protected:
    std::vector<ViewController*> childrenForAppearance() const override;

private:
    class ContainerView;
    void layoutContents();
    std::vector<std::shared_ptr<ViewController>> tabs_;
    size_t selected_ = 0;
    std::shared_ptr<TabBar> bar_;
};

}  // namespace ui
