/*
 * Checks where pushes and in-app links lead in the running app: which tab comes forward, which
 * screen is pushed and which usage events are recorded. A tapped push goes through the application
 * host to IMPushManager, which offers it to the handler registered for its type or keeps it until
 * one registers. Links go through JobJumpPageMgr, and both end in the navigation stacks of the
 * desk's tabs. Those stacks drop a move asked while another runs, so the tests call advance()
 * between steps. The managers are shared instances, hence the resets and cleared controllers
 * before some steps.
 */
#include "ShellFixture.h"

#include "chat/model/IMChatInputParamModel.h"
#include "foundation/NotificationCenter.h"
#include "messages/seams/MessageSeams.h"
#include "publishing/manager/JobPublishMgr.h"
#include "resumes/search/home/JobMainSearchViewController.h"
#include "invitations/tab/JobInviteTalentViewController.h"
#include "shell/IMCommonPushNotication.h"
#include "shell/IMOperationViewController.h"
#include "shell/JobJumpPageMgr.h"
#include "shell/JobPushNotication.h"
#include "resumes/seekers/JobseekerTabViewController.h"
#include "positions/manager/JobMainMgrViewController.h"
#include "resumes/seekers/JobseekerTabViewController.h"
#include "widgets/IMBaseViewController.h"
#include "widgets/navigation/IMNavigationController.h"
#include "tests/support/SettledStack.h"

#include <algorithm>

namespace {

// The content is JSON held in a string, not a nested object, so a test can also pass text that
// doesn't parse. The default "{}" carries no biz.
fd::Value payload(const std::string& type, const std::string& content = "{}") {
    return {{"aps", {{"alert", "新消息"}}}, {"type", type}, {"content", content}};
}

// Counts what it is offered.
struct Recorder : IMPushCallBackDelegate {
    // background takes the types offered while the app is running, launched those kept from the
    // start of the app.
    std::vector<std::string> background, launched;
    void receivePushMsgOfBackgroundWithType(const fd::Value&, const std::string& type) override {
        background.push_back(type);
    }
    void receivePushMsgOfCloseWithType(const fd::Value&, const std::string& type) override {
        launched.push_back(type);
    }
};

}  // namespace

// A fixture whose tests start with a logged-in desk, so the push handlers are registered before
// the first push is delivered.
class LoggedInTest : public ShellTest {
protected:
    void SetUp() override {
        ShellTest::SetUp();
        launch();
        IMAppDelegate::needLogin(false);
        // A failure here keeps the test body from running, so the tests can count on the login.
        ASSERT_TRUE(loginThroughForm());
    }
    // Delivers a push as the user's tap would. A failed assertion leaves only this helper, not the
    // test that called it.
    void tapPush(const fd::Value& push) {
        std::string error;
        ASSERT_TRUE(ui::ApplicationHost::shared().deliverRemoteNotification(push, ui::ApplicationHost::Delivery::Tap,
                                                                         error))
            << error;
        advance(1.0);  // the 0.1 s dispatch, the 0.5 s push and its slide
    }
    ui::ViewController* top(size_t index) { return tab(index)->topViewController(); }
    // Counts the recorded events of one name, or only those whose field has the given value. A
    // missing field reads as an empty string, and values are compared as text, so types are given
    // as "112".
    size_t countEvents(const std::string& name, const std::string& field = "", const std::string& value = "") {
        auto events = usageEvents();
        return std::count_if(events.begin(), events.end(), [&](const fd::Value& e) {
            return e.value("k", "") == name && (field.empty() || e.value(field, "") == value);
        });
    }
};

TEST_F(ShellTest, LaunchPushWaitsForALoggedInDeskAndGuestsNeverHandleIt) {
    // The app is started by the push itself. A guest's desk has no handler for it, so it stays
    // stored until the login registers one, and only then does the tab change.
    launch(payload("zp_job"));
    EXPECT_TRUE(IMPushManager::shareInstance().closePushMsg()) << "no handler in guest mode";
    EXPECT_EQ(desk()->selectedIndex(), IMTabBarController::kInvite);
    IMAppDelegate::needLogin(false);
    ASSERT_TRUE(loginThroughForm());
    EXPECT_FALSE(IMPushManager::shareInstance().closePushMsg());
    EXPECT_EQ(desk()->selectedIndex(), IMTabBarController::kManager) << "zp_job opens the manager tab";
}

TEST_F(ShellTest, RegistryDispatchesByStateAndKeepsUnknownTypes) {
    launch();
    auto& pushes = IMPushManager::shareInstance();
    auto recorder = std::make_shared<Recorder>();
    // Stands for the push the app was launched with. It is stored, and each registration is a new
    // chance to take it, so only the second one below, which names its type, receives it.
    pushes.receivePushMsgByUnActive(payload("only_common"));
    pushes.registerPushDelegateByTypes(recorder, {"first"});
    EXPECT_TRUE(recorder->launched.empty()) << "type not taken: it waits";
    pushes.registerPushDelegateByType(recorder, "only_common");
    EXPECT_EQ(recorder->launched, std::vector<std::string>{"only_common"});

    auto& application = ui::Application::shared();
    application.setApplicationState(ui::ApplicationState::Active);
    pushes.receivePushMsgByActive(payload("first"));
    application.setApplicationState(ui::ApplicationState::Background);
    pushes.receivePushMsgByActive(payload("first"));
    // Waits past the 0.1 s delay of an offer, so a push that was merely late would show up here.
    advance(0.2);
    EXPECT_TRUE(recorder->background.empty()) << "foreground and background pushes are dropped";

    application.setApplicationState(ui::ApplicationState::Inactive);
    pushes.receivePushMsgByActive(payload("nobody"));
    advance(0.2);
    EXPECT_TRUE(pushes.backGroundPushMsg()) << "an unregistered type stays stored";
    // The store holds a single push: this one takes the place of "nobody", and once it is
    // delivered nothing is left.
    pushes.receivePushMsgByActive(payload("first"));
    // 0.09 s and then 0.02 s more put the checks on both sides of the 0.1 s delay.
    advance(0.09);
    EXPECT_TRUE(recorder->background.empty()) << "offered 0.1 s later";
    advance(0.02);
    EXPECT_EQ(recorder->background, std::vector<std::string>{"first"});
    EXPECT_FALSE(pushes.backGroundPushMsg());
    // The application object is shared, so the state goes back to what a running app has.
    application.setApplicationState(ui::ApplicationState::Active);
}

TEST_F(LoggedInTest, TappedPushClosesDialogsPopsTheTabAndOpensItsScreen) {
    int closes = 0;
    auto& center = fd::NotificationCenter::defaultCenter();
    // Declared after closes, so at the end of the test the token goes first, while the counter its
    // callback writes to still exists.
    fd::ObserverToken token(center, center.addObserver(IMPushManager::kDialogCloseNotification, nullptr,
                                                      [&](const fd::Notification&) { ++closes; }));
    auto* stack = dynamic_cast<IMNavigationController*>(tab(0));
    stack->pushViewController(std::make_shared<IMBaseViewController>(), false);
    // The stack drops a push asked while another move runs, so time passes between the two.
    advance(0.2);
    stack->pushViewController(std::make_shared<IMBaseViewController>(), false);
    advance(0.2);
    ASSERT_EQ(stack->viewControllers().size(), 3u);
    tapPush(payload("tjob_footprint", R"({"biz": "fp_1"})"));
    EXPECT_EQ(closes, 1);
    ASSERT_EQ(stack->viewControllers().size(), 2u) << "popped to the root, then the screen pushed";
    EXPECT_EQ(top(0)->typeName(), "IMRemindMsgViewController");
    EXPECT_EQ(countEvents("tjob_push_click", "type", "112"), 1u);
    EXPECT_EQ(countEvents("tjob_push_click", "biz", "fp_1"), 1u);
}

TEST_F(LoggedInTest, RecruitingAndCommonPushesGoToTheirTabs) {
    struct Case {
        const char* type;
        size_t tab;
    };
    // Tab 0 holds the messages, 1 the invitations and 2 the manager. Consecutive rows with the
    // same tab, such as zp_job and zp_mgr, also check that a push leaves the right tab in front.
    const Case cases[] = {{"zp_apply", 2}, {"zp_rencai", 1}, {"zp_job", 2}, {"zp_mgr", 2},
                          {"zp_jl", 1},    {"zp_post", 0},   {"zp", 0},     {"zp_qiangren", 1},
                          {"tjob_persional_letter", 0},      {"set", 3},    {"zp_tel", 0}};
    for (const auto& c : cases) {
        tapPush(payload(c.type));
        EXPECT_EQ(desk()->selectedIndex(), c.tab) << c.type;
    }
    EXPECT_EQ(countEvents("tjob_push_click", "type", "10801"), 1u);
    // No case has a biz in its content, so NoBiz is recorded in its place; it is found for 10 of
    // the 11 pushes.
    EXPECT_EQ(countEvents("tjob_push_click", "biz", "NoBiz"), 10u);
    // "msg" and "tq" by the selected industry (a tap's re-login sets it, so the handler is asked
    // directly); 5 leaves the tab as it was.
    IMCommonPushNotication common;
    // Pairs of industry and expected tab. The order matters for the last one: 3 has just selected
    // tab 1, so 5, which changes nothing, is expected to leave 1.
    const std::pair<int64_t, size_t> industries[] = {{0, 1}, {1, 2}, {2, 0}, {4, 0}, {3, 1}, {5, 1}};
    for (auto [industry, expected] : industries) {
        IMMemMgr::sharedInstance().userSelectedIndustryId = industry;
        // Odd industries are sent as "msg" and even ones as "tq", so both types are covered by one
        // table: 1 goes as "msg" to tab 2, and 2 as "tq" to tab 0.
        common.handle(payload(industry % 2 ? "msg" : "tq"), industry % 2 ? "msg" : "tq");
        EXPECT_EQ(desk()->selectedIndex(), expected) << industry;
    }
}

TEST_F(LoggedInTest, PushesAndLinksOpenTheLandedScreensAndStandInsForTheRest) {
    struct Case {
        // Chooses the way in: true sends what as a link through the jump manager, false as the
        // type of a tapped push.
        bool link;
        const char* what;
        const char* screen;
        const char* title;  // the stand-in's title ("" for a landed screen)
    };
    const Case cases[] = {
        {false, "tjob_footprint", "IMRemindMsgViewController", ""},
        {false, "footprint", "IMRemindMsgViewController", ""},
        {false, "sys", "IMSystemMsgViewController", ""},
        {false, "tjob_circle_comment", "JobMyPraiseAndCommentVC", ""},
        {false, "tjob_quickrecruit", "JobCandidateListViewController", ""},
        {true, "tjob:footprint", "IMRemindMsgViewController", ""},
        {false, "tjob_company", "JobCompanySettingViewController", ""},
        {true, "tjob:company", "JobCompanySettingViewController", ""},
        {true, "tjob:circlepublish", "JobPublishStateViewController", ""},
    };
    auto& jumps = JobJumpPageMgr::sharedInstance();
    for (const auto& c : cases) {
        desk()->setSelectedIndex(0);
        if (c.link) {
            // The jump manager is shared and may remember the controller of an earlier jump.
            // Cleared, it has to start from the desk.
            jumps.setCurrentViewController(nullptr);
            jumps.jumpViewControllerMgrWithModle({std::string(c.what), std::nullopt, nullptr});
            advance(1.0);
        } else {
            tapPush(payload(c.what));
        }
        // Read after the move, because the push or link may itself have changed the tab.
        const size_t index = desk()->selectedIndex();
        auto* screen = top(index);
        ASSERT_TRUE(screen) << c.what;
        EXPECT_EQ(screen->typeName(), c.screen) << c.what;
        if (*c.title) {
            EXPECT_EQ(screen->title(), c.title) << c.what;
        }
        // Only a screen opened by a link has to go without the tab bar; for a push the second half
        // already makes this true.
        EXPECT_TRUE(screen->hidesBottomBarWhenPushed || !c.link) << c.what;
        // Leaves the stack at its root, so the next case can't find this case's screen on top.
        ASSERT_TRUE(settled::popToRoot(*tab(index))) << c.what;
        advance(0.5);
    }
    // The lists reach the conversation screen and the page jumps of the running app.
    auto& seams = MessageSeams::shared();
    // The message lists reach other parts of the app only through these functions, so the test
    // checks that the running app has filled them in before it calls them.
    ASSERT_TRUE(seams.chatScreen);
    IMChatInputParamModel params;
    auto chat = seams.chatScreen(params, true);
    ASSERT_TRUE(chat);
    EXPECT_EQ(chat->typeName(), "IMChatViewController");
    ASSERT_TRUE(seams.jump);
    seams.jump("tjob:manager");
    advance(0.5);
    EXPECT_EQ(desk()->selectedIndex(), IMTabBarController::kManager);
}

TEST_F(LoggedInTest, TheResumeLinkAndPushBringTheInviteTabForwardOnItsResumeSearch) {
    auto* invite = dynamic_cast<JobInviteTalentViewController*>(tab(IMTabBarController::kInvite)->viewControllers().front().get());
    ASSERT_TRUE(invite);
    for (bool link : {true, false}) {
        SCOPED_TRACE(link ? "tjob:resume" : "zp_jl");
        desk()->setSelectedIndex(0);
        advance(0.5);
        // Both rounds start from tab 0 and segment 0, so the second doesn't rest on where the
        // first ended.
        invite->chooseSegment(0);
        if (link) {
            JobJumpPageMgr::sharedInstance().setCurrentViewController(nullptr);
            JobJumpPageMgr::sharedInstance().jumpViewControllerMgrWithModle({std::string("tjob:resume"), std::nullopt, nullptr});
            advance(0.5);
        } else {
            tapPush(payload("zp_jl"));
        }
        EXPECT_EQ(desk()->selectedIndex(), IMTabBarController::kInvite);
        EXPECT_EQ(invite->selectedSegment(), JobInviteTalentViewController::kResumeSearchSegment);
        ASSERT_TRUE(invite->jobMainSearchVC);
        EXPECT_TRUE(ui::drive::isVisible(*invite->jobMainSearchVC->view()));
    }
    // The round with the link records no push click, so the count is 1 after both rounds.
    EXPECT_EQ(countEvents("tjob_push_click", "type", "110"), 1u);
}

TEST_F(LoggedInTest, WebPushOpensThePageOnlyForItsOwnKey) {
    const std::string page = http_.baseUrl() + "/act";
    // The joined pieces read {"url": "<base>/act", "k": "other"}. The page opens only if k repeats
    // the push type, as in the third push below.
    tapPush(payload("tjob_web", R"({"url": ")" + page + R"(", "k": "other"})"));
    // Only the root is there: nothing was pushed.
    EXPECT_EQ(tab(0)->viewControllers().size(), 1u);
    tapPush(payload("tjob_web", "not json"));
    EXPECT_EQ(tab(0)->viewControllers().size(), 1u);
    tapPush(payload("tjob_web", R"({"url": ")" + page + R"(", "k": "tjob_web"})"));
    auto* web = dynamic_cast<IMOperationViewController*>(top(0));
    ASSERT_TRUE(web);
    EXPECT_EQ(web->title(), "发现");
    // rfind with position 0 can match only at the start, so this asks whether the address begins
    // with the page followed by the industry parameter.
    EXPECT_EQ(web->pageURL().rfind(page + "?industry=", 0), 0u);
    // The count includes the two pushes that opened nothing: the click is recorded before or apart
    // from the checks of the content.
    EXPECT_EQ(countEvents("tjob_push_click", "type", "100"), 3u) << "every web push records both events";
}

TEST_F(ShellTest, GuestPushOnlySelectsTheInviteTab) {
    launch();
    auto handler = std::make_shared<JobPushNotication>();
    desk()->setSelectedIndex(0);
    // The handler is called directly, because a guest's desk registers none with the push manager.
    handler->handle(payload("tjob_footprint", R"({"biz": "x"})"), "tjob_footprint");
    EXPECT_EQ(desk()->selectedIndex(), IMTabBarController::kInvite);
    auto events = usageEvents();
    ASSERT_FALSE(events.empty());
    // The same push from a logged-in user is recorded with type 112; a guest's gets 100 and its
    // biz has no effect on the screen shown. The check above keeps back() off an empty list.
    EXPECT_EQ(events.back().value("type", ""), "100");
    EXPECT_EQ(std::count_if(events.begin(), events.end(), [](auto& e) { return e.value("k", "") == "tjob_push_click"; }),
              1);
}

TEST_F(ShellTest, CommonPushRecordsItsBizOnlyAsAPlainEventName) {
    launch();
    auto handler = std::make_shared<IMCommonPushNotication>();
    // Only the first name may be recorded. The others have a space, a slash, no characters, quotes
    // and punctuation, or 65 letters, one more than allowed.
    const std::string names[] = {"tjob_push_ok_1", "bad name", "a/b", "", "x'); DROP", std::string(65, 'a')};
    for (const auto& name : names)
        handler->handle(payload("default", fd::Value{{"biz", name}}.dump()), "default");
    // The information kept is that of the 65-letter name, which is refused again, so this push
    // adds no event name either.
    handler->handle(payload("default", "not json"), "default");  // keeps the last information
    auto found = eventNames();
    EXPECT_EQ(std::count(found.begin(), found.end(), "tjob_push_ok_1"), 1);
    for (const auto& name : found) EXPECT_TRUE(IMCommonPushNotication::isSafeEventName(name)) << name;
    // The limit itself is allowed: 64 letters pass and 65 don't.
    EXPECT_TRUE(IMCommonPushNotication::isSafeEventName(std::string(64, 'a')));
    EXPECT_FALSE(IMCommonPushNotication::isSafeEventName(std::string(65, 'a')));
}

TEST_F(LoggedInTest, InAppLinksSelectTabsOrPushScreens) {
    auto& jumps = JobJumpPageMgr::sharedInstance();
    auto* stack = dynamic_cast<IMNavigationController*>(tab(0));
    for (int i = 0; i < 2; ++i) {
        // Puts two screens above the root, so the link below has something to pop: the stack goes
        // from 3 screens to 1.
        ASSERT_TRUE(settled::push(*stack, std::make_shared<IMBaseViewController>()));
        advance(0.2);
    }
    jumps.setCurrentViewController(nullptr);
    jumps.jumpViewControllerMgrWithModle({std::string("tjob:manager"), std::nullopt, nullptr});
    advance(0.5);
    EXPECT_EQ(desk()->selectedIndex(), 2u);
    EXPECT_EQ(stack->viewControllers().size(), 1u) << "the start screen's stack pops to its root";

    // Links are matched by exact case, so "tjob:Manager" counts as unknown. An unknown link still
    // pushes a plain screen instead of being ignored.
    for (const char* link : {"tjob:unknown", "tjob:Manager"}) {
        const size_t before = tab(2)->viewControllers().size();
        jumps.jumpViewControllerMgrWithModle({std::string(link), std::nullopt, nullptr});
        advance(0.5);
        EXPECT_EQ(tab(2)->viewControllers().size(), before + 1) << link;
        EXPECT_EQ(top(2)->typeName(), "IMBaseViewController");
    }
    for (const char* nothing : {"(null)", "NULL", "null", ""}) {
        jumps.jumpViewControllerMgrWithModle({std::string(nothing), std::nullopt, nullptr});
        // A push can come 0.5 s after the request, so 0.6 s is long enough to see one that should
        // not happen.
        advance(0.6);
    }
    // The root and the two plain screens of the unknown links; the four empty names added none.
    EXPECT_EQ(tab(2)->viewControllers().size(), 3u);
    // A web address without an operation: an empty operation page, pushed 0.5 s later.
    jumps.jumpViewControllerMgrWithModle({http_.baseUrl() + "/x", std::nullopt, nullptr});
    advance(0.6);
    auto* web = dynamic_cast<IMOperationViewController*>(top(2));
    ASSERT_TRUE(web);
    // With no operation given the page has no address to load, even though the link was a web
    // address.
    EXPECT_TRUE(web->activityWebView()->loads().empty());
}

TEST_F(LoggedInTest, NavigationDropsARequestWhileItsTransitionRuns) {
    auto* stack = dynamic_cast<IMNavigationController*>(tab(0));
    stack->pushViewController(std::make_shared<IMBaseViewController>(), true);
    // No time passes between these calls, so this one meets the first push still under way and is
    // dropped, which leaves the root and one screen.
    stack->pushViewController(std::make_shared<IMBaseViewController>(), true);  // a double tap
    EXPECT_EQ(stack->viewControllers().size(), 2u);
    // Dropping a request also clears the flag that marks a running move, so a third push goes
    // through although the first hasn't finished.
    stack->pushViewController(std::make_shared<IMBaseViewController>(), true);
    EXPECT_EQ(stack->viewControllers().size(), 3u) << "the dropped request cleared the flag";
    EXPECT_FALSE(stack->popViewController(true)) << "a pop during the push is dropped";
    advance(0.5);
    EXPECT_TRUE(stack->popViewController(true));
    advance(0.5);
    // The edge swipe calls the top screen's own back action.
    EXPECT_FALSE(stack->gestureRecognizerShouldBegin());
    advance(0.5);
    EXPECT_EQ(stack->viewControllers().size(), 1u);
}

// The same rules for moves asked the way screens ask them: through the toolkit's type (a
// screen's navigationController()), a screen's back action and the bar's back button.
TEST_F(LoggedInTest, TheNavigationRulesHoldForMovesAskedThroughTheToolkit) {
    // Held as the toolkit's type on purpose: the calls below must reach the app's own rules
    // through the base class, as calls from a screen do.
    ui::NavigationController& stack = *tab(0);
    auto first = std::make_shared<IMBaseViewController>();
    stack.pushViewController(first, true);
    EXPECT_TRUE(first->hidesBottomBarWhenPushed);
    first->navigationController()->pushViewController(std::make_shared<IMBaseViewController>(), true);
    EXPECT_EQ(stack.viewControllers().size(), 2u) << "a push during the push is dropped";
    EXPECT_FALSE(stack.isSettled());
    advance(0.5);
    EXPECT_TRUE(stack.isSettled());
    EXPECT_TRUE(desk()->tabBar().isHidden()) << "a pushed screen goes without the tab bar";

    auto second = std::make_shared<IMBaseViewController>();
    first->navigationController()->pushViewController(second, true);
    advance(0.5);
    ASSERT_EQ(stack.viewControllers().size(), 3u);
    // Two quick back taps: the second comes while the first pop runs, and is dropped.
    second->backAction();
    // If this weren't dropped, first would be popped too and the user would land on the root after
    // a double tap.
    first->backAction();
    EXPECT_EQ(stack.topViewController(), first.get());
    advance(0.5);
    EXPECT_EQ(stack.topViewController(), first.get());
    // The bar's own back button, twice.
    stack.pushViewController(std::make_shared<IMBaseViewController>(), true);
    advance(0.5);
    // The stack is the root, first and a new screen. Two pops would reach the root; as the second
    // is dropped, first ends on top.
    stack.navigationBar().onBack();
    stack.navigationBar().onBack();
    advance(0.5);
    EXPECT_EQ(stack.topViewController(), first.get());
    stack.popToRootViewController(true);
    stack.pushViewController(std::make_shared<IMBaseViewController>(), true);
    // The stack counts as popped at once, while the animation still runs, so one screen here means
    // that the push was refused. The check after 0.5 s shows that it wasn't merely put off.
    EXPECT_EQ(stack.viewControllers().size(), 1u) << "a push during the pop to the root is dropped";
    advance(0.5);
    EXPECT_EQ(stack.viewControllers().size(), 1u);
    EXPECT_FALSE(desk()->tabBar().isHidden());
}

TEST_F(LoggedInTest, AnApplyPushAndThePhoneCheckLinkShowTheManagerTabsJobSeekers) {
    auto* manager = dynamic_cast<JobMainMgrViewController*>(top(2));
    ASSERT_TRUE(manager) << "the manager tab's root";
    // The page last in the list of subviews is drawn over the others, so being in front means
    // being the last. The selected index alone wouldn't show which page the user sees.
    auto inFront = [manager](const std::shared_ptr<ui::ViewController>& page) {
        return manager->view()->subviews().back() == page->view();
    };
    tapPush(payload("zp_apply"));
    EXPECT_EQ(desk()->selectedIndex(), 2u);
    EXPECT_EQ(manager->selectIndex(), 1);
    EXPECT_TRUE(inFront(manager->jobseekerTabVC()));

    // Moves the other page to the front and leaves the tab, so the link has to bring back both by
    // itself.
    manager->setSelectType(0);
    EXPECT_FALSE(inFront(manager->jobseekerTabVC()));
    desk()->setSelectedIndex(0);
    auto& jumps = JobJumpPageMgr::sharedInstance();
    jumps.setCurrentViewController(nullptr);
    jumps.jumpViewControllerMgrWithModle({std::string("tjob:checkphone"), std::nullopt, nullptr});
    advance(0.5);
    EXPECT_EQ(desk()->selectedIndex(), 2u);
    EXPECT_EQ(manager->selectIndex(), 1);
    EXPECT_TRUE(inFront(manager->jobseekerTabVC()));
}

TEST_F(LoggedInTest, APostPushPublishesFromTheMessageTabsRoot) {
    auto& manager = JobPublishMgr::sharePublishManager();
    // The publish manager is shared by the tests of the process; it is reset before and after, so
    // a source or controller set elsewhere can't be mistaken for the result of this push.
    manager.resetForTesting();
    auto* stack = dynamic_cast<IMNavigationController*>(tab(0));
    ASSERT_NE(stack, nullptr);
    const auto root = stack->viewControllers().front();
    // Starts away from the message tab, so finding it selected proves that the push moved there.
    desk()->setSelectedIndex(IMTabBarController::kManager);
    tapPush(payload("zp_post", R"({"biz": "post_1"})"));
    EXPECT_EQ(desk()->selectedIndex(), IMTabBarController::kMessage);
    EXPECT_EQ(manager.fromType(), 128);
    // The manager holds the controller weakly, so it is locked for the comparison. It must be the
    // tab's root itself, not a screen pushed for the occasion.
    EXPECT_EQ(manager.currentController.lock(), root);
    EXPECT_EQ(countEvents("tjob_push_click", "type", "100"), 1u);
    manager.resetForTesting();
}
