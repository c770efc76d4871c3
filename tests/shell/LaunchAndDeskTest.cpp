/*
 * Runs the application from launch through guest mode, login, desk entry and kick-out. launch()
 * starts the delegate, needLogin(false) followed by loginThroughForm() brings up the desk, and
 * desk(), tab() and windowRoot() then tell what is shown. Timed steps are moved on with advance(),
 * while answers from the peers are awaited with waitFor(). Singletons hold the state between the
 * steps, so a second start inside a case has to reset them by hand. The last case does without the
 * delegate and lays out a bare tab bar.
 */
#include "ShellFixture.h"
#include "account/IMLoginProxy.h"
#include "hub/JobMsgManager.h"
#include "hub/JobMsgViewController.h"

#include "pictures/IMAlbumViewController.h"
#include "storage/managers/IMPublicDatabaseManageObject.h"
#include "storage/tables/misc/IMDBKeyValueProxy.h"
#include "widgets/IMAlertView.h"
#include "widgets/IMBaseViewController.h"
#include "widgets/badge/TabBarDot.h"
#include "widgets/web/WebAlbumPicker.h"
#include "wire/msg.pb.h"
#include "foundation/NotificationCenter.h"
#include "widgets/navigation/IMNavigationController.h"
#include "ui/Label.h"
#include "ui/TabBar.h"

#include <algorithm>
#include <map>

namespace {

// Reads the titles from the controllers' tab items in tab order, not from the labels drawn in the
// bar; the guest case checks those labels separately.
std::vector<std::string> tabTitles(ui::TabBarController& tabs) {
    std::vector<std::string> titles;
    for (const auto& vc : tabs.viewControllers()) titles.push_back(vc->tabBarItem().title);
    return titles;
}

// Both conditions are needed. The text is searched for in the whole key window, so without the
// alert check a label on an ordinary screen could match; without the text check any alert would
// do.
bool hasAlertWith(const std::string& text) {
    auto* alert = IMUIUtility::currentAlert();
    return alert && ui::drive::findByText(*ui::drive::keyWindow(), text) != nullptr;
}

}  // namespace

TEST_F(ShellTest, FreshStartEntersGuestModeOnTheInviteTabOnly) {
    launch();
    ASSERT_TRUE(desk());
    EXPECT_TRUE(IMMemMgr::sharedInstance().bFreeLogin);
    EXPECT_EQ(windowRoot(), desk().get()) << "the guest desk is the window's root";
    EXPECT_EQ(desk()->selectedIndex(), IMTabBarController::kInvite);
    EXPECT_EQ(tabTitles(*desk()), (std::vector<std::string>{"消息", "人才", "管理", "设置"}));
    // Every tab's title stands 3 points above the toolkit's place for it, at y 31 of the bar.
    desk()->view()->layoutIfNeeded();
    for (const auto& button : desk()->tabBar().buttons()) {
        button->layoutIfNeeded();
        // The title label is looked for under the button's second subview. Its frame is meaningful
        // only after layoutIfNeeded() on the desk's view and on the button itself.
        auto* title = dynamic_cast<ui::Label*>(ui::drive::findByText(*button->subviews()[1], button->item().title));
        ASSERT_NE(title, nullptr) << button->item().title;
        EXPECT_EQ(title->frame().y(), 31) << button->item().title;
    }
    // In guest mode the invite tab alone holds a screen derived from IMBaseViewController; the
    // roots of the other three tabs must fail the cast.
    for (size_t i = 0; i < 4; ++i) {
        auto* root = tab(i)->viewControllers().front().get();
        EXPECT_EQ(dynamic_cast<IMBaseViewController*>(root) != nullptr, i == IMTabBarController::kInvite) << i;
    }
    EXPECT_EQ(tab(IMTabBarController::kInvite)->viewControllers().front()->title(), "人才");
    EXPECT_EQ(tab(IMTabBarController::kInvite)->viewControllers().front()->typeName(), "JobInviteTalentViewController");
    EXPECT_TRUE(app()->loginViewController()) << "the login screen is made but not shown";
    EXPECT_FALSE(app()->loginViewController()->isOnScreen());
    EXPECT_TRUE(app()->locationManager()) << "the guest desk asks for the location";
    // Notifications: badge, sound and alert; a device token arrives later on the loop.
    EXPECT_EQ(fd::LocalNotifications::shared().registeredTypes(), 7u);
    EXPECT_TRUE(waitFor([] { return IMPushManager::shareInstance().deviceToken().has_value(); }));
    EXPECT_EQ(IMPushManager::shareInstance().handlerCount("zp_apply"), 0u) << "no handler in guest mode";
}

TEST_F(ShellTest, LaunchLetsWebPagesOpenTheAlbumPicker) {
    // Removing the maker first makes the null result certain, so a picker obtained after launch()
    // can only come from what the launch installed.
    WebAlbumPicker::install(nullptr);
    ASSERT_FALSE(WebAlbumPicker::make(3, {}));
    launch();
    auto picker = std::dynamic_pointer_cast<IMAlbumViewController>(WebAlbumPicker::make(3, {}));
    ASSERT_TRUE(picker) << "the launch installs the album picker for web pages";
    EXPECT_EQ(picker->maxPhotoCount, 3u);
}

TEST_F(ShellTest, GuestTabTapsAskToLogInAndRecordTheTappedTab) {
    launch();
    // The alert of the previous tap is closed first, so each pass sees its own. Index 1 is the
    // invite tab already shown: even a tap on it asks for a login. A tap on index 0 must not
    // change the selection.
    for (size_t index : {size_t(0), size_t(1)}) {
        IMUIUtility::closeAllPopAlert();
        desk()->userSelectedTab(index);
        EXPECT_TRUE(hasAlertWith(IMAppDelegate::kNeedLoginText)) << index;
        EXPECT_EQ(desk()->selectedIndex(), IMTabBarController::kInvite);
    }
    EXPECT_TRUE(IMAppDelegate::needLogin(true));
    ASSERT_TRUE(ui::drive::tapAlertButton("立即登录"));
    advance(0.5);
    EXPECT_EQ(windowRoot(), app()->loginViewController().get());
    EXPECT_TRUE(IMMemMgr::sharedInstance().bFreeLogin) << "guest mode stays until a login";
    auto names = eventNames();
    auto count = [&](const char* name) { return std::count(names.begin(), names.end(), name); };
    EXPECT_EQ(count("tjob_xxl_xxtab_click"), 1);
    EXPECT_EQ(count("tjob_fjqzz_click"), 1);
    // Three prompts were shown: one for each of the two taps and one for the direct
    // needLogin(true). One of them was answered with the login button.
    EXPECT_EQ(count("tjob_fjqzz_yddl_show"), 3);
    EXPECT_EQ(count("tjob_fjqzz_yddlyes_click"), 1);
}

TEST_F(ShellTest, LoginLandsOnTheFourTabsPresentedOverTheLoginScreen) {
    launch();
    // In guest mode the login form is not up. needLogin(false) leads there with no alert to
    // answer, and loginThroughForm() then has a form to fill in.
    IMAppDelegate::needLogin(false);
    ASSERT_TRUE(loginThroughForm());
    EXPECT_FALSE(IMMemMgr::sharedInstance().bFreeLogin);
    EXPECT_EQ(windowRoot(), app()->loginViewController().get()) << "the login screen stays the root";
    EXPECT_EQ(desk()->selectedIndex(), IMTabBarController::kMessage);
    EXPECT_EQ(tabTitles(*desk()), (std::vector<std::string>{"消息", "人才", "管理", "设置"}));
    EXPECT_NE(dynamic_cast<IMTransparentNavigationController*>(tab(2)), nullptr);
    // The message tab holds the recruiting hub's screen, titled by the account; the others their titled screens.
    EXPECT_EQ(tab(0)->viewControllers().front().get(), JobMsgManager::shareMsgManager().existingViewController().get());
    EXPECT_TRUE(JobMsgManager::shareMsgManager().started());
    // Only tabs 1 and 2 are compared with their tab's title; tab 0 is recognised by the hub's
    // controller above and tab 3 by its type below.
    for (size_t i = 1; i < 3; ++i)
        EXPECT_EQ(tab(i)->viewControllers().front()->title(), desk()->viewControllers()[i]->tabBarItem().title);
    EXPECT_EQ(tab(1)->viewControllers().front()->typeName(), "JobInviteTalentViewController");
    EXPECT_EQ(tab(3)->viewControllers().front()->typeName(), "JobSettingViewController");
    // The no-network bar goes over the hub's screen alone.
    const auto& hint = IMLoginProxy::shareInstance().showsNetworkHint;
    ASSERT_TRUE(hint);
    for (size_t i = 0; i < 4; ++i) EXPECT_EQ(hint(*tab(i)->viewControllers().front()), i == 0) << i;
    // The handlers register when the presentation completed: recruiting first, then common.
    EXPECT_EQ(IMPushManager::shareInstance().handlerCount("zp_apply"), 1u);
    EXPECT_EQ(IMPushManager::shareInstance().handlerCount("set"), 1u);
    EXPECT_FALSE(IMAppDelegate::needLogin(true));
    // Another alert may be on screen after a login, so the check rules out just the login prompt
    // and not alerts in general.
    EXPECT_EQ(IMUIUtility::currentAlert() == nullptr || !hasAlertWith(IMAppDelegate::kNeedLoginText), true);
    // The recruiting system messages join the common one, once each.
    const auto& registered = *IMMemMgr::sharedInstance().bizSysMsgArray;
    EXPECT_EQ(registered.size(), 4u);
    for (const auto& [tid, name] : std::vector<std::pair<std::string, std::string>>{
             {"002", "notification_recommend"},
             {"003", "notification_new_resume"},
             {"004", "notification_new_resume_bytype"},
             {"201", "notification_new_system_msg"}})
        EXPECT_NE(std::find(registered.begin(), registered.end(), fd::Value{{"tid", tid}, {"notification_name", name}}),
                  registered.end())
            << tid;
    // Entering the desk a second time runs the registration again, and the list has to stay at 4
    // pairs.
    app()->enterDeskWhenLogined();
    EXPECT_EQ(IMMemMgr::sharedInstance().bizSysMsgArray->size(), 4u) << "no duplicate pairs";
    // Business notices of those tids, pushed over the messaging connection, reach their observers.
    std::map<std::string, int> posted;
    // posted is declared before the tokens and so outlives them, as the callbacks write to it by
    // reference. name is captured by copy, because the loop variable is gone when a notice
    // arrives.
    std::vector<fd::ObserverToken> tokens;
    for (const char* name : {"notification_new_resume", "notification_new_resume_bytype", "notification_new_system_msg"})
        tokens.push_back(fd::NotificationCenter::defaultCenter().observe(name, nullptr, [&posted, name](const auto&) {
            ++posted[name];
        }));
    // The notices travel over the messaging connection, so they are pushed only after it reports
    // the logged-in status. Each gets a new id, 901 to 903, so none can be taken for a repeat of
    // another.
    ASSERT_TRUE(waitFor([] { return IMLoginProxy::shareInstance().currentStatus == IMLoginProxy::kStatusLoggedIn; }));
    uint64_t id = 900;
    for (const char* tid : {"003", "004", "201"}) {
        CPushMsgPBContent notice;
        notice.set_msg_id(++id);
        notice.set_msg_type(2);
        notice.set_time(1700000000);
        notice.set_msg_data(std::string("<msg tid=\"") + tid + "\"><title>t</title><body>b</body></msg>");
        messaging_.pushSystemMessage(notice);
    }
    // Waits until three different names have been posted and then compares the counts, so a notice
    // already seen twice by then, or one under a wrong name, fails.
    EXPECT_TRUE(waitFor([&] { return posted.size() == 3; }));
    EXPECT_EQ(posted, (std::map<std::string, int>{{"notification_new_resume", 1},
                                                  {"notification_new_resume_bytype", 1},
                                                  {"notification_new_system_msg", 1}}));
}

TEST_F(ShellTest, MembershipDecidesTheDesk) {
    struct Case {
        const char* membership;
        bool desk;
        bool guest;
    };
    // isvip 0 gives a new desk outside guest mode, 2 a new desk in guest mode, and -1 no new desk.
    // The refused case stays last because the hint searched for after the loop is the one it
    // leaves on screen.
    const Case cases[] = {{R"({"isvip": 0})", true, false}, {R"({"isvip": 2})", true, true}, {R"({"isvip": -1})", false, false}};
    launch();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.membership);
        // The flag is cleared in each round; otherwise the true left by isvip 2 would carry over
        // into the refused case.
        IMMemMgr::sharedInstance().bFreeLogin = false;
        IMMemMgr::sharedInstance().zpVipInfo = IMLoginProxy::vipInfoModelWithDictionary(fd::Value::parse(c.membership));
        // Holding the old desk in before also keeps it alive, so a new desk cannot happen to get
        // the same address and look unchanged.
        auto before = desk();
        app()->enterDeskWhenLogined();
        EXPECT_EQ(desk() != before, c.desk);
        EXPECT_EQ(IMMemMgr::sharedInstance().bFreeLogin, c.guest);
    }
    EXPECT_TRUE(ui::drive::findByText(*ui::drive::keyWindow(), IMAppDelegate::kVipRefusedHint));
}

TEST_F(ShellTest, RememberedAccountStartsOnTheLoginScreenWhichLogsInByItself) {
    launch();
    IMAppDelegate::needLogin(false);
    ASSERT_TRUE(loginThroughForm());
    // A second process life: a new delegate over the same home.
    IMLoginProxy::shareInstance().userDisconnect();
    // State held in memory is put back to its start and the delegate is replaced, while the stored
    // data stays. What the second launch() knows about the account therefore has to come from
    // storage.
    resetConnection();
    ui::ApplicationHost::shared().resetForTesting();
    IMMemMgr::sharedInstance().resetForTesting();
    IMLoginProxy::shareInstance().resetForTesting();
    IMPushManager::shareInstance().resetForTesting();
    app_ = IMAppDelegate::create();
    ui::Application::shared().setDelegate(app_);
    launch();
    EXPECT_TRUE(app()->loginViewController()->hasAutoLogin);
    EXPECT_EQ(windowRoot(), app()->loginViewController().get());
    EXPECT_FALSE(IMMemMgr::sharedInstance().bFreeLogin);
    // The automatic login starts after a delay, so the clock is moved to that point first; what
    // follows depends on answers from the peers and needs waitFor().
    advance(IMLoginViewController::kAutoLoginDelay);
    EXPECT_TRUE(waitFor([&] { return desk() && app()->loginViewController()->presentedViewController() == desk().get(); }));
}

TEST_F(ShellTest, PushNotificationReminderShowsAtTheFirstAndEveryThirdDeskEntry) {
    fd::LocalNotifications::shared().setUserAllows(false);
    launch();
    IMAppDelegate::needLogin(false);
    ASSERT_TRUE(loginThroughForm());
    std::vector<bool> shown;
    // Entry 0 is the one made by the login itself, and the later ones call checkAPNsPush()
    // directly. Entries 0 and 3 show the reminder; the two calls after the loop are entries 5 and
    // 6, and 6 shows it again.
    for (int entry = 0; entry < 5; ++entry) {
        if (entry > 0)
            app()->checkAPNsPush();
        shown.push_back(hasAlertWith(IMAppDelegate::kPushHintText));
        if (shown.back())
            ui::drive::tapAlertButton("确定");
        advance(0.5);
    }
    EXPECT_EQ(shown, (std::vector<bool>{true, false, false, true, false}));
    // "不再提示" stops it; switching notifications on resets both keys.
    app()->checkAPNsPush();
    app()->checkAPNsPush();
    ASSERT_TRUE(hasAlertWith(IMAppDelegate::kPushHintText));
    ASSERT_TRUE(ui::drive::tapAlertButton("不再提示"));
    advance(0.5);
    app()->checkAPNsPush();
    EXPECT_FALSE(hasAlertWith(IMAppDelegate::kPushHintText));
    fd::LocalNotifications::shared().setUserAllows(true);
    app()->checkAPNsPush();
    // The keys are read back through a newly created database object, so the values checked are
    // the stored ones.
    auto db = IMPublicDatabaseManageObject::create();
    EXPECT_EQ(db->keyValueProxy->stringForKey(std::string(IMAppDelegate::kDonotShowPushHintKey)), "0");
    EXPECT_EQ(db->keyValueProxy->stringForKey(std::string(IMAppDelegate::kLoginTimesKey)), "0");
}

TEST_F(ShellTest, TabSwitchAnimatesAndAnInterruptedSwitchDoesNotBlockSwitching) {
    launch();
    IMAppDelegate::needLogin(false);
    ASSERT_TRUE(loginThroughForm());
    // The new index is in force at once, while bAnimating stays true until the animation ends. A
    // tap in that time is dropped and not queued: after the wait nothing is animating.
    desk()->userSelectedTab(IMTabBarController::kManager);
    EXPECT_EQ(desk()->selectedIndex(), IMTabBarController::kManager);
    EXPECT_TRUE(desk()->bAnimating);
    desk()->userSelectedTab(IMTabBarController::kMine);
    EXPECT_EQ(desk()->selectedIndex(), IMTabBarController::kManager) << "refused while the switch runs";
    advance(IMTabBarController::kSwitchDuration);
    EXPECT_FALSE(desk()->bAnimating);
    // The selected tab refuses a second tap and keeps its stack.
    desk()->userSelectedTab(IMTabBarController::kManager);
    EXPECT_FALSE(desk()->bAnimating);

    // An animation that replaces the switch's stops it unfinished: switching still works.
    desk()->userSelectedTab(IMTabBarController::kMine);
    ASSERT_TRUE(desk()->bAnimating);
    auto view = tab(IMTabBarController::kMine)->view();
    // Alpha and frame are both taken over by new animations, so whatever the switch was animating
    // on this view is cut short. bAnimating has to fall all the same, or later taps would be
    // refused for good.
    ui::View::animate(1.0, [&] { view->setAlpha(0.5); });
    ui::View::animate(1.0, [&] { view->setFrame(view->frame()); });
    advance(0.01);
    EXPECT_FALSE(desk()->bAnimating);
    desk()->userSelectedTab(IMTabBarController::kMessage);
    EXPECT_EQ(desk()->selectedIndex(), IMTabBarController::kMessage);
    advance(1.0);

    auto names = eventNames();
    auto count = [&](const char* name) { return std::count(names.begin(), names.end(), name); };
    // Refused taps are counted too: the manager tab was tapped twice, the second time while it was
    // already selected.
    EXPECT_EQ(count("tjob_gl_guanl_click"), 2);
    // Two taps on the mine tab, and its screen's one appearance.
    EXPECT_EQ(count("tjob_w_wtab_click"), 3);
    EXPECT_EQ(count("tjob_xxl_xxtab_click"), 1);
}

TEST_F(ShellTest, PushOntoTheCurrentTabWaitsHalfASecondAndHidesTheTabBar) {
    launch();
    IMAppDelegate::needLogin(false);
    ASSERT_TRUE(loginThroughForm());
    auto screen = std::make_shared<IMBaseViewController>();
    app()->pushNewViewController(screen);
    // 0.49 s is just short of the half second and 0.51 s just past it, so the two checks enclose
    // the delay.
    advance(0.49);
    EXPECT_EQ(tab(0)->viewControllers().size(), 1u);
    advance(0.02);
    ASSERT_EQ(tab(0)->viewControllers().size(), 2u);
    EXPECT_TRUE(screen->hidesBottomBarWhenPushed);
    // The flag belongs to the pushed screen; the root must not keep it, so that the tab bar is
    // there again after going back.
    EXPECT_FALSE(tab(0)->viewControllers().front()->hidesBottomBarWhenPushed);
}

TEST_F(ShellTest, KickOutLeavesTheDeskForTheLoginForm) {
    launch();
    IMAppDelegate::needLogin(false);
    ASSERT_TRUE(loginThroughForm());
    IMLoginProxy::shareInstance().notifyUserKickout();
    // The first advance lets the kick-out be handled, the second lets the dismissal end. Until
    // then the desk is still presented over the login screen.
    advance(0.2);
    advance(0.5);  // the desk's animated dismissal
    auto login = app()->loginViewController();
    EXPECT_FALSE(login->presentedViewController());
    EXPECT_EQ(windowRoot(), login.get());
    EXPECT_FALSE(login->bEnteredDesktop) << "coming back to the foreground logs nobody in";
    EXPECT_TRUE(ui::drive::findByText(*ui::drive::keyWindow(), "您的账号已在其他地方登录"));
    ASSERT_TRUE(ui::drive::tapAlertButton("取消登录"));
    advance(0.5);  // the alert goes
    ASSERT_TRUE(loginThroughForm()) << "a new login gets a new desk";
}

// An unread dot made before the desk's bar has its width (a registration refreshes it before the
// desk shows) moves over its tab once the bar is laid out.
TEST_F(ShellTest, ATabDotMadeBeforeTheBarHasItsWidthEndsOverItsTab) {
    // Plain controllers in a bar that has no window yet: the tab width is 0, so the dot's x comes
    // out as 0 + 0 + 10.
    auto tabs = std::make_shared<IMTabBarController>();
    std::vector<std::shared_ptr<ui::ViewController>> four;
    for (int i = 0; i < 4; ++i) four.push_back(std::make_shared<ui::ViewController>());
    tabs->setViewControllers(four);
    ui::View* dot = TabBarDot::show(tabs->tabBar(), 1000, IMTabBarController::kInvite, true);
    ASSERT_TRUE(dot);
    EXPECT_EQ(dot->frame().x(), 10);  // no width yet
    EXPECT_EQ(dot->accessibilityLabel(), "未读");  // nor titles
    // The same number and tab find the dot already made, so hiding it returns the same view. With
    // the last argument false, a number not used before, such as 1001, gives null and no dot is
    // made.
    EXPECT_EQ(TabBarDot::show(tabs->tabBar(), 1000, IMTabBarController::kInvite, false), dot);
    EXPECT_TRUE(dot->isHidden());
    EXPECT_FALSE(TabBarDot::show(tabs->tabBar(), 1001, IMTabBarController::kMine, false, false));
    window_->setRootViewController(tabs);
    window_->layoutIfNeeded();
    // With four tabs, a bar 320 wide gives w = 80, so the dot of tab 1 moves from x 10 to 80 + 40
    // + 10 = 130. The dot was hidden above, so layout has to move hidden dots as well.
    const double w = tabs->tabBar().bounds().width() / 4;
    ASSERT_GT(w, 0);
    EXPECT_EQ(dot->frame(), ui::Rect(w + w / 2 + 10, 3, 8, 8));
}
