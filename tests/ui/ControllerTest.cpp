/*
 * Checks how screens are loaded, shown, covered and released by the window, navigation stacks, tab
 * bars and modal presentations. Screen writes each lifecycle callback into one shared list, so a
 * test can compare the order across several screens; it usually clears the list just before the
 * step it studies. In an animated change the "will" calls come at once and the "did" calls when
 * the animation ends, so tests move the clock part of the way, check, and then finish it.
 * Ownership is watched through weak pointers, and the last test watches teardown in a process of
 * its own.
 */
#include "UiTest.h"

#include "ui/Button.h"
#include "ui/Image.h"
#include "ui/Label.h"
#include "ui/NavigationBar.h"
#include "ui/NavigationController.h"
#include "ui/ProgressHUD.h"
#include "ui/TabBar.h"
#include "ui/TabBarController.h"

#include <cstdlib>

using namespace ui;

namespace {
// Shared by all screens of a test, and by all tests run in one process, which is why the fixture
// empties it.
std::vector<std::string> calls;
std::vector<std::string> layoutCalls;  // apart: layout happens whenever frames change

// The name serves as the prefix in the logs and as the controller's title, which bars and
// delegates show or report.
struct Screen : ViewController {
    // The title is set from the member, because the parameter has already been moved from by then.
    explicit Screen(std::string n) : name(std::move(n)) { setTitle(name); }
    std::string name;
    void viewDidLoad() override { calls.push_back(name + ".load"); }
    void viewWillAppear(bool) override { calls.push_back(name + ".willAppear"); }
    void viewDidAppear(bool) override { calls.push_back(name + ".didAppear"); }
    void viewWillDisappear(bool) override { calls.push_back(name + ".willDisappear"); }
    void viewDidDisappear(bool) override { calls.push_back(name + ".didDisappear"); }
    void viewWillLayoutSubviews() override { layoutCalls.push_back(name + ".willLayout"); }
    void viewDidLayoutSubviews() override { layoutCalls.push_back(name + ".didLayout"); }
};

using Calls = std::vector<std::string>;
}  // namespace

class ControllerTest : public UiTest {
protected:
    void SetUp() override {
        UiTest::SetUp();
        // Comes after the base set-up, so the list starts empty whatever happened there. The
        // layout list is not cleared here; the test that reads it does so itself.
        calls.clear();
    }
};

TEST_F(ControllerTest, RootScreenLoadsOnceAndAppears) {
    auto a = std::make_shared<Screen>("a");
    window->setRootViewController(a);
    EXPECT_EQ(calls, (Calls{"a.load", "a.willAppear", "a.didAppear"}));
    // Showing the screen may already have laid it out; from here one request must give exactly one
    // pair of calls.
    layoutCalls.clear();
    a->view()->setNeedsLayout();
    drive::settle();
    EXPECT_EQ(layoutCalls, (Calls{"a.willLayout", "a.didLayout"}));
    EXPECT_EQ(a->view()->frame(), window->bounds());
    EXPECT_TRUE(a->isOnScreen());
    EXPECT_EQ(a->view()->owningViewController(), a.get());
}

TEST_F(ControllerTest, PushAndPopAnimateOnTheClockWithCallsInOrder) {
    auto a = std::make_shared<Screen>("a"), b = std::make_shared<Screen>("b");
    auto nav = std::make_shared<NavigationController>(a);
    window->setRootViewController(nav);
    calls.clear();
    nav->pushViewController(b, true);
    // Read before the clock moves: the new screen is loaded first, then the old one is told it is
    // leaving, and neither has yet heard that the change is over.
    EXPECT_EQ(calls, (Calls{"b.load", "a.willDisappear", "b.willAppear"}));
    EXPECT_EQ(b->navigationController(), nav.get());
    drive::advance(0.2);
    // The presentation frame is the place in mid-animation; 0.2 seconds in, it lies between the
    // right edge at 320 and its end at 0.
    EXPECT_GT(b->view()->presentationFrame().x(), 0);  // sliding in
    EXPECT_LT(b->view()->presentationFrame().x(), 320);
    drive::advance(0.15);
    EXPECT_EQ(calls, (Calls{"b.load", "a.willDisappear", "b.willAppear", "a.didDisappear", "b.didAppear"}));
    // The bar takes the top 64 of the window's 568 points, which leaves 504 for the screen.
    EXPECT_EQ(b->view()->frame(), Rect(0, 64, 320, 504));
    EXPECT_FALSE(drive::isVisible(*a->view()));
    // The bar shows b's title and a back button titled after a.
    ASSERT_NE(nav->navigationBar().backButton(), nullptr);
    // Searched for and not compared whole, so the button may carry more than the title of the
    // screen below.
    EXPECT_NE(nav->navigationBar().backButton()->currentTitle().find("a"), std::string::npos);
    EXPECT_EQ(nav->navigationBar().titleViewShown()->displayedText(), "b");

    calls.clear();
    drive::tap(*nav->navigationBar().backButton());
    drive::advance(0.35);
    EXPECT_EQ(calls, (Calls{"b.willDisappear", "a.willAppear", "b.didDisappear", "a.didAppear"}));
    EXPECT_EQ(nav->topViewController(), a.get());
    EXPECT_EQ(b->parentViewController(), nullptr);
    // With only the root left a pop returns null and the stack stays as it is.
    EXPECT_EQ(nav->popViewController(false), nullptr);  // never the root
}

TEST_F(ControllerTest, StackChangesOffScreenMakeNoAppearanceCalls) {
    auto a = std::make_shared<Screen>("a"), b = std::make_shared<Screen>("b"), c = std::make_shared<Screen>("c");
    auto nav = std::make_shared<NavigationController>(a);
    // The stack is on no window yet, so pushing neither loads a view nor tells a screen that it
    // appears.
    nav->pushViewController(b, false);
    nav->pushViewController(c, false);
    nav->pushViewController(c, false);  // already there: refused
    EXPECT_EQ(nav->viewControllers().size(), 3u);
    EXPECT_TRUE(calls.empty());
    auto popped = nav->popToRootViewController(false);
    EXPECT_EQ(popped.size(), 2u);
    EXPECT_EQ(nav->topViewController(), a.get());
    window->setRootViewController(nav);
    // Only the screen on top when the stack reaches the window is loaded; b and c came and went
    // without a view.
    EXPECT_EQ(calls, (Calls{"a.load", "a.willAppear", "a.didAppear"}));
}

TEST_F(ControllerTest, BarItemsShowAndFireTheirActions) {
    auto a = std::make_shared<Screen>("a");
    auto nav = std::make_shared<NavigationController>(a);
    window->setRootViewController(nav);
    int taps = 0;
    a->navigationItem().setRightBarButtonItem(
        std::make_shared<BarButtonItem>("保存", BarButtonItemStyle::Plain, [&](BarButtonItem&) { ++taps; }));
    drive::settle();
    View* save = drive::findByText(nav->navigationBar(), "保存");
    ASSERT_NE(save, nullptr);
    // The window is 320 wide, so a left edge beyond 200 puts the item on the right side of the
    // bar.
    EXPECT_GT(drive::frameInWindow(*save).x(), 200);
    drive::tap(*save);
    EXPECT_EQ(taps, 1);
    auto titleView = make<Label>(Rect(0, 0, 100, 44));
    titleView->setText("自定义");
    // A title view set while the screen shows replaces the text title after the next layout.
    a->navigationItem().setTitleView(titleView);
    drive::settle();
    EXPECT_TRUE(drive::isVisible(*titleView));
    EXPECT_EQ(nav->navigationBar().backButton(), nullptr);  // root screen
}

// A bar item whose title changes while it shows ("编辑" turning "完成") is redrawn with it; an
// item the bar no longer shows changes nothing there.
TEST_F(ControllerTest, ABarItemsNewTitleShows) {
    auto a = std::make_shared<Screen>("a");
    auto nav = std::make_shared<NavigationController>(a);
    window->setRootViewController(nav);
    int taps = 0;
    // The action works on the item passed to it and does not capture the shared pointer, which
    // would make the item own itself.
    auto edit = std::make_shared<BarButtonItem>("编辑", BarButtonItemStyle::Plain, [&](BarButtonItem& item) {
        ++taps;
        item.setTitle(item.title == "编辑" ? "完成" : "编辑");
    });
    a->navigationItem().setRightBarButtonItem(edit);
    drive::settle();
    ASSERT_TRUE(drive::tap(*drive::findByText(nav->navigationBar(), "编辑")));
    drive::settle();
    EXPECT_EQ(taps, 1);
    EXPECT_FALSE(drive::findByText(nav->navigationBar(), "编辑"));
    // Looked up anew, since redrawing the item may have replaced the view that was tapped before.
    View* done = drive::findByText(nav->navigationBar(), "完成");
    ASSERT_NE(done, nullptr);
    EXPECT_TRUE(drive::isVisible(*done));
    ASSERT_TRUE(drive::tap(*done));
    drive::settle();
    EXPECT_TRUE(drive::findByText(nav->navigationBar(), "编辑"));

    auto save = std::make_shared<BarButtonItem>("保存", BarButtonItemStyle::Plain, nullptr);
    a->navigationItem().setRightBarButtonItem(save);
    // After two taps the item reads "编辑" again, so this is a real change of title, made on an item
    // that the test still holds but the bar has dropped.
    edit->setTitle("完成");
    drive::settle();
    EXPECT_FALSE(drive::findByText(nav->navigationBar(), "完成"));
    EXPECT_TRUE(drive::findByText(nav->navigationBar(), "保存"));
}

// A title that fits centred is centred; one that does not moves toward the freer side and shows
// whole while the room between the bar's items holds it; only a title wider than that room is cut,
// to the room.
TEST_F(ControllerTest, ABarTitleIsCutOnlyWhenTheRoomBetweenItsItemsIsTooSmall) {
    // An empty string for a side means no item there; whole tells whether the title is expected to
    // show uncut.
    struct Case {
        const char* title;
        const char* left;
        const char* right;
        bool whole;
    };
    const Case cases[] = {
        {"候选人", "返回", "面试者未到", true},
        {"候选人详情页面", "返回", "面试者未到", true},
        {"京味餐饮有限公司", "", "", true},
        {"京味餐饮有限公司", "", "编辑", true},
        {"一个非常非常长的候选人详情页面的标题", "返回", "面试者未到", false},
    };
    for (const Case& c : cases) {
        auto a = std::make_shared<Screen>(c.title);
        auto nav = std::make_shared<NavigationController>(a);
        window->setRootViewController(nav);
        auto item = [](const char* title) {
            return std::make_shared<BarButtonItem>(title, BarButtonItemStyle::Plain, nullptr);
        };
        // Tests the first character, so an empty string adds no item.
        if (*c.left) a->navigationItem().setLeftBarButtonItem(item(c.left));
        if (*c.right) a->navigationItem().setRightBarButtonItem(item(c.right));
        drive::settle();
        NavigationBar& bar = nav->navigationBar();
        auto* title = dynamic_cast<Label*>(bar.titleViewShown());
        ASSERT_NE(title, nullptr) << c.title;
        const Rect at = title->frame();
        // The room runs from the right edge of the left items to the left edge of the right ones;
        // a side without items gives the bar's own edge.
        const double from = bar.leftViews().empty() ? 0 : bar.leftViews().back()->frame().maxX();
        const double to = bar.rightViews().empty() ? bar.bounds().width() : bar.rightViews().back()->frame().minX();
        EXPECT_GE(at.minX(), from) << c.title;
        EXPECT_LE(at.maxX(), to) << c.title;
        EXPECT_EQ(title->isTruncated(), !c.whole) << c.title;
        const double free = to - from;
        // A cut title has to use the room it has, to within 10 points, so cutting too early fails
        // as well.
        if (!c.whole) EXPECT_GT(at.width(), free - 10) << c.title;
        // Centring is expected only if the title clears the wider side on both sides. In a bar 320
        // wide with from 50 and to 230, the sides take 50 and 90, so titles up to 320 - 2 * 90 =
        // 140 are centred; one between 140 and the room of 180 is whole but shifted, and its
        // middle is not checked.
        if (title->sizeThatFits({0, 0}).width <= bar.bounds().width() - 2 * std::max(from, bar.bounds().width() - to))
            EXPECT_NEAR(at.midX(), bar.bounds().midX(), 0.5) << c.title;
    }
}

TEST_F(ControllerTest, AnImageBarItemIsFoundByItsAccessibilityLabel) {
    auto a = std::make_shared<Screen>("a");
    auto nav = std::make_shared<NavigationController>(a);
    window->setRootViewController(nav);
    int taps = 0;
    // With an empty title there is no text to search for, so the accessibility label is the only
    // handle on the item.
    auto item = std::make_shared<BarButtonItem>("", BarButtonItemStyle::Plain, [&](BarButtonItem&) { ++taps; });
    item->image = Image::named("common_icon_info");
    item->accessibilityLabel = "名片";
    a->navigationItem().setRightBarButtonItem(item);
    drive::settle();
    View* card = drive::findByAccessibilityLabel(nav->navigationBar(), "名片");
    ASSERT_NE(card, nullptr);
    EXPECT_TRUE(drive::isVisible(*card));
    drive::tap(*card);
    EXPECT_EQ(taps, 1);
}

namespace {
// Refuses the tab at one index. The default of 99 lies beyond the tabs used here and so refuses
// none.
struct Refuser : TabBarControllerDelegate {
    size_t refused = 99;
    std::vector<std::string> selected;
    bool shouldSelectViewController(TabBarController& t, ViewController& v) override {
        // The size is compared first, so an index past the end allows the selection without
        // reading the list.
        return t.viewControllers().size() <= refused || t.viewControllers()[refused].get() != &v;
    }
    // Records the controller's own title and not the tab's text, hence "b" and not "邀请" in the
    // check.
    void didSelectViewController(TabBarController&, ViewController& v) override { selected.push_back(v.title()); }
};
}  // namespace

TEST_F(ControllerTest, TabsSelectByTapAskTheDelegateAndShowBadges) {
    auto a = std::make_shared<Screen>("a"), b = std::make_shared<Screen>("b"), c = std::make_shared<Screen>("c");
    a->tabBarItem().title = "消息";
    b->tabBarItem().title = "邀请";
    c->tabBarItem().title = "我的";
    c->tabBarItem().badgeValue = "3";
    auto tabs = std::make_shared<TabBarController>();
    auto d = std::make_shared<Refuser>();
    d->refused = 2;
    tabs->delegate = d;
    tabs->setViewControllers({a, b, c});
    window->setRootViewController(tabs);
    drive::settle();
    calls.clear();
    drive::tap(*drive::findByText(tabs->tabBar(), "邀请"));
    EXPECT_EQ(tabs->selectedIndex(), 1u);
    // Changing tabs takes no animation, so all five calls are there without moving the clock; b's
    // view is loaded only now, on its first selection.
    EXPECT_EQ(calls, (Calls{"a.willDisappear", "b.load", "b.willAppear", "a.didDisappear", "b.didAppear"}));
    EXPECT_EQ(d->selected, (std::vector<std::string>{"b"}));
    drive::tap(*drive::findByText(tabs->tabBar(), "我的"));
    // The delegate said no to index 2, so the earlier selection stands.
    EXPECT_EQ(tabs->selectedIndex(), 1u);  // refused
    EXPECT_EQ(tabs->tabBar().buttons()[2]->badgeText(), "3");
    // The tab bar takes 49 of the 568 points, and without a navigation bar the screen starts at 0.
    EXPECT_EQ(b->view()->frame(), Rect(0, 0, 320, 568 - 49));
}

// A tab's title moves by its item's title adjustment, or else by the one every item shares.
TEST_F(ControllerTest, ATabTitleMovesByItsAdjustment) {
    auto a = std::make_shared<Screen>("a"), b = std::make_shared<Screen>("b");
    a->tabBarItem().title = "消息";
    b->tabBarItem().title = "设置";
    b->tabBarItem().titlePositionAdjustment = Point(2, -5);
    // This returns a reference to a value shared by every item in the process, so the test must
    // put it back at its end.
    TabBarItem::appearanceTitlePositionAdjustment() = {0, -3};
    auto tabs = std::make_shared<TabBarController>();
    tabs->setViewControllers({a, b});
    window->setRootViewController(tabs);
    drive::settle();
    // Picks the label by its text, since a button may hold other labels; an empty rectangle means
    // that no title was found.
    auto titleOf = [&](size_t i) {
        auto& button = *tabs->tabBar().buttons()[i];
        for (const auto& part : button.subviews())
            if (auto* label = dynamic_cast<Label*>(part.get()); label && label->text() == button.item().title)
                return label->frame();
        return Rect();
    };
    // Both results start from y 34: the shared adjustment gives 34 - 3 = 31, the item's own gives
    // 34 - 5 = 29. An item's own value replaces the shared one; added together they would give 26.
    EXPECT_EQ(titleOf(0).origin, Point(0, 31));
    EXPECT_EQ(titleOf(1).origin, Point(2, 29));
    // The checks above do not stop the test when they fail, so this is reached and later tests
    // start with no adjustment.
    TabBarItem::appearanceTitlePositionAdjustment() = {0, 0};
}

// The bar hides for a pushed screen that asks for it, and for every screen pushed while a screen
// under it asked (a screen may ask only for the push and clear its flag right after); the root keeps it.
TEST_F(ControllerTest, TheTabBarHidesForScreensPushedWhileOneAskedForIt) {
    auto root = std::make_shared<Screen>("root");
    auto nav = std::make_shared<NavigationController>(root);
    auto tabs = std::make_shared<TabBarController>();
    tabs->setViewControllers({nav});
    window->setRootViewController(tabs);
    drive::settle();
    // Settles before reading, because the bar follows a change in the stack only once pending work
    // is done.
    auto barHidden = [&] {
        drive::settle();
        return tabs->tabBar().isHidden();
    };
    // The flag sits on the screen underneath and is cleared right after the push, so the stack has
    // to remember what held at the moment of the push.
    root->hidesBottomBarWhenPushed = true;
    nav->pushViewController(std::make_shared<Screen>("editor"), true);
    root->hidesBottomBarWhenPushed = false;
    EXPECT_TRUE(barHidden());
    nav->popViewController(true);
    EXPECT_FALSE(barHidden());
    auto settings = std::make_shared<Screen>("settings");
    settings->hidesBottomBarWhenPushed = true;
    nav->pushViewController(settings, true);
    EXPECT_TRUE(barHidden());
    // This screen does not ask for itself; the bar stays hidden because "settings" below it did.
    nav->pushViewController(std::make_shared<Screen>("message"), true);
    EXPECT_TRUE(barHidden());
    nav->popToRootViewController(true);
    EXPECT_FALSE(barHidden());
    // Back at the root nothing asks any more, so a plain push keeps the bar and proves that the
    // earlier requests are forgotten.
    nav->pushViewController(std::make_shared<Screen>("plain"), true);
    EXPECT_FALSE(barHidden());
    // With both bars showing, 568 - 49 - 64 leaves 455 points.
    EXPECT_EQ(nav->topViewController()->view()->frame().height(), 568 - 49 - 64);
}

TEST_F(ControllerTest, ModalPresentationCoversAndReturns) {
    auto a = std::make_shared<Screen>("a"), m = std::make_shared<Screen>("m");
    window->setRootViewController(a);
    calls.clear();
    bool presented = false;
    a->presentViewController(m, true, [&] { presented = true; });
    // The completion and the "did" calls wait for the entrance to end; the loading and the "will"
    // calls do not.
    EXPECT_EQ(calls, (Calls{"m.load", "a.willDisappear", "m.willAppear"}));
    drive::advance(0.3);
    EXPECT_TRUE(presented);
    EXPECT_EQ(a->presentedViewController(), m.get());
    EXPECT_EQ(m->presentingViewController(), a.get());
    EXPECT_FALSE(drive::isVisible(*a->view()));
    EXPECT_TRUE(drive::isVisible(*m->view()));
    calls.clear();
    // Asked of the presented screen itself and without animation, so all four calls are made
    // before it returns.
    m->dismissViewController(false);
    EXPECT_EQ(calls, (Calls{"m.willDisappear", "a.willAppear", "m.didDisappear", "a.didAppear"}));
    EXPECT_EQ(a->presentedViewController(), nullptr);
    EXPECT_TRUE(drive::isVisible(*a->view()));
    EXPECT_EQ(m->view()->superview(), nullptr);
}

// The presented screen is owned only by its presenter: dismissed before its entrance ends, it
// may be freed mid-animation, yet the caller's completion still runs once, when the entrance
// would have ended, and what was underneath stays on screen.
TEST_F(ControllerTest, ScreenDismissedDuringItsEntranceStillCompletesOnce) {
    // Both ways out are tried, because an animated exit starts while the entrance is still running
    // and an immediate one ends at once.
    for (bool animatedDismiss : {false, true}) {
        SCOPED_TRACE(animatedDismiss ? "animated dismiss" : "immediate dismiss");
        auto a = std::make_shared<Screen>("a");
        window->setRootViewController(a);
        int presented = 0, dismissed = 0;
        std::weak_ptr<ViewController> gone;
        {
            // The local pointer goes with this block, after which the presenter holds the only
            // lasting ownership and the weak pointer shows when it is given up.
            auto m = std::make_shared<Screen>("m");
            gone = m;
            a->presentViewController(m, true, [&] { ++presented; });
        }
        // The entrance takes up to 0.3 seconds, so at 0.1 it is still under way.
        drive::advance(0.1);
        calls.clear();
        // Asked of the presenter, as the test no longer holds the presented screen.
        a->dismissViewController(animatedDismiss, [&] { ++dismissed; });
        if (animatedDismiss) {  // the ends are heard when the exit ends, not when it starts
            EXPECT_EQ(calls, (Calls{"m.willDisappear", "a.willAppear"}));
            EXPECT_TRUE(drive::isVisible(*a->view()));
        }
        // Long enough for both the rest of the entrance and a whole exit, so a completion that ran
        // twice would show up in the counts.
        drive::advance(0.5);
        EXPECT_EQ(presented, 1);
        EXPECT_EQ(dismissed, 1);
        EXPECT_TRUE(gone.expired());
        EXPECT_EQ(a->presentedViewController(), nullptr);
        EXPECT_TRUE(drive::isVisible(*a->view()));
        EXPECT_EQ(std::count(calls.begin(), calls.end(), "m.didDisappear"), 1);
        EXPECT_EQ(std::count(calls.begin(), calls.end(), "a.didAppear"), 1);
    }
}

// A presentation asked while the presenter's screen is on its way out waits for the exit and
// then happens, the first asked first (the next is then refused: one screen at a time), one the
// dismissal's own completion asks for after those; one asked while the presenter's screen stays is
// refused and is not kept for later.
TEST_F(ControllerTest, PresentingDuringADismissalWaitsForItsEnd) {
    auto a = std::make_shared<Screen>("a"), m = std::make_shared<Screen>("m");
    auto n = std::make_shared<Screen>("n"), o = std::make_shared<Screen>("o"), p = std::make_shared<Screen>("p");
    auto q = std::make_shared<Screen>("q");
    window->setRootViewController(a);
    a->presentViewController(m, true);
    drive::advance(0.3);
    calls.clear();
    std::vector<std::string> order;
    // The completion asks for q while n and o are already waiting, so q comes after them and meets
    // n on screen.
    m->dismissViewController(true, [&] {
        order.push_back("dismissed");
        a->presentViewController(q, false, [&] { order.push_back("q"); });
    });
    a->presentViewController(n, true, [&] { order.push_back("n"); });
    a->presentViewController(o, false, [&] { order.push_back("o"); });
    // Part of the way through the exit m still counts as presented, and nothing of n has been
    // loaded.
    drive::advance(0.1);
    EXPECT_EQ(calls, (Calls{"m.willDisappear", "a.willAppear"}));
    EXPECT_EQ(a->presentedViewController(), m.get());
    // At 0.3 seconds the exit ends: m and a hear their ends first, and only then is n loaded and
    // its entrance begun.
    drive::advance(0.2);
    EXPECT_EQ(calls, (Calls{"m.willDisappear", "a.willAppear", "m.didDisappear", "a.didAppear", "n.load",
                            "a.willDisappear", "n.willAppear"}));
    EXPECT_EQ(a->presentedViewController(), n.get());
    drive::advance(0.3);
    // The completions of o and q never run: a refused presentation drops its completion too.
    EXPECT_EQ(order, (std::vector<std::string>{"dismissed", "n"}));
    EXPECT_TRUE(drive::isVisible(*n->view()));
    EXPECT_FALSE(drive::isVisible(*a->view()));
    for (const auto& refused : {o, q}) {
        // Refusal comes before any loading, so the refused screens have neither a view nor a
        // presenter.
        EXPECT_FALSE(refused->isViewLoaded()) << refused->name;
        EXPECT_EQ(refused->presentingViewController(), nullptr) << refused->name;
    }

    // n stays: another presentation is refused, then and after n goes.
    a->presentViewController(p, false, [&] { order.push_back("p"); });
    n->dismissViewController(false);
    drive::advance(0.5);
    EXPECT_EQ(a->presentedViewController(), nullptr);
    EXPECT_FALSE(p->isViewLoaded());
    EXPECT_EQ(order, (std::vector<std::string>{"dismissed", "n"}));
    EXPECT_TRUE(drive::isVisible(*a->view()));
}

// A screen on its way out is held by its exit until the exit ends, even when whatever presented
// it goes away meanwhile (the window gets a new root): it still hears it is gone, then.
TEST_F(ControllerTest, LeavingScreenOutlivesItsPresenterUntilItsExitEnds) {
    // Weak pointers observe both screens without keeping them alive.
    std::weak_ptr<ViewController> goneA, goneM;
    int dismissed = 0;
    {
        auto a = std::make_shared<Screen>("a"), m = std::make_shared<Screen>("m");
        goneA = a;
        goneM = m;
        window->setRootViewController(a);
        a->presentViewController(m, true);
        drive::advance(0.3);
        calls.clear();
        // After this block the test owns neither screen: the window holds a as its root, and a's
        // presentation and the running exit hold m.
        m->dismissViewController(true, [&] { ++dismissed; });
    }
    // Replacing the root drops the window's hold on a while m is still on its way out.
    window->setRootViewController(std::make_shared<Screen>("b"));
    drive::advance(0.1);
    // At 0.1 seconds into the exit m must still exist and must not yet have been told that it is
    // gone.
    EXPECT_FALSE(goneM.expired());
    EXPECT_EQ(std::count(calls.begin(), calls.end(), "m.didDisappear"), 0);
    // The total of 0.4 seconds is past the end of the exit; the completion and the last call have
    // each come once, and both screens are released.
    drive::advance(0.3);
    EXPECT_EQ(dismissed, 1);
    EXPECT_EQ(std::count(calls.begin(), calls.end(), "m.didDisappear"), 1);
    EXPECT_TRUE(goneM.expired());
    EXPECT_TRUE(goneA.expired());
}

namespace {
// A higher index lies further to the front. A view that is not on the window gives the number of
// subviews, so a caller has to compare with that size before trusting the order.
size_t indexOnWindow(const Window& window, const View* view) {
    const auto& subviews = window.subviews();
    auto it = std::find_if(subviews.begin(), subviews.end(), [view](const auto& s) { return s.get() == view; });
    return static_cast<size_t>(it - subviews.begin());
}
}  // namespace

// What a screen puts on the window while it is being presented (a loading view, from its did-load
// or its will-appear, the screen alone or the root of a stack) lies above it once the presentation
// ends and takes the touches there; what was on the window before stays under it, and a view the
// loading view was put below (the launch picture) stays above both.
TEST_F(ControllerTest, WhatAPresentedScreenPutsOnTheWindowStaysAboveIt) {
    enum class When { Before, OnLoad, OnWillAppear };
    // Puts its loading view on the window at the chosen moment. The window and the view to stay
    // below are plain pointers, so the test has to keep both alive as long as the screen.
    struct Loading : Screen {
        Loading(Window* w, When when, View* top) : Screen("m"), window(w), when(when), keepBelow(top) {}
        Window* window;
        When when;
        View* keepBelow;
        std::shared_ptr<ProgressHUD> hud;
        void viewDidLoad() override {
            Screen::viewDidLoad();
            if (when == When::OnLoad) putLoadingView();
        }
        void viewWillAppear(bool animated) override {
            Screen::viewWillAppear(animated);
            if (when == When::OnWillAppear) putLoadingView();
        }
        // The view is first added in front of everything and then, if one was named, moved to just
        // below that view.
        void putLoadingView() {
            hud = make<ProgressHUD>(window->bounds());
            window->addSubview(hud);
            if (keepBelow) window->insertSubviewBelow(hud, keepBelow);
            hud->show(false);
        }
    };
    struct Case {
        const char* name;
        When when;
        bool animated, inStack, withLaunch;
    };
    const Case cases[] = {
        {"did-load", When::OnLoad, true, false, false},
        {"will-appear", When::OnWillAppear, true, false, false},
        {"will-appear, not animated", When::OnWillAppear, false, false, false},
        {"did-load, root of a stack", When::OnLoad, true, true, false},
        {"will-appear, root of a stack", When::OnWillAppear, true, true, false},
        {"will-appear, under the launch picture", When::OnWillAppear, true, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case gets a fresh window in the fixture's own pointer, so views left by the case
        // before cannot affect the order.
        window = drive::resetForTesting();
        auto a = std::make_shared<Screen>("a");
        window->setRootViewController(a);
        auto earlier = make<View>(Rect(0, 0, 320, 100));
        window->addSubview(earlier);
        auto hint = make<ProgressHUD>(window->bounds());  // goes by itself: the screen covers it
        window->addSubview(hint);
        hint->show(false);
        // The delay of 5 seconds is far beyond the 0.3 that pass here, so the hint is still on the
        // window when the order is checked.
        hint->hide(false, 5);
        auto launch = make<View>(window->bounds());
        if (c.withLaunch) window->addSubview(launch);
        // The screen learns of the launch view only when that view is on the window; otherwise it
        // gets null and its loading view stays in front.
        auto m = std::make_shared<Loading>(window.get(), c.when, c.withLaunch ? launch.get() : nullptr);
        if (c.when == When::Before) m->putLoadingView();
        std::shared_ptr<ViewController> presented = m;
        if (c.inStack) presented = std::make_shared<NavigationController>(m);
        a->presentViewController(presented, c.animated);
        drive::advance(0.3);
        ASSERT_TRUE(m->hud);
        // In a stack the view that lies on the window is the navigation controller's and not m's,
        // so the presented controller is the one looked up.
        const size_t screen = indexOnWindow(*window, presented->view().get());
        const size_t hud = indexOnWindow(*window, m->hud.get());
        ASSERT_LT(screen, window->subviews().size());
        EXPECT_GT(hud, screen);
        EXPECT_LT(indexOnWindow(*window, earlier.get()), screen);
        EXPECT_LT(indexOnWindow(*window, hint.get()), screen);
        // The launch view covers the whole window and would take the touch itself, so there only
        // its place in front is checked; otherwise a touch in the middle of the 320 by 568 window
        // must reach the loading view.
        if (c.withLaunch) EXPECT_EQ(window->subviews().back(), launch);
        else EXPECT_EQ(window->hitTest({160, 284}), m->hud.get());
        EXPECT_TRUE(drive::isVisible(*m->view()));
    }
}

namespace {
// Stands for an app singleton first used after the application: gone before it at exit.
bool lateSingletonGone = false;
struct LateSingleton {
    ~LateSingleton() { lateSingletonGone = true; }
};
// Turns a wrong order of destruction into exit code 3, ending the process on the spot so that no
// later destructor can hide it.
struct ScreenReachingTheLateSingleton : ViewController {
    ~ScreenReachingTheLateSingleton() override {
        if (lateSingletonGone) std::_Exit(3);
    }
};
}  // namespace

TEST_F(ControllerTest, TheWindowsScreensAreNotTornDownAfterOtherSingletonsAtExit) {
    // In this style the child process runs the test binary anew instead of going on from a fork,
    // so its singletons are created from scratch.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // The block runs in the child. Static objects are destroyed in reverse order of creation, so
    // late, created after the application, goes before it. Giving up the fixture's window leaves
    // the screen to the application's own ownership, and std::exit then starts the static
    // destructors. A screen destroyed after late would give code 3, so code 0 means that this did
    // not happen.
    EXPECT_EXIT(
        {
            static LateSingleton late;
            window->setRootViewController(std::make_shared<ScreenReachingTheLateSingleton>());
            window.reset();
            std::exit(0);
        },
        ::testing::ExitedWithCode(0), "");
}
