/*
 * Checks two overlays of the running app: the pop-up picture of an operation and the paged guide.
 * ShellTest launches the app, logs in through the form and moves time on with advance(), so delays
 * and animations run only when a test asks. The pop-up tests feed a reply to the shared
 * IMOperationManager and finish the picture load by hand through pictureLoaded(). The guide test
 * sets a config on a screen and lets its appearance show the guide. Both managers are shared
 * instances that carry state from step to step, so the order of steps within a test matters.
 */
#include "ShellFixture.h"

#include "widgets/navigation/IMNavigationController.h"

#include "foundation/NotificationCenter.h"
#include "shell/IMGuideView.h"
#include "shell/IMOperationWindow.h"
#include "ui/Image.h"
#include "widgets/IMBaseViewController.h"
#include "widgets/neighbours/IMGuideManager.h"

namespace {

// The interval counts hours: the test finds the pop-up due again after 24 * 3600 seconds. The
// tjob:me link is what a tap on the picture follows.
const char* kPopUp = R"(<activity><industry><advertisement type="popwin"><on>1</on><interval>24</interval>
<pic>http://pictures.example/p.png</pic><url>tjob:me</url></advertisement></industry></activity>)";

// Handed straight to pictureLoaded(), so no test has to wait for the address in the reply. The
// tests vary only its proportions.
std::shared_ptr<ui::Image> picture(double w, double h) { return ui::Image::filled({w, h}, 1, ui::Color::black()); }

}  // namespace

TEST(OperationWindowLayout, CloseButtonSitsAtThePicturesCorner) {
    // A 1:3 picture fitted into 280 x 400 is 133.3 wide and 400 high, which leaves 73.3 free at
    // each side. The button's x is therefore 280 - 40 - 73.3 = 166.7.
    auto tall = IMOperationWindow::closeButtonOrigin(280, 400, 1, 3);
    EXPECT_NEAR(tall.x, 280 - 40 - (280 - 400.0 / 3) / 2, 1e-9);
    EXPECT_EQ(tall.y, 10);
    auto wide = IMOperationWindow::closeButtonOrigin(280, 400, 2, 1);
    // A 2:1 picture fills the width and is 140 high, so 130 stays free above it. The button lies
    // 10 below the picture's top edge: 130 + 10 = 140.
    EXPECT_EQ(wide.x, 240);
    EXPECT_EQ(wide.y, 140);
}

TEST_F(ShellTest, PopUpShowsOncePerIntervalOverTheScreenThatAsked) {
    launch();
    IMAppDelegate::needLogin(false);
    ASSERT_TRUE(loginThroughForm());
    auto& operations = IMOperationManager::shareInstance();
    // The asker is the root of the first tab. Which tab is in front when the picture arrives later
    // decides whether the window is shown.
    auto asking = std::shared_ptr<ui::ViewController>(tab(0)->viewControllers().front());
    operations.showOperationWindow(asking);
    EXPECT_FALSE(operations.operationWindow()) << "no pop-up operation: only the usage event";
    operations.mergeReply(kPopUp);
    ASSERT_TRUE(operations.isNeed());
    operations.showOperationWindow(asking);
    auto window = operations.operationWindow();
    ASSERT_TRUE(window);
    operations.showOperationWindow(asking);
    EXPECT_EQ(operations.operationWindow(), window) << "a second ask while the first loads does nothing";
    window->pictureLoaded(picture(2, 1));
    EXPECT_TRUE(window->superview()) << "shown over the window";
    advance(1.0);
    EXPECT_EQ(window->activityContentView()->alpha(), 1);
    EXPECT_FALSE(operations.isNeed()) << "not due again before 24 hours";
    advance(24 * 3600);
    EXPECT_TRUE(operations.isNeed());

    // Dialogs close on "im_dialog_close".
    fd::NotificationCenter::defaultCenter().post(IMPushManager::kDialogCloseNotification);
    EXPECT_FALSE(window->superview());

    // A picture that arrives after the user moved on is not shown and stays due.
    operations.showOperationWindow(asking);
    auto late = operations.operationWindow();
    // A new ask after a close makes a new window, so the checks below can't pass on the old one.
    ASSERT_TRUE(late && late != window);
    desk()->setSelectedIndex(IMTabBarController::kMine);
    late->pictureLoaded(picture(1, 3));
    EXPECT_FALSE(late->superview());
    EXPECT_TRUE(operations.isNeed());

    // A failed picture frees the lock; a tap opens the operation's link.
    desk()->setSelectedIndex(IMTabBarController::kMessage);
    operations.showOperationWindow(asking);
    operations.operationWindow()->pictureLoaded(nullptr);
    // A lock left set here would make the next ask do nothing, as a second ask does while a
    // picture loads.
    EXPECT_FALSE(operations.dialogShowLock);
    operations.showOperationWindow(asking);
    auto shown = operations.operationWindow();
    shown->pictureLoaded(picture(1, 1));
    ASSERT_TRUE(shown->superview());
    shown->goToActivtyPage();
    advance(0.2);
    EXPECT_FALSE(shown->superview());
    EXPECT_EQ(desk()->selectedIndex(), IMTabBarController::kMine) << "tjob:me";
}

TEST_F(ShellTest, GuidesShowOncePerUserAndPageByTaps) {
    launch();
    IMAppDelegate::needLogin(false);
    ASSERT_TRUE(loginThroughForm());
    auto config = std::make_shared<IMGuideConfig>();
    config->guideId = "desk";
    config->guideArray = {"a", "b", "c"};
    auto screen = std::make_shared<IMBaseViewController>();
    // Set before the push, because the screen asks for its guide when it appears.
    screen->guideConfig = config;
    dynamic_cast<IMNavigationController&>(*tab(0)).pushViewController(screen, false);
    advance(0.5);
    auto* guide = ui::drive::find<IMGuideView>(*app()->window());
    ASSERT_TRUE(guide);
    advance(IMGuideView::kSlideDuration);
    EXPECT_EQ(guide->frame().origin.y, 0);
    guide->guideImageViewTap();
    advance(0.5);
    guide->guideImageViewTap();
    advance(0.5);
    // Two taps moved the three pages on by two widths of 320, so the last page is showing and the
    // guide is still open.
    EXPECT_EQ(guide->guideScrollView()->contentOffset().x, 640);
    EXPECT_TRUE(guide->superview());
    guide->guideImageViewTap();
    advance(0.5);
    // Closing may destroy the view that the raw pointer guide refers to, so the window is searched
    // afresh.
    EXPECT_FALSE(ui::drive::find<IMGuideView>(*app()->window())) << "the last tap closes it";

    // Seen once: the mark is found the next time.
    screen->viewDidAppear(false);
    EXPECT_FALSE(ui::drive::find<IMGuideView>(*app()->window()));
    // Invalid guides show nothing.
    for (auto [id, pages, type] : std::vector<std::tuple<std::string, fd::Value, int>>{
             {"", fd::Value{"a"}, 0}, {"x", fd::Value::array(), 0}, {"y", fd::Value{"a"}, 2}}) {
        // The rows fail one by one: an empty id, no pages, and a type of 2.
        auto bad = std::make_shared<IMGuideConfig>();
        bad->guideId = id;
        bad->guideArray = pages;
        bad->guideType = type;
        EXPECT_FALSE(IMGuideManager::shareInstance().showGuide(bad));
    }
    // One picture: the first drag closes it.
    auto single = std::make_shared<IMGuideConfig>();
    single->guideId = "single";
    single->guideArray = {"a"};
    // Without the animation the guide is gone as soon as the drag begins, so the check needs no
    // advance().
    single->hiddenAnimated = false;
    ASSERT_TRUE(IMGuideManager::shareInstance().showGuide(single));
    auto* one = ui::drive::find<IMGuideView>(*app()->window());
    ASSERT_TRUE(one);
    EXPECT_TRUE(one->canClose);
    one->scrollViewWillBeginDragging(*one->guideScrollView());
    EXPECT_FALSE(ui::drive::find<IMGuideView>(*app()->window()));
}
