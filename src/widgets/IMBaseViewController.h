#pragma once

#include "foundation/Value.h"
#include "ui/ViewController.h"

#include <functional>
#include <memory>
#include <string>

namespace ui {
class Button;
class View;
}  // namespace ui
class IMGuideConfig;

// The base of the program's screens: the navigation-bar look, the back button, a text button
// on the right, the title spinner, the full-screen reload view and the pop-up retry alert,
// which both end in requestRetryWithUserData, and the first-use guide on every appearance.
class IMBaseViewController : public ui::ViewController {
public:
    using Action = std::function<void()>;
    IMBaseViewController() = default;
    ~IMBaseViewController() override;
    std::string typeName() const override { return "IMBaseViewController"; }

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewDidAppear(bool animated) override;
    void viewDidDisappear(bool animated) override;

    // ---- navigation bar buttons
    // The back button on the left; nothing on the first screen of a navigation stack.
    virtual void addBackButton();
    virtual std::string getBackBtnText();
    void addBackButtonOnRootWithTargetAction(Action action);
    void addBackButtonOnRootWithTargetActionBtnText(Action action, const std::string& text);
    // Pops the screen, animated.
    virtual void backAction();
    // A plain text item on the right; the action runs on tap.
    void initNavigationRightTextButtonAction(const std::string& title, Action action);
    // The same, the action bound weakly to the target so the item does not keep it alive.
    template <class T>
    void initNavigationRightTextButtonActionTarget(const std::string& title, void (T::*action)(),
                                                   const std::shared_ptr<T>& target) {
        std::weak_ptr<T> weak = target;
        initNavigationRightTextButtonAction(title, [weak, action] {
            if (auto t = weak.lock()) ((*t).*action)();
        });
    }
    virtual void clickRightButton() {}

    // ---- title spinner
    void showNavigationLoading();
    void hideNavigationLoading();

    // ---- network failure
    void showRetryAlertInViewAndUserData(const std::shared_ptr<ui::View>& view, fd::Value userData);
    void retryBtnClicked();
    void showRetryPopAlertWithUserData(fd::Value userData);
    virtual void requestRetryWithUserData(const fd::Value& userData) {}

    // ---- other hooks
    virtual void monkeyKingConfirmPressedWithDict(const fd::Value& dict) {}

    std::shared_ptr<IMGuideConfig> guideConfig;
    bool animating = false;
    fd::Value userData;

    // The reload view while it is shown (tests and subclasses).
    ui::Button* retryView() const { return retryView_.get(); }
    // The back button as every screen shows it.
    static std::shared_ptr<ui::Button> makeBackButton(const std::string& text, Action action);

    static constexpr const char* kRetryText = "网络不给力，点击屏幕重新加载";

protected:
    // Weakly bound member action, so bar items never keep their screen alive.
    Action weakAction(void (IMBaseViewController::*member)());

private:
    void setBackButton(const std::string& text, Action action);
    std::shared_ptr<ui::Button> retryView_;
};
