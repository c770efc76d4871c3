/*
 * Supplies the behaviour screens share: navigation bar styling and a back button when the view
 * loads, a spinner in place of the title, and two ways to offer a retry after a failed load. Both
 * retry paths carry a caller's value to the requestRetryWithUserData hook: the reload view leaves
 * it in userData until the tap, while the pop-up alert keeps its own value inside its callback.
 * Handlers made from this class's own members hold the screen weakly, so the screen must already
 * be owned by a shared_ptr when they are created.
 */
#include "widgets/IMBaseViewController.h"

#include "base/screen/ColorAdditions.h"
#include "base/screen/FontAdditions.h"
#include "foundation/Bundle.h"
#include "foundation/Log.h"
#include "storage/memory/CrashUserInfo.h"
#include "ui/ActivityIndicatorView.h"
#include "ui/Button.h"
#include "ui/ImageView.h"
#include "ui/Label.h"
#include "ui/NavigationBar.h"
#include "ui/NavigationController.h"
#include "ui/Screen.h"
#include "ui/ScrollView.h"
#include "widgets/IMUIUtility.h"
#include "widgets/neighbours/IMGuideManager.h"

#include <algorithm>

namespace {
constexpr double kImageWidth = 320, kImageHeight = 297.5;

// Clears every scroll view's delegate below the view, so none calls back into a freed screen.
void findScrollView(ui::View& view) {
    for (auto& sub : view.subviews()) {
        if (auto* scroll = dynamic_cast<ui::ScrollView*>(sub.get())) scroll->delegate.reset();
        // Goes down into scroll views too, so one nested inside another also loses its delegate.
        findScrollView(*sub);
    }
}
}  // namespace

IMBaseViewController::~IMBaseViewController() {
    if (isViewLoaded()) findScrollView(*view());
}

void IMBaseViewController::viewDidLoad() {
    ui::ViewController::viewDidLoad();
    addCrashUserInfo(typeName());
    view()->setBackgroundColor(ui::Color::whiteColor());
    // Written to the shared default first and copied from there to the current bar below, so both
    // use the same font and colour.
    ui::NavigationBar::appearanceTitleTextAttributes() = {FontAdditions::im36pxFont(),
                                                          ColorAdditions::imDarkGrayColor()};
    if (auto* nav = navigationController()) {
        auto& bar = nav->navigationBar();
        bar.setBarTintColor(ColorAdditions::imLightBkgColor());
        bar.setTitleTextAttributes(ui::NavigationBar::appearanceTitleTextAttributes());
        bar.setTintColor(ColorAdditions::imQvOrangeColor());
    }
    // Runs even without a navigation controller, and being virtual it lets a subclass put up
    // another button or none.
    addBackButton();
}

void IMBaseViewController::viewWillAppear(bool animated) {
    ui::ViewController::viewWillAppear(animated);
    FD_LOG("%s", typeName().c_str());
}

void IMBaseViewController::viewDidAppear(bool animated) {
    ui::ViewController::viewDidAppear(animated);
    // Asked for on each appearance, so coming back from a pushed screen requests the guide again;
    // a null guideConfig skips it.
    if (guideConfig) IMGuideManager::shareInstance().showGuide(guideConfig);
    // Cleared here and in viewDidDisappear, so a flag raised for a transition drops whether the
    // screen ends up shown or hidden.
    animating = false;
}

void IMBaseViewController::viewDidDisappear(bool animated) {
    ui::ViewController::viewDidDisappear(animated);
    animating = false;
}

// The returned function does nothing once the screen is gone, and its locked pointer keeps the
// screen alive for the length of the call, which matters when backAction pops it. Calling through
// the member pointer still dispatches virtually, so a subclass's backAction is the one that runs.
IMBaseViewController::Action IMBaseViewController::weakAction(void (IMBaseViewController::*member)()) {
    std::weak_ptr<IMBaseViewController> weak = std::static_pointer_cast<IMBaseViewController>(shared_from_this());
    return [weak, member] {
        if (auto self = weak.lock()) ((*self).*member)();
    };
}

// ---- navigation bar buttons

std::shared_ptr<ui::Button> IMBaseViewController::makeBackButton(const std::string& text, Action action) {
    auto button = ui::Button::withType(ui::ButtonType::Custom);
    button->setTitle(text);
    button->setTitleColor(ColorAdditions::imQvOrangeColor());
    button->setTitleColor(ColorAdditions::colorWithStringColorAlpha("#ffaa60", 0.2f), ui::StateHighlighted);
    button->titleLabel().setFont(ui::Font::systemFont(16));
    button->setImage(ui::Image::named("navigationbar_back_icon"));
    button->setImage(ui::Image::named("navigationbar_back_icon_hl"), ui::StateHighlighted);
    button->setContentHorizontalAlignment(ui::ContentHorizontalAlignment::Left);
    button->setFrame({0, 0, 50, 30});
    button->setImageEdgeInsets({2, -10, 0, 0});
    button->setTitleEdgeInsets({2, -5, 0, 0});
    button->addTarget(nullptr, [action](ui::Control&) {
        // Calling an empty std::function throws, so a button made without an action ignores taps
        // instead.
        if (action) action();
    }, ui::TouchUpInside);
    return button;
}

void IMBaseViewController::setBackButton(const std::string& text, Action action) {
    navigationItem().setLeftBarButtonItem(std::make_shared<ui::BarButtonItem>(makeBackButton(text, std::move(action))));
}

void IMBaseViewController::addBackButton() {
    auto* nav = navigationController();
    // Only the first screen of a stack is refused. With no navigation controller, or an empty
    // stack, the button is still set.
    if (nav && !nav->viewControllers().empty() && nav->viewControllers().front().get() == this) return;
    setBackButton(getBackBtnText(), weakAction(&IMBaseViewController::backAction));
}

std::string IMBaseViewController::getBackBtnText() { return fd::Bundle::main().localizedString("Back"); }

// Skips the first-screen test of addBackButton and the getBackBtnText override. The action is kept
// as passed: one that holds this screen strongly forms a cycle through the screen's own navigation
// item.
void IMBaseViewController::addBackButtonOnRootWithTargetAction(Action action) {
    setBackButton(fd::Bundle::main().localizedString("Back"), std::move(action));
}

void IMBaseViewController::addBackButtonOnRootWithTargetActionBtnText(Action action, const std::string& text) {
    setBackButton(text, std::move(action));
}

void IMBaseViewController::backAction() {
    if (auto* nav = navigationController()) nav->popViewController(true);
}

void IMBaseViewController::initNavigationRightTextButtonAction(const std::string& title, Action action) {
    auto item = std::make_shared<ui::BarButtonItem>(title, ui::BarButtonItemStyle::Plain,
                                                    [action](ui::BarButtonItem&) {
                                                        if (action) action();
                                                    });
    item->normalTextAttributes = {ui::Font::systemFont(16), ColorAdditions::imQvOrangeColor()};
    item->disabledTextAttributes = {ui::Font::systemFont(16), ui::Color::lightGray()};
    navigationItem().setRightBarButtonItem(item);
}

// ---- title spinner

void IMBaseViewController::showNavigationLoading() {
    // On a 375-point screen the container is 215 wide, which leaves 185 for the text beside a
    // 30-point spinner. A 100-point title is centred at x = 57.5 with the spinner at 27.5; a
    // 200-point title is cut to 185 at x = 30 with the spinner at 0.
    double screenWidth = ui::Screen::main().bounds().width();
    auto container = ui::make<ui::View>(ui::Rect{0, 0, screenWidth - 160, 44});
    double width = container->frame().width();
    auto label = ui::make<ui::Label>(ui::Rect{0, 0, screenWidth, 44});
    label->setFont(FontAdditions::im34pxFont());
    label->setTextColor(ColorAdditions::imDarkGrayColor());
    // The title is read once, so a title changed while the spinner shows needs another call to
    // appear.
    label->setText(navigationItem().title());
    label->sizeToFit();
    double fitted = label->frame().width();
    if (fitted <= width - 30)
        label->setFrame({(width - fitted) / 2, 0, fitted, 44});
    else
        label->setFrame({30, 0, width - 30, 44});
    auto spinner = ui::make<ui::ActivityIndicatorView>(ui::ActivityIndicatorStyle::Gray);
    spinner->setFrame({label->frame().x() - 30, 0, 30, 44});
    container->addSubview(label);
    container->addSubview(spinner);
    spinner->startAnimating();
    navigationItem().setTitleView(container);
}

void IMBaseViewController::hideNavigationLoading() { navigationItem().setTitleView(nullptr); }

// ---- network failure

void IMBaseViewController::showRetryAlertInViewAndUserData(const std::shared_ptr<ui::View>& view, fd::Value data) {
    userData = std::move(data);
    // A null view means the reload view covers the whole screen.
    auto container = view ? view : this->view();
    // Scrolling is turned off so the reload view cannot be dragged away; retryBtnClicked turns it
    // on again.
    if (auto* scroll = dynamic_cast<ui::ScrollView*>(container.get())) scroll->setScrollEnabled(false);
    // Keeps at most one reload view up when failures follow each other.
    if (retryView_) retryView_->removeFromSuperview();

    auto retry = ui::Button::withType(ui::ButtonType::Custom);
    // Uses bounds rather than frame because the button becomes a child and is placed in the
    // container's own coordinates.
    retry->setFrame(container->bounds());
    retry->setBackgroundColor(ui::Color::rgba(248 / 255.0, 248 / 255.0, 248 / 255.0, 1));
    // Bound weakly because the screen owns this button through retryView_; a strong capture would
    // keep both alive.
    retry->addTarget(nullptr, [action = weakAction(&IMBaseViewController::retryBtnClicked)](ui::Control&) {
        action();
    }, ui::TouchUpInside);

    ui::Rect frame = container->frame();
    auto image = ui::make<ui::ImageView>(ui::Image::named("load_again"));
    // A third of the spare height goes above the picture: in a 375 x 667 container it sits at x =
    // 27.5, y = 123.2.
    image->setFrame({(frame.width() - kImageWidth) / 2, (frame.height() - kImageHeight) / 3, kImageWidth, kImageHeight});
    retry->addSubview(image);

    // The text goes 10 points under the picture but never below the container's last 20 points. At
    // height 667 that gives y = 430.7; at height 320 the picture ends at 305, so 315 is cut to
    // 300.
    double labelY = std::min(image->frame().y() + kImageHeight + 10, frame.height() - 20);
    auto label = ui::make<ui::Label>(ui::Rect{10, labelY, frame.width() - 20, 20});
    label->setTextAlignment(ui::TextAlignment::Center);
    label->setText(kRetryText);
    label->setTextColor(ColorAdditions::imBrownFontColor());
    label->setFont(ui::Font::systemFont(16));
    retry->addSubview(label);

    retryView_ = retry;
    container->addSubview(retry);
}

void IMBaseViewController::retryBtnClicked() {
    if (!retryView_) return;
    // Has to come before the removal, since the scroll view is reached only through superview().
    if (auto* scroll = dynamic_cast<ui::ScrollView*>(retryView_->superview())) scroll->setScrollEnabled(true);
    retryView_->removeFromSuperview();
    requestRetryWithUserData(userData);
}

void IMBaseViewController::showRetryPopAlertWithUserData(fd::Value data) {
    std::weak_ptr<IMBaseViewController> weak = std::static_pointer_cast<IMBaseViewController>(shared_from_this());
    // Button index 1 retries; any other index leaves the screen. The value moves into the
    // callback, so userData is untouched and a reload view shown meanwhile keeps its own.
    IMUIUtility::showYesOrNoAlertViewNoTextTitleMesageCallback(
        "重试", "取消", "网络不给力，请重试", "", [weak, data = std::move(data)](int index, auto) {
            auto self = weak.lock();
            if (!self) return;
            if (index == 1) {
                self->requestRetryWithUserData(data);
                return;
            }
            auto* nav = self->navigationController();
            // Leaves only when another screen lies beneath, so declining on the first screen just
            // closes the alert. This pops directly, without going through backAction.
            if (nav && nav->viewControllers().size() > 1) nav->popViewController(true);
        });
}
