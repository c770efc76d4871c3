/*
 * Drives IMBaseViewController through its visible behaviour: bar styling, back buttons, the title
 * spinner, the full-size reload view, the retry alert and guide pages. The fixture gives the test
 * process its own home directory, and `show` puts one or two screens under a navigation controller
 * in the test window. Taps and the passing of time are simulated, so a check on an animated change
 * comes after a call that settles the layout or advances the clock. Retries come back through an
 * override that stores their data, which lets a test compare what was asked with what was
 * delivered.
 */
#include "WidgetTest.h"

#include "foundation/AppFolders.h"
#include "foundation/Bundle.h"
#include "ui/AlertView.h"
#include "foundation/UserDefaults.h"
#include "render/Renderer.h"
#include "services/CrashReporter.h"
#include "storage/managers/IMPrivateDatabaseManageObject.h"
#include "storage/managers/IMPublicDatabaseManageObject.h"
#include "storage/memory/IMMemMgr.h"
#include "storage/tables/misc/IMDBKeyValueProxy.h"
#include "ui/ActivityIndicatorView.h"
#include "ui/Button.h"
#include "ui/ImageView.h"
#include "ui/Label.h"
#include "ui/NavigationBar.h"
#include "ui/NavigationController.h"
#include "ui/ScrollView.h"
#include "widgets/IMBaseViewController.h"
#include "foundation/Log.h"
#include "widgets/neighbours/IMGuideManager.h"

#include <cmath>
#include <filesystem>

namespace {
// A concrete screen under test. It keeps the data of each retry in order, so a test can tell a
// missing retry from a doubled one and see which payload arrived.
class Screen : public IMBaseViewController {
public:
    std::vector<fd::Value> retries;
    int backs = 0;
    // The crash reporter test expects this exact text under the "clsn" key, so the two strings
    // must change together.
    std::string typeName() const override { return "JobScreen"; }
    void requestRetryWithUserData(const fd::Value& data) override { retries.push_back(data); }
};

// Keeps the navigation controller in a member, because tests go on to count and change its stack
// after `show` has returned.
class BaseScreenTest : public WidgetTest {
protected:
    void SetUp() override {
        WidgetTest::SetUp();
        // The process id in the name keeps test processes running side by side out of each other's
        // files.
        home = std::filesystem::temp_directory_path() / ("w12-base-" + std::to_string(::getpid()));
        std::filesystem::create_directories(home);
        // The home has to move before the defaults reload and before the singletons reset;
        // otherwise state tied to the previous home could reach this test.
        fd::AppFolders::shared().setHome(home.string());
        fd::UserDefaults::standard().reload();
        IMGuideManager::shareInstance().resetForTesting();
        fd::CrashReporter::shared().reset();
    }
    void TearDown() override {
        // The base class takes its widgets down first, while the directory they may still use
        // exists; the files go last.
        WidgetTest::TearDown();
        std::filesystem::remove_all(home);
    }
    // A navigation stack of root and, when asked, a second screen on top.
    std::shared_ptr<Screen> show(bool pushSecond, std::shared_ptr<Screen>* rootOut = nullptr) {
        // `rootOut` is filled before the early return, so the caller gets the root whether or not
        // a second screen is pushed. The return value is the top screen: the second one if pushed,
        // else the root.
        auto root = std::make_shared<Screen>();
        root->setTitle("首页");
        nav = std::make_shared<ui::NavigationController>(root);
        window->setRootViewController(nav);
        ui::drive::settle();
        if (rootOut) *rootOut = root;
        if (!pushSecond) return root;
        auto second = std::make_shared<Screen>();
        second->setTitle("职位详情");
        // Pushed without animation, so settling the layout is enough and the clock need not
        // advance.
        nav->pushViewController(second, false);
        ui::drive::settle();
        return second;
    }
    std::filesystem::path home;
    std::shared_ptr<ui::NavigationController> nav;
};

TEST_F(BaseScreenTest, LoadStylesTheBarAndRecordsCrashContext) {
    auto screen = show(true);
    auto& bar = nav->navigationBar();
    // Colour channels run from 0 to 1, hence the division of byte values by 255: 0xf8 is 248, and
    // 248 / 255 is about 0.973.
    EXPECT_EQ(bar.barTintColor(), ui::Color::rgba(0xf8 / 255.0, 0xf9 / 255.0, 0xfa / 255.0));
    EXPECT_EQ(bar.tintColor(), ui::Color::rgba(1, 0x77 / 255.0, 0));
    EXPECT_EQ(ui::NavigationBar::appearanceTitleTextAttributes().font->pointSize, 18);
    EXPECT_EQ(screen->view()->backgroundColor(), ui::Color::whiteColor());
    EXPECT_EQ(fd::CrashReporter::shared().customValues()["clsn"], "JobScreen");
    // Only the presence of "opt" is checked, not its value.
    EXPECT_TRUE(fd::CrashReporter::shared().customValues().contains("opt"));
}

TEST_F(BaseScreenTest, BackButtonOnlyBelowTheRootAndPopsOnTap) {
    std::shared_ptr<Screen> root;
    auto second = show(true, &root);
    // The root has nothing to go back to, so its left item stays empty until a test adds one by
    // hand.
    EXPECT_EQ(root->navigationItem().leftBarButtonItem(), nullptr);
    auto item = second->navigationItem().leftBarButtonItem();
    // The button is a custom view inside the bar item. Both pointers are checked first, since the
    // next line dereferences them.
    ASSERT_TRUE(item && item->customView);
    auto* back = dynamic_cast<ui::Button*>(item->customView.get());
    ASSERT_TRUE(back);
    EXPECT_EQ(back->title(ui::StateNormal), fd::Bundle::main().localizedString("Back"));
    EXPECT_EQ(back->frame().size, (ui::Size{50, 30}));
    EXPECT_EQ(back->imageEdgeInsets(), (ui::EdgeInsets{2, -10, 0, 0}));
    EXPECT_EQ(back->titleEdgeInsets(), (ui::EdgeInsets{2, -5, 0, 0}));
    EXPECT_EQ(back->contentHorizontalAlignment(), ui::ContentHorizontalAlignment::Left);
    EXPECT_NEAR(back->titleColor(ui::StateHighlighted).a, 0.2, 1e-6);
    ASSERT_TRUE(ui::drive::tap(*back));
    // The pop is animated; half a second is enough for the stack to drop from two controllers to
    // one.
    ui::drive::advance(0.5);
    EXPECT_EQ(nav->viewControllers().size(), 1u);

    int taps = 0;
    // This call puts a button on a root screen, where loading gave none, and a tap runs the given
    // action instead of popping.
    root->addBackButtonOnRootWithTargetAction([&] { ++taps; });
    ui::drive::settle();
    auto* rootBack = dynamic_cast<ui::Button*>(root->navigationItem().leftBarButtonItem()->customView.get());
    ASSERT_TRUE(rootBack);
    ASSERT_TRUE(ui::drive::tap(*rootBack));
    EXPECT_EQ(taps, 1);
    // A second call replaces the left item, so the button has to be fetched again; `rootBack` must
    // not be used past this point.
    root->addBackButtonOnRootWithTargetActionBtnText([] {}, "返回");
    EXPECT_EQ(dynamic_cast<ui::Button*>(root->navigationItem().leftBarButtonItem()->customView.get())->title(0),
              "返回");
}

// The back icon sits 10 points left of its button; the bar leaves room for that, so every
// pixel of the chevron reaches the screen.
TEST_F(BaseScreenTest, BackChevronShowsWhole) {
    auto second = show(true);
    auto* back = dynamic_cast<ui::Button*>(second->navigationItem().leftBarButtonItem()->customView.get());
    ASSERT_TRUE(back);
    // The frame is converted to window coordinates because the screenshot below is of the whole
    // window.
    ui::Rect icon = ui::drive::frameInWindow(back->imageView());
    EXPECT_GE(icon.x(), 0);
    auto shot = ui::Renderer::render(*window);
    ui::Renderer::saveScreenshotIfRequested(*window, "base_screen_back_button");
    auto chevron = ui::Image::named("navigationbar_back_icon");
    ASSERT_TRUE(shot && chevron && !chevron->isPlaceholder());
    // Frames are in points and the screenshot has two pixels to a point, so an icon at x = 4.5
    // starts at pixel 9. Rounding keeps a tiny floating-point error from shifting the comparison
    // by a whole pixel.
    int x0 = int(std::lround(icon.x() * 2)), y0 = int(std::lround(icon.y() * 2)), drawn = 0;
    for (int y = 0; y < chevron->pixelHeight(); ++y)
        for (int x = 0; x < chevron->pixelWidth(); ++x) {
            auto want = chevron->pixel(x, y);
            // Pixels that are clear or partly see-through mix with the bar behind them, so only
            // nearly opaque ones have a predictable colour on screen.
            if (!want || want->a < 0.95) continue;
            ++drawn;
            auto got = shot->pixel(x0 + x, y0 + y);
            ASSERT_TRUE(got) << "icon pixel " << x << "," << y << " falls off the screen";
            EXPECT_NEAR(got->r, want->r, 0.05) << x << "," << y;
            EXPECT_NEAR(got->g, want->g, 0.05) << x << "," << y;
            EXPECT_NEAR(got->b, want->b, 0.05) << x << "," << y;
        }
    // Without a minimum count, an icon with no opaque pixels would skip every comparison and pass.
    EXPECT_GT(drawn, 20);
}

TEST_F(BaseScreenTest, RightTextButtonRunsItsAction) {
    auto screen = show(false);
    int taps = 0;
    screen->initNavigationRightTextButtonAction("保存", [&] { ++taps; });
    auto item = screen->navigationItem().rightBarButtonItem();
    ASSERT_TRUE(item);
    EXPECT_EQ(item->normalTextAttributes.font->pointSize, 16);
    EXPECT_EQ(*item->normalTextAttributes.color, ui::Color::rgba(1, 0x77 / 255.0, 0));
    EXPECT_EQ(*item->disabledTextAttributes.color, ui::Color::lightGray());
    // The bar has to lay out the new item before its text can be found in the window.
    ui::drive::settle();
    auto* shown = ui::drive::findByText(*window, "保存");
    ASSERT_TRUE(shown);
    ASSERT_TRUE(ui::drive::tap(*shown));
    EXPECT_EQ(taps, 1);
}

TEST_F(BaseScreenTest, TitleSpinnerCentresShortTitlesAndCutsLongOnes) {
    auto screen = show(false);
    // "首页" fits the label; sixty wide letters cannot, which forces the cut layout.
    struct Case { std::string title; bool cut; } cases[] = {{"首页", false}, {std::string(60, 'W'), true}};
    for (auto& c : cases) {
        screen->navigationItem().setTitle(c.title);
        screen->showNavigationLoading();
        auto container = screen->navigationItem().titleView();
        ASSERT_TRUE(container);
        // The container is 160 wide. The spinner takes 30 of that, which leaves 130 as the widest
        // label.
        EXPECT_EQ(container->frame(), (ui::Rect{0, 0, 160, 44}));
        auto* label = ui::drive::find<ui::Label>(*container);
        auto* spinner = ui::drive::find<ui::ActivityIndicatorView>(*container);
        ASSERT_TRUE(label && spinner);
        EXPECT_TRUE(spinner->isAnimating());
        if (c.cut) {
            EXPECT_EQ(label->frame(), (ui::Rect{30, 0, 130, 44}));
        } else {
            double w = label->frame().width();
            EXPECT_LE(w, 130);
            // A short title is centred in the container by itself, without counting the spinner: a
            // label 40 wide starts at (160 - 40) / 2 = 60, and the spinner then starts at 30.
            EXPECT_DOUBLE_EQ(label->frame().x(), (160 - w) / 2);
        }
        // The spinner touches the label's left edge in both layouts. For a cut title that puts it
        // at 30 - 30 = 0.
        EXPECT_EQ(spinner->frame(), (ui::Rect{label->frame().x() - 30, 0, 30, 44}));
        screen->hideNavigationLoading();
        // Hiding clears the title view, so the second case starts from the plain title again.
        EXPECT_EQ(screen->navigationItem().titleView(), nullptr);
    }
}

TEST_F(BaseScreenTest, ReloadViewCoversTheContainerReplacesItselfAndRetries) {
    auto screen = show(false);
    // A null container means the screen's own view, as the superview check below shows.
    screen->showRetryAlertInViewAndUserData(nullptr, "first");
    auto* firstView = screen->retryView();
    ASSERT_TRUE(firstView);
    EXPECT_EQ(firstView->superview(), screen->view().get());
    EXPECT_EQ(firstView->frame(), screen->view()->bounds());
    // The second call must take the first view away. Two stacked views would show the retry text
    // twice, and the count would be 2.
    screen->showRetryAlertInViewAndUserData(nullptr, "second");
    EXPECT_EQ(ui::drive::findAllByText(*window, IMBaseViewController::kRetryText).size(), 1u);
    EXPECT_EQ(screen->userData, "second");
    ui::Renderer::saveScreenshotIfRequested(*window, "base_screen_reload");
    ASSERT_TRUE(ui::drive::tap(*screen->retryView()));
    // The tap detaches the view but the screen keeps hold of it, so `retryView()` can still be
    // dereferenced here.
    EXPECT_EQ(screen->retryView()->superview(), nullptr);
    // One retry, carrying the later data: "first" was overwritten by the second call and is never
    // delivered.
    ASSERT_EQ(screen->retries.size(), 1u);
    EXPECT_EQ(screen->retries[0], "second");
    EXPECT_EQ(screen->userData, "second");
}

TEST_F(BaseScreenTest, ReloadLabelSitsBelowTheImageOrAtTheBottom) {
    auto screen = show(false);
    // (container height, expected label y): the image sits at a third of the free height.
    struct Case { double height, labelY; } cases[] = {{300, 280}, {342.5, 322.5}, {600, (600 - 297.5) / 3 + 307.5}};
    // The label starts 10 below the 297.5 high image, but no lower than 20 above the container's
    // bottom. At height 600 the image is at 100.83 and the label at 408.33. At 300 that sum would
    // be 308.33, so the bottom rule gives 280. At 342.5 both rules give 322.5, the point where
    // they meet.
    for (auto& c : cases) {
        auto container = ui::make<ui::View>(ui::Rect{0, 0, 320, c.height});
        screen->view()->addSubview(container);
        screen->showRetryAlertInViewAndUserData(container, fd::Value());
        ui::Label* label = nullptr;
        ui::ImageView* image = nullptr;
        for (auto& sub : screen->retryView()->subviews()) {
            // The reload view is itself a button with its own title label and image view; those
            // are skipped so that the search finds the label and image added to it.
            if (sub.get() == &screen->retryView()->titleLabel() || sub.get() == &screen->retryView()->imageView())
                continue;
            if (auto* l = dynamic_cast<ui::Label*>(sub.get())) label = l;
            if (auto* i = dynamic_cast<ui::ImageView*>(sub.get())) image = i;
        }
        ASSERT_TRUE(label && image);
        EXPECT_DOUBLE_EQ(label->frame().y(), c.labelY) << c.height;
        EXPECT_EQ(label->frame().x(), 10);
        EXPECT_EQ(label->frame().width(), 300);
        // Compared with a tolerance because a third of the free height is rarely an exact binary
        // fraction.
        EXPECT_NEAR(image->frame().y(), (c.height - 297.5) / 3, 1e-9);
        EXPECT_EQ(image->frame().size, (ui::Size{320, 297.5}));
    }
}

TEST_F(BaseScreenTest, ScrollContainerStopsScrollingUntilTheTap) {
    auto screen = show(false);
    auto scroll = ui::make<ui::ScrollView>(ui::Rect{0, 0, 320, 400});
    screen->view()->addSubview(scroll);
    screen->showRetryAlertInViewAndUserData(scroll, 7);
    // Scrolling is switched off while the reload view covers the scroll view, and the tap that
    // retries must switch it back on, or the list would stay frozen.
    EXPECT_FALSE(scroll->isScrollEnabled());
    ASSERT_TRUE(ui::drive::tap(*screen->retryView()));
    EXPECT_TRUE(scroll->isScrollEnabled());
    EXPECT_EQ(screen->retries.at(0), 7);
}

TEST_F(BaseScreenTest, PopAlertRetriesWithItsOwnDataOrLeaves) {
    std::shared_ptr<Screen> root;
    auto second = show(true, &root);
    second->userData = "kept";
    second->showRetryPopAlertWithUserData("coupons");
    ASSERT_TRUE(ui::drive::findByText(*window, "网络不给力，请重试"));
    ASSERT_TRUE(ui::drive::tapAlertButton("重试"));
    ui::drive::advance(ui::AlertView::kDismissDuration);
    ASSERT_EQ(second->retries.size(), 1u);
    EXPECT_EQ(second->retries[0], "coupons");
    // The alert hands its own data to the retry and leaves `userData` alone, unlike the reload
    // view, which stores its data there.
    EXPECT_EQ(second->userData, "kept");

    second->showRetryPopAlertWithUserData(1);
    ASSERT_TRUE(ui::drive::tapAlertButton("取消"));
    // Two waits in a row: the first lets the alert go, the second lets the pop that follows
    // finish.
    ui::drive::advance(ui::AlertView::kDismissDuration);
    ui::drive::advance(0.5);
    EXPECT_EQ(nav->viewControllers().size(), 1u);

    // On the root, cancelling has nothing to pop: the stack keeps its one controller and no retry
    // is sent.
    root->showRetryPopAlertWithUserData(2);
    ASSERT_TRUE(ui::drive::tapAlertButton("取消"));
    ui::drive::advance(ui::AlertView::kDismissDuration);
    ui::drive::advance(0.5);
    EXPECT_EQ(nav->viewControllers().size(), 1u);
    EXPECT_TRUE(root->retries.empty());
}

TEST_F(BaseScreenTest, GuideShowsOnceAndAppearanceClearsAnimating) {
    std::shared_ptr<Screen> root;
    auto second = show(true, &root);
    auto guide = std::make_shared<IMGuideConfig>();
    guide->guideId = "publish";
    guide->guideArray = fd::Value::array({"page1"});
    guide->guideType = 1;
    // The guide is set while the root lies under the second screen, so it is the root's return to
    // the top that shows it.
    root->guideConfig = guide;
    // Set by hand to stand for a transition left unfinished; the root's next appearance must clear
    // it.
    root->animating = true;
    nav->popViewController(false);
    ui::drive::settle();
    EXPECT_FALSE(root->animating);
    // Covers the root and uncovers it again. The guide has its mark by now, so this second return
    // must leave the list of shown guides at one entry.
    nav->pushViewController(std::make_shared<Screen>(), false);
    nav->popViewController(false);
    ui::drive::settle();
    EXPECT_EQ(IMGuideManager::shareInstance().shownGuides(), std::vector<std::string>{"publish"});
}

TEST_F(BaseScreenTest, GuideMarksArePerUserOrSharedByType) {
    // Type 0 keeps its mark per user: after user 42 has seen "chat", user 43 still gets it. Type 1
    // shares one mark: "pay" seen by 42 is refused to 43. Type 2 shows nothing and logs nothing.
    // An empty id or missing pages is refused with a message.
    struct Case {
        int64_t uid;
        std::string id;
        int type;
        bool hasPages;
        bool shown;
        std::string logged;
    } cases[] = {
        {42, "chat", 0, true, true, "私有数据库未找到，显示引导！"},
        {42, "chat", 0, true, false, "私有数据库中存在数据，不显示引导！"},
        {43, "chat", 0, true, true, "私有数据库未找到，显示引导！"},
        {42, "pay", 1, true, true, "公有数据库未找到，显示引导！"},
        {43, "pay", 1, true, false, "公有数据库中存在数据，不显示引导！"},
        {42, "odd", 2, true, false, ""},
        {42, "", 1, true, false, "引导信息不合法，无guideId属性值"},
        {42, "bare", 1, false, false, "引导信息不合法，无引导图片"},
    };
    auto& memory = IMMemMgr::sharedInstance();
    std::vector<std::string> lines;
    fd::Log::setEnabled(true);
    fd::Log::setSink([&](const std::string& line) { lines.push_back(line); });
    // The order of the cases matters, because marks left by one case decide the outcome of later
    // ones: the second is refused only because the first was shown.
    for (size_t i = 0; i < std::size(cases); ++i) {
        const auto& c = cases[i];
        memory.uid.set(c.uid);
        auto config = std::make_shared<IMGuideConfig>();
        config->guideId = c.id;
        config->guideType = c.type;
        if (c.hasPages) config->guideArray = fd::Value::array({"page"});
        lines.clear();
        EXPECT_EQ(IMGuideManager::shareInstance().showGuide(config), c.shown) << i;
        if (c.logged.empty()) {
            EXPECT_TRUE(lines.empty()) << i;
        } else {
            // No ASSERT here: leaving early would keep the sink writing into `lines` after the test.
            EXPECT_EQ(lines.size(), 1u) << i;
            // The markers on both sides pin the whole message, so a longer text that merely
            // contains the expected one does not match.
            if (!lines.empty()) EXPECT_NE(lines[0].find(">:" + c.logged + "<-"), std::string::npos) << i << lines[0];
        }
    }
    // The sink holds a reference to the local `lines`, so it has to be removed before the function
    // ends.
    fd::Log::setSink(nullptr);
    fd::Log::setEnabled(false);
    // The marks live in the key-value tables of the user's and the shared file.
    memory.uid.set(43);
    // User 43 is current again, so this opens that user's file, which got its mark in the third
    // case. The key is "GUIDE_" followed by the guide id.
    EXPECT_TRUE(IMPrivateDatabaseManageObject::create()->keyValueProxy->stringForKey("GUIDE_chat"));
    EXPECT_TRUE(IMPublicDatabaseManageObject::create()->keyValueProxy->stringForKey("GUIDE_pay"));
    memory.resetForTesting();
}

TEST_F(BaseScreenTest, ReleasedScreenLeavesNoScrollDelegate) {
    struct Delegate : ui::ScrollViewDelegate {};
    auto scroll = ui::make<ui::ScrollView>(ui::Rect{0, 0, 100, 100});
    auto delegate = std::make_shared<Delegate>();
    {
        auto screen = std::make_shared<Screen>();
        screen->view()->addSubview(scroll);
        scroll->delegate = delegate;
    }
    // The test still owns `delegate`, so the weak pointer cannot have expired by itself: releasing
    // the screen must have cleared it on the scroll view.
    EXPECT_TRUE(scroll->delegate.expired());
}
}  // namespace
