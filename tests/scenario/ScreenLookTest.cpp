#include "scenario/CoveredLoadingView.h"
#include "scenario/ScreenLook.h"
#include "scenario/StuckLoadingView.h"

#include "foundation/Timer.h"

#include "ui/Button.h"
#include "ui/GestureRecognizer.h"
#include "ui/Driver.h"
#include "ui/Image.h"
#include "ui/ImageView.h"
#include "ui/Label.h"
#include "ui/MessageComposeViewController.h"
#include "ui/NavigationController.h"
#include "ui/ProgressHUD.h"
#include "ui/ScrollView.h"
#include "ui/TabBarController.h"
#include "ui/TableView.h"
#include "ui/TableViewCell.h"
#include "ui/TextField.h"
#include "ui/TextView.h"
#include "ui/ViewController.h"
#include "ui/WebPageLoader.h"
#include "ui/WebView.h"
#include "ui/Window.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace {

using ui::Rect;

class ScreenLookTest : public ::testing::Test {
protected:
    void SetUp() override { window = ui::drive::resetForTesting(); }
    void TearDown() override { ui::drive::resetForTesting(); }

    // A tab bar controller (its bar shown) whose one screen's view gets `fill`.
    void withTabs(const std::function<void(ui::View&)>& fill) {
        auto screen = std::make_shared<ui::ViewController>();
        tabs = std::make_shared<ui::TabBarController>();
        tabs->setViewControllers({screen});
        window->setRootViewController(tabs);
        ui::drive::settle();
        fill(*screen->view());
        ui::drive::settle();
    }

    // A screen of the window's size, its view filled by `fill`.
    void onScreen(const std::function<void(ui::View&)>& fill) {
        auto screen = std::make_shared<ui::ViewController>();
        window->setRootViewController(screen);
        ui::drive::settle();
        fill(*screen->view());
        ui::drive::settle();
    }

    // A fresh window holding a list row at (0 100; 320 60) with a 13-point label of TEXT at FRAME.
    std::shared_ptr<ui::Label> labelInRow(const ui::Rect& frame, const std::string& text) {
        SetUp();
        auto cell = ui::make<ui::TableViewCell>(ui::TableViewCellStyle::Default, "row");
        cell->setFrame(ui::Rect(0, 100, 320, 60));
        auto label = ui::make<ui::Label>(frame);
        label->setFont(ui::Font::systemFont(13));
        label->setText(text);
        cell->addSubview(label);
        window->addSubview(cell);
        return label;
    }

    std::shared_ptr<ui::Window> window;
    std::shared_ptr<ui::TabBarController> tabs;
};

TEST_F(ScreenLookTest, APictureTheResourcesLackIsFound) {
    auto shown = ui::make<ui::ImageView>(ui::Image::filled({10, 10}, 2, ui::Color::blue()));
    shown->setFrame(Rect(10, 10, 10, 10));
    window->addSubview(shown);
    EXPECT_EQ(scenario::look::missingPicture(*window), "");
    auto missing = ui::make<ui::ImageView>(ui::Image::named("no-such-picture"));
    missing->setFrame(Rect(10, 30, 10, 10));
    window->addSubview(missing);
    EXPECT_NE(scenario::look::missingPicture(*window).find("ImageView (10 30; 10 10) shows \"no-such-picture\""),
              std::string::npos)
        << scenario::look::missingPicture(*window);
    missing->setHidden(true);
    EXPECT_EQ(scenario::look::missingPicture(*window), "");
    auto button = ui::Button::withType(ui::ButtonType::Custom);
    button->setFrame(Rect(10, 50, 100, 40));
    button->setBackgroundImage(ui::Image::named("no-such-background.png"));
    window->addSubview(button);
    EXPECT_NE(scenario::look::firstFault(*window).find("a picture is missing: Button (10 50; 100 40) shows "
                                                       "\"no-such-background.png\""),
              std::string::npos)
        << scenario::look::firstFault(*window);
}

// Wherever the picture was to go (a button's, one a view draws itself, one never shown), the
// lookup of a name the resources lack is found, once, and only when it came after `from`.
TEST_F(ScreenLookTest, APictureLookedUpThatTheResourcesLackIsFound) {
    const size_t from = ui::Image::missedNames().size();
    EXPECT_EQ(scenario::look::missingPictureLookedUp(from), "");
    auto drawn = ui::Image::named("no-such-icon");
    ASSERT_TRUE(drawn && drawn->isPlaceholder());
    EXPECT_EQ(scenario::look::missingPictureLookedUp(from),
              "the picture \"no-such-icon\" was looked up, which the resources lack");
    ui::Image::named("no-such-icon");
    ui::Image::named("no-such-icon-either");
    EXPECT_EQ(ui::Image::missedNames().size(), from + 2);
    EXPECT_NE(scenario::look::missingPictureLookedUp(from + 1).find("\"no-such-icon-either\""), std::string::npos);
    EXPECT_EQ(scenario::look::missingPictureLookedUp(from + 2), "");
}

TEST_F(ScreenLookTest, AListWhoseEndCannotShowIsFound) {
    struct Case {
        const char* name;
        Rect frame;
        double contentHeight;
        double bottomInset;
        bool underTabs;
        const char* message;  // nullptr: passes
    };
    const Case cases[] = {
        {"fits the window", Rect(0, 64, 320, 504), 2000, 0, false, nullptr},
        {"runs past the window", Rect(0, 64, 320, 568), 2000, 0, false,
         "ends its content at 632, below the window's bottom at 568"},
        {"runs past with its content short", Rect(0, 64, 320, 568), 300, 0, false, nullptr},
        {"runs past, its inset making up", Rect(0, 64, 320, 568), 2000, 64, false, nullptr},
        {"ends at the tab bar", Rect(0, 0, 320, 519), 2000, 0, true, nullptr},
        {"runs under the tab bar", Rect(0, 0, 320, 568), 2000, 0, true, "below the tab bar's top at 519"},
        {"runs under the tab bar, inset by it", Rect(0, 0, 320, 568), 2000, 49, true, nullptr},
        {"laid under the tab bar, its content short", Rect(0, 0, 320, 568), 300, 0, true,
         "lets its content end at 568, below the tab bar's top at 519"},
    };
    for (const Case& c : cases) {
        SetUp();
        auto list = ui::make<ui::ScrollView>(c.frame);
        list->setContentSize({320, c.contentHeight});
        list->setContentInset({0, 0, c.bottomInset, 0});
        if (c.underTabs) {
            // The screen's view ends at the bar: the list is placed in the window past it.
            withTabs([&](ui::View& view) { view.setClipsToBounds(false), view.addSubview(list); });
        } else {
            window->addSubview(list);
        }
        const std::string found = scenario::look::endOutOfReach(*window);
        if (c.message) EXPECT_NE(found.find(c.message), std::string::npos) << c.name << ": " << found;
        else EXPECT_EQ(found, "") << c.name;
    }
}

// The invite tab's select-all button, alone, may lie its 3 points under the tab bar: not another
// control of the same view, and not further.
TEST_F(ScreenLookTest, TheSelectAllButtonAloneMayLieUnderTheTabBar) {
    struct InviteView : ui::View {
        std::string typeName() const override { return "JobCanInviteView"; }
    };
    struct Case {
        const char* name;
        const char* label;
        const char* title;
        double under;
        bool found;
    };
    const Case cases[] = {
        {"the select-all button, 3 points under", "全选", "", 3, false},
        {"the select-all button, 4 points under", "全选", "", 4, true},
        {"the grab button, 2.5 points under", "", "一键抢人", 2.5, true},
    };
    for (const Case& c : cases) {
        SetUp();
        std::shared_ptr<ui::Button> button;
        withTabs([&](ui::View& view) {
            view.setClipsToBounds(false);
            auto invite = std::make_shared<InviteView>();
            invite->setFrame(Rect(0, 470, 320, 49));
            button = ui::Button::withType(ui::ButtonType::Custom);
            button->setFrame(Rect(0, 0, 49, 49 + c.under));
            button->setAccessibilityLabel(c.label);
            button->setTitle(c.title);
            invite->addSubview(button);
            view.addSubview(invite);
        });
        const std::string found = scenario::look::controlUnderTabBar(*window);
        EXPECT_EQ(found.empty(), !c.found) << c.name << ": " << found;
    }
}

// A bar of the list's own screen over its foot hides its end (in front) or is hidden by it (behind);
// what is not such a bar passes.
TEST_F(ScreenLookTest, AListWhoseEndLiesBehindABarOfItsScreenIsFound) {
    struct Case {
        const char* name;
        Rect bar;
        bool drawn;        // the bar has a colour of its own
        bool behindList;   // added before the list
        bool onWindow;     // outside the screen's view, as a sheet or a hint
        double contentHeight;
        double bottomInset;
        const char* message;  // nullptr: passes
    };
    const Case cases[] = {
        {"a plain view over the last 49 points", Rect(0, 519, 320, 49), true, false, false, 2000, 0,
         "ends its content at 568, below the top of View (0 519; 320 49)"},
        {"a bar behind the list's foot", Rect(0, 519, 320, 49), true, true, false, 2000, 0, "below the top of View"},
        {"the list inset by the bar", Rect(0, 519, 320, 49), true, false, false, 2000, 49, nullptr},
        {"the list's content ends above the bar, its view behind it", Rect(0, 519, 320, 49), true, false, false, 400, 0,
         "lets its content end at 568, below the top of View (0 519; 320 49)"},
        {"a bar made only of its buttons", Rect(0, 519, 320, 49), false, false, false, 2000, 0,
         "below the top of View (0 519; 320 49)"},
        {"most of the width", Rect(20, 519, 280, 49), true, false, false, 2000, 0, "below the top of View"},
        {"a small floating button", Rect(250, 480, 50, 50), true, false, false, 2000, 0, nullptr},
        {"a bar short of the bottom edge", Rect(0, 470, 320, 49), true, false, false, 2000, 0, nullptr},
        {"a cover of the whole list", Rect(0, 0, 320, 568), true, false, false, 2000, 0, nullptr},
        {"a clear frame drawing nothing", Rect(0, 519, 320, 49), false, false, false, 2000, 0, nullptr},
        {"a sheet on the window", Rect(0, 400, 320, 168), true, false, true, 2000, 0, nullptr},
    };
    for (const Case& c : cases) {
        SetUp();
        auto list = ui::make<ui::ScrollView>(Rect(0, 0, 320, 568));
        list->setContentSize({320, c.contentHeight});
        list->setContentInset({0, 0, c.bottomInset, 0});
        auto bar = ui::make<ui::View>(c.bar);
        if (c.drawn) bar->setBackgroundColor(ui::Color::white(1));
        if (std::string(c.name) == "a bar made only of its buttons")
            for (double x : {0.0, 160.0}) {
                auto button = ui::Button::withType(ui::ButtonType::Custom);
                button->setFrame(Rect(x, 0, 160, 49));
                button->setTitle(x == 0 ? "取消" : "确定");
                bar->addSubview(button);
            }
        onScreen([&](ui::View& view) {
            if (c.behindList && !c.onWindow) view.addSubview(bar);
            view.addSubview(list);
            if (!c.behindList && !c.onWindow) view.addSubview(bar);
        });
        if (c.onWindow) window->addSubview(bar);
        const std::string found = scenario::look::endOutOfReach(*window);
        if (c.message) EXPECT_NE(found.find(c.message), std::string::npos) << c.name << ": " << found;
        else EXPECT_EQ(found, "") << c.name << ": " << found;
    }
}

TEST_F(ScreenLookTest, AControlUnderAShownTabBarIsFound) {
    std::shared_ptr<ui::Button> done;
    withTabs([&](ui::View& view) {
        view.setClipsToBounds(false);
        done = ui::Button::withType(ui::ButtonType::Custom);
        done->setTitle("完成");
        done->setFrame(Rect(20, 520, 280, 40));
        view.addSubview(done);
    });
    EXPECT_NE(scenario::look::controlUnderTabBar(*window).find(
                  "Button \"完成\" (20 520; 280 40) in TabBarContainer lies under the tab bar"),
              std::string::npos)
        << scenario::look::controlUnderTabBar(*window);
    done->setFrame(Rect(20, 470, 280, 40));
    EXPECT_EQ(scenario::look::controlUnderTabBar(*window), "");
    // A text under it too, not only a control; a button's own title is told by the button.
    auto caption = ui::make<ui::Label>(Rect(20, 525, 100, 20));
    caption->setText("全选");
    tabs->selectedViewController()->view()->addSubview(caption);
    ui::drive::settle();
    EXPECT_NE(scenario::look::controlUnderTabBar(*window).find("Label \"全选\" (20 525; 100 20) in TabBarContainer lies under "
                                                               "the tab bar"),
              std::string::npos)
        << scenario::look::controlUnderTabBar(*window);
    caption->setFrame(Rect(20, 480, 100, 20));
    EXPECT_EQ(scenario::look::controlUnderTabBar(*window), "");
    // A control over the bar (in front of it) is not under it.
    auto over = ui::Button::withType(ui::ButtonType::Custom);
    over->setFrame(Rect(20, 530, 280, 30));
    window->addSubview(over);
    EXPECT_EQ(scenario::look::controlUnderTabBar(*window), "");
}

TEST_F(ScreenLookTest, ARowsTextOutsideItsRowIsFound) {
    struct Case {
        const char* name;
        Rect label;
        const char* message;  // nullptr: passes
    };
    const Case cases[] = {
        {"inside", Rect(10, 10, 200, 20), nullptr},
        {"a frame taller than the row, its text inside", Rect(10, -10, 200, 80), nullptr},
        {"a frame wider than the row, its text inside", Rect(10, 10, 400, 20), nullptr},
        {"past the bottom", Rect(10, 50, 200, 16), "Label \"您好，我正在找服务员\" (10 150; 200 16)"},
        {"past the right edge", Rect(300, 10, 200, 20), "outside its row (0 100; 320 60)"},
        {"wholly past the right edge", Rect(348, 10, 200, 20), "outside its row (0 100; 320 60)"},
    };
    for (const Case& c : cases) {
        labelInRow(c.label, "您好，我正在找服务员");
        const std::string found = scenario::look::rowTextOutside(*window);
        if (c.message) EXPECT_NE(found.find(c.message), std::string::npos) << c.name << ": " << found;
        else EXPECT_EQ(found, "") << c.name << ": " << found;
    }
}

// The frame, not only its text: a label too wide for its row is found before a long text shows it.
TEST_F(ScreenLookTest, ARowsLabelWhoseFrameRunsOutsideItsRowIsFound) {
    struct Case {
        const char* name;
        Rect label;
        const char* message;  // nullptr: passes
    };
    const Case cases[] = {
        {"inside", Rect(10, 10, 200, 20), nullptr},
        {"to the row's edges", Rect(0, 0, 320, 60), nullptr},
        {"wider than the row, its text short", Rect(10, 10, 400, 20),
         "Label \"您好\" (10 110; 400 20) in TableViewCell runs outside its row (0 100; 320 60)"},
        {"taller than the row, its text inside", Rect(10, -10, 200, 80), "runs outside its row"},
        {"past the right edge, its text inside", Rect(200, 10, 200, 20), "runs outside its row"},
        {"wholly past the right edge, in a row that clips", Rect(348, 10, 100, 20), "runs outside its row"},
    };
    for (const Case& c : cases) {
        const auto label = labelInRow(c.label, "您好");
        label->superview()->setClipsToBounds(true);
        if (c.label.x() < 320) EXPECT_EQ(scenario::look::rowTextOutside(*window), "") << c.name;
        const std::string found = scenario::look::rowLabelOutside(*window);
        if (c.message) EXPECT_NE(found.find(c.message), std::string::npos) << c.name << ": " << found;
        else EXPECT_EQ(found, "") << c.name << ": " << found;
        label->setText("");
        EXPECT_EQ(scenario::look::rowLabelOutside(*window), "") << c.name << ", with no text";
    }
}

// A web view that shows nothing though its load ended well, or that nothing asked for a page once
// no request of the app can still bring one. A load that failed, or one still running, is not blank.
TEST_F(ScreenLookTest, ABlankWebPageIsFound) {
    // HTML is shown only where pages can be loaded at all; this loader is never asked for one.
    struct NoFetches : ui::WebPageLoader {
        Id start(const ui::WebPageRequest&, Handlers) override { return 0; }
        void cancel(Id) override {}
    };
    ui::WebView::setPageLoader(std::make_shared<NoFetches>());
    struct Case {
        const char* name;
        std::function<void(ui::WebView&)> ask;
        bool requestsInFlight;
        const char* message;  // nullptr: passes
    };
    const Case cases[] = {
        {"a page with text", [](ui::WebView& w) { w.loadHTMLString("<p>简历编号：7</p>", "http://peer.test/"); }, false,
         nullptr},
        {"a page with a link only", [](ui::WebView& w) { w.loadHTMLString("<a href=\"/x\">下一页</a>", ""); }, false,
         nullptr},
        {"an empty page", [](ui::WebView& w) { w.loadHTMLString("<html><body></body></html>", "http://peer.test/r"); },
         false, "WebView (0 64; 320 504) ended loading http://peer.test/r and shows no text and no link"},
        {"an empty page while a request is in flight", [](ui::WebView& w) { w.loadHTMLString("", ""); }, true,
         "ended loading about:blank and shows no text and no link"},
        {"a page still loading", [](ui::WebView& w) { w.loadRequest("http://peer.test/slow"); }, false, nullptr},
        {"a failed load", [](ui::WebView& w) {
             w.loadRequest("http://peer.test/gone");
             w.failLoad(-1004, "could not connect to the server");
         }, false, nullptr},
        {"never asked, a request in flight", [](ui::WebView&) {}, true, nullptr},
        {"never asked, no request in flight", [](ui::WebView&) {}, false,
         "WebView (0 64; 320 504) was never asked for a page, and no request of the app is in flight"},
    };
    for (const Case& c : cases) {
        SetUp();
        auto page = ui::make<ui::WebView>(Rect(0, 64, 320, 504));
        window->addSubview(page);
        c.ask(*page);
        ui::drive::settle();
        const std::string found = scenario::look::blankWebPage(*window, c.requestsInFlight);
        if (c.message) EXPECT_NE(found.find(c.message), std::string::npos) << c.name << ": " << found;
        else EXPECT_EQ(found, "") << c.name << ": " << found;
        page->setHidden(true);
        EXPECT_EQ(scenario::look::blankWebPage(*window, c.requestsInFlight), "") << c.name << ", hidden";
    }
    ui::WebView::setPageLoader(nullptr);
}

TEST_F(ScreenLookTest, ALoadingViewCoveredByWhatMayNotCoverItIsFound) {
    struct Named : ui::View {
        explicit Named(std::string n) : name(std::move(n)) {}
        std::string name;
        std::string typeName() const override { return name; }
    };
    struct Editor : ui::ViewController {
        std::string typeName() const override { return "JobEditViewController"; }
    };
    std::vector<std::shared_ptr<ui::ViewController>> held;
    struct Case {
        const char* name;
        // Puts something on the window after the loading view (the root screen is under it).
        std::function<void(ui::Window&, ui::ProgressHUD& loading)> over;
        const char* message;  // nullptr: passes
    };
    const Case cases[] = {
        {"nothing over it", [](ui::Window&, ui::ProgressHUD&) {}, nullptr},
        {"a screen's view put over it",
         [&held](ui::Window& w, ui::ProgressHUD&) {
             auto editor = std::make_shared<Editor>();
             held.push_back(editor);
             editor->view()->setFrame(w.bounds());
             w.addSubview(editor->view());
         },
         "the loading view \"加载中...\" at (160 284) lies under View (screen JobEditViewController)"},
        {"a view over its box's middle",
         [](ui::Window& w, ui::ProgressHUD&) { w.addSubview(ui::make<ui::View>(Rect(100, 250, 120, 80))); },
         "lies under View"},
        {"a view over it away from its box",
         [](ui::Window& w, ui::ProgressHUD&) { w.addSubview(ui::make<ui::View>(Rect(0, 0, 320, 100))); }, nullptr},
        {"another HUD",
         [](ui::Window& w, ui::ProgressHUD&) {
             auto hint = ui::make<ui::ProgressHUD>(w.bounds());
             w.addSubview(hint);
             hint->show(false);
             hint->hide(false, 2);
         },
         nullptr},
        {"the app's action sheet",
         [](ui::Window& w, ui::ProgressHUD&) {
             auto sheet = ui::make<Named>("IMActionSheet");
             sheet->setFrame(w.bounds());
             sheet->addSubview(ui::make<ui::View>(Rect(0, 200, 320, 368)));
             w.addSubview(sheet);
         },
         nullptr},
        {"the launch advertisement",
         [](ui::Window& w, ui::ProgressHUD&) {
             auto launch = ui::make<ui::View>(w.bounds());
             launch->setAccessibilityLabel("launch_advertisement");
             w.addSubview(launch);
         },
         nullptr},
        {"a hint covered (it hides by itself)",
         [](ui::Window& w, ui::ProgressHUD& loading) {
             loading.hide(false, 2);
             w.addSubview(ui::make<ui::View>(w.bounds()));
         },
         nullptr},
        {"a loading view on a screen's view, not the window",
         [](ui::Window& w, ui::ProgressHUD& loading) {
             auto holder = ui::make<ui::View>(w.bounds());
             w.addSubview(holder);
             holder->addSubview(loading.shared_from_this());
             w.addSubview(ui::make<ui::View>(w.bounds()));
         },
         nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SetUp();
        window->setRootViewController(std::make_shared<ui::ViewController>());
        auto loading = ui::make<ui::ProgressHUD>(window->bounds());
        loading->setLabelText("加载中...");
        window->addSubview(loading);
        loading->show(false);
        c.over(*window, *loading);
        ui::drive::settle();
        const std::string found = scenario::look::coveredLoadingView(*window);
        if (c.message) {
            EXPECT_NE(found.find(c.message), std::string::npos) << found;
            EXPECT_NE(scenario::look::firstFault(*window).find("a loading view is covered: " + found), std::string::npos);
        } else {
            EXPECT_EQ(found, "");
        }
    }
}

// A screen's main list that stops more than 20 points above its view's foot (or the tab bar's top)
// over nothing shown but a hairline at its end; what fills the band, or ends the list there by
// design, passes.
TEST_F(ScreenLookTest, AListThatStopsShortIsFound) {
    enum class Band { Empty, Bar, ButtonsAlone, Hairline };  // what lies below the list, 49 points high (a line 1)
    struct Case {
        const char* name;
        Rect list;
        bool underTabs;
        Band band;
        const char* message;  // nullptr: passes
        double contentHeight = 2000;
        double barBelow = 0;  // how far below the list its bar begins
    };
    const Case cases[] = {
        {"to the foot", Rect(0, 0, 320, 568), false, Band::Empty, nullptr},
        {"20 points short above its bar", Rect(0, 0, 320, 499), false, Band::Bar, nullptr, 2000, 20},
        {"60 points short above its bar", Rect(0, 0, 320, 459), false, Band::Bar,
         "ScrollView (0 0; 320 459) stops at 459, 60 points above the top of View (0 519; 320 49) at 519, with nothing "
         "shown between",
         2000, 60},
        {"20 points short", Rect(0, 0, 320, 548), false, Band::Empty, nullptr},
        {"89 points short", Rect(0, 97, 320, 382), false, Band::Empty,
         "ScrollView (0 97; 320 382) stops at 479, 89 points above the bottom of its screen's view at 568, with nothing "
         "shown between"},
        {"short over its bottom bar", Rect(0, 0, 320, 519), false, Band::Bar, nullptr},
        {"short over a bar of buttons alone", Rect(0, 0, 320, 519), false, Band::ButtonsAlone, nullptr},
        {"narrower than the screen", Rect(10, 0, 300, 400), false, Band::Empty, nullptr},
        {"sized to its content (a form)", Rect(0, 64, 320, 150), false, Band::Empty, nullptr, 150},
        {"its content shorter than its view", Rect(0, 97, 320, 382), false, Band::Empty, "89 points above", 120},
        {"nothing in it yet (a hairline footer)", Rect(0, 97, 320, 382), false, Band::Empty, nullptr, 1},
        {"60 points short, a hairline at its end", Rect(0, 0, 320, 508), false, Band::Hairline,
         "ScrollView (0 0; 320 508) stops at 508, 60 points above the bottom of its screen's view at 568"},
        {"to the tab bar", Rect(0, 0, 320, 519), true, Band::Empty, nullptr},
        {"short of the tab bar", Rect(0, 0, 320, 400), true, Band::Empty, "stops at 400, 119 points above the bottom of its screen's view at 519"},
    };
    for (const Case& c : cases) {
        SetUp();
        auto list = ui::make<ui::ScrollView>(c.list);
        list->setContentSize({c.list.width(), c.contentHeight});
        auto fill = [&](ui::View& view) {
            view.addSubview(list);
            if (c.band == Band::Empty) return;
            if (c.band == Band::Hairline) {
                auto line = ui::make<ui::View>(Rect(0, c.list.maxY(), 320, 1));
                line->setBackgroundColor(ui::Color::rgba(0.85, 0.85, 0.85));
                view.addSubview(line);
                return;
            }
            auto bar = ui::make<ui::View>(Rect(0, c.list.maxY() + c.barBelow, 320, 49));
            if (c.band == Band::Bar) bar->setBackgroundColor(ui::Color::white(1));
            auto button = ui::Button::withType(ui::ButtonType::Custom);
            button->setFrame(Rect(15, 5, 290, 39));
            button->setTitle("确定");
            bar->addSubview(button);
            view.addSubview(bar);
        };
        if (c.underTabs) withTabs(fill);
        else onScreen(fill);
        const std::string found = scenario::look::listStopsShort(*window);
        if (c.message) {
            EXPECT_NE(found.find(c.message), std::string::npos) << c.name << ": " << found;
            EXPECT_NE(scenario::look::firstFault(*window).find("a list stops short: "), std::string::npos) << c.name;
        } else {
            EXPECT_EQ(found, "") << c.name << ": " << found;
        }
    }
}

// A section's header or footer, or a bar it holds, reaching over a row of the next section; a
// footer that clips what it holds, or one that keeps to its place, passes.
TEST_F(ScreenLookTest, ASectionsFooterOverTheNextRowIsFound) {
    struct Rows : ui::TableViewDataSource, ui::TableViewDelegate {
        double barTop = 0;
        bool clips = false;
        int numberOfSectionsInTableView(ui::TableView&) override { return 2; }
        int numberOfRowsInSection(ui::TableView&, int) override { return 2; }
        std::shared_ptr<ui::TableViewCell> cellForRowAtIndexPath(ui::TableView&, ui::IndexPath path) override {
            auto cell = ui::make<ui::TableViewCell>(ui::TableViewCellStyle::Default, "row");
            cell->textLabel().setText("行" + std::to_string(path.section) + std::to_string(path.row));
            return cell;
        }
        std::optional<double> heightForRowAtIndexPath(ui::TableView&, ui::IndexPath) override { return 60; }
        std::optional<double> heightForFooterInSection(ui::TableView&, int) override { return 10; }
        std::shared_ptr<ui::View> viewForFooterInSection(ui::TableView&, int) override {
            auto footer = ui::make<ui::View>(Rect(0, 0, 320, 10));
            footer->setClipsToBounds(clips);
            auto bar = ui::make<ui::View>(Rect(0, barTop, 320, 10));
            bar->setBackgroundColor(ui::Color::white(0.9));
            footer->addSubview(bar);
            return footer;
        }
    };
    struct Case {
        const char* name;
        double barTop;
        bool clips;
        const char* message;  // nullptr: passes
    };
    const Case cases[] = {
        {"in its place", 0, false, nullptr},
        {"30 points over the next row", 30, false,
         "View (0 150; 320 10) in TableView of section 0's footer lies 10 points over TableViewCell (0 130; 320 60)"},
        {"running past a footer that clips", 30, true, nullptr},
    };
    for (const Case& c : cases) {
        SetUp();
        auto rows = std::make_shared<Rows>();
        rows->barTop = c.barTop;
        rows->clips = c.clips;
        auto table = ui::make<ui::TableView>(Rect(0, 0, 320, 568), ui::TableViewStyle::Plain);
        table->dataSource = rows;
        table->setDelegate(rows);
        window->addSubview(table);
        table->reloadData();
        ui::drive::settle();
        const std::string found = scenario::look::sectionViewOverRows(*window);
        if (c.message) EXPECT_NE(found.find(c.message), std::string::npos) << c.name << ": " << found;
        else EXPECT_EQ(found, "") << c.name << ": " << found;
    }
}

// What a list's own header view shows lying over its first rows (the header's title moved down
// 60 points); a header in its place passes.
TEST_F(ScreenLookTest, AListsHeaderOverItsFirstRowsIsFound) {
    struct Rows : ui::TableViewDataSource, ui::TableViewDelegate {
        int numberOfRowsInSection(ui::TableView&, int) override { return 3; }
        std::shared_ptr<ui::TableViewCell> cellForRowAtIndexPath(ui::TableView&, ui::IndexPath path) override {
            auto cell = ui::make<ui::TableViewCell>(ui::TableViewCellStyle::Default, "row");
            cell->textLabel().setText("行" + std::to_string(path.row));
            return cell;
        }
        std::optional<double> heightForRowAtIndexPath(ui::TableView&, ui::IndexPath) override { return 60; }
    };
    struct Case {
        const char* name;
        double titleTop;
        const char* message;  // nullptr: passes
    };
    const Case cases[] = {
        {"in its place", 10, nullptr},
        {"its title 60 points down", 70,
         "Label \"为您推荐以下求职者\" (15 70; 290 20) in TableView of the list's header lies 20 points over "
         "TableViewCell (0 40; 320 60)"},
    };
    for (const Case& c : cases) {
        SetUp();
        auto rows = std::make_shared<Rows>();
        auto table = ui::make<ui::TableView>(Rect(0, 0, 320, 568), ui::TableViewStyle::Plain);
        auto header = ui::make<ui::View>(Rect(0, 0, 320, 40));
        auto title = ui::make<ui::Label>(Rect(15, c.titleTop, 290, 20));
        title->setText("为您推荐以下求职者");
        header->addSubview(title);
        table->setTableHeaderView(header);
        table->dataSource = rows;
        table->setDelegate(rows);
        window->addSubview(table);
        table->reloadData();
        ui::drive::settle();
        const std::string found = scenario::look::tableHeaderOverRows(*window);
        if (c.message) {
            EXPECT_NE(found.find(c.message), std::string::npos) << c.name << ": " << found;
            EXPECT_NE(scenario::look::firstFault(*window).find("a list's header lies over a row: "), std::string::npos);
        } else {
            EXPECT_EQ(found, "") << c.name << ": " << found;
        }
    }
}

// What a list's own footer view shows lying over its last rows (its "查找其他人才" moved up 60
// points); a footer in its place passes.
TEST_F(ScreenLookTest, AListsFooterOverItsLastRowsIsFound) {
    struct Rows : ui::TableViewDataSource, ui::TableViewDelegate {
        int numberOfRowsInSection(ui::TableView&, int) override { return 3; }
        std::shared_ptr<ui::TableViewCell> cellForRowAtIndexPath(ui::TableView&, ui::IndexPath path) override {
            auto cell = ui::make<ui::TableViewCell>(ui::TableViewCellStyle::Default, "row");
            cell->textLabel().setText("行" + std::to_string(path.row));
            return cell;
        }
        std::optional<double> heightForRowAtIndexPath(ui::TableView&, ui::IndexPath) override { return 60; }
    };
    struct Case {
        const char* name;
        double buttonTop;
        const char* message;  // nullptr: passes
    };
    const Case cases[] = {
        {"in its place", 13, nullptr},
        {"its button 60 points up", -47,
         "Button \"查找其他人才\" (20 133; 280 40) in TableView of the list's footer lies 40 points over "
         "TableViewCell (0 120; 320 60)"},
    };
    for (const Case& c : cases) {
        SetUp();
        auto rows = std::make_shared<Rows>();
        auto table = ui::make<ui::TableView>(Rect(0, 0, 320, 568), ui::TableViewStyle::Plain);
        auto footer = ui::make<ui::View>(Rect(0, 0, 320, 80));
        auto button = ui::Button::withType(ui::ButtonType::Custom);
        button->setFrame(Rect(20, c.buttonTop, 280, 40));
        button->setTitle("查找其他人才");
        footer->addSubview(button);
        table->setTableFooterView(footer);
        table->dataSource = rows;
        table->setDelegate(rows);
        window->addSubview(table);
        table->reloadData();
        ui::drive::settle();
        const std::string found = scenario::look::tableFooterOverRows(*window);
        if (c.message) {
            EXPECT_NE(found.find(c.message), std::string::npos) << c.name << ": " << found;
            EXPECT_NE(scenario::look::firstFault(*window).find("a list's footer lies over a row: "), std::string::npos);
        } else {
            EXPECT_EQ(found, "") << c.name << ": " << found;
        }
    }
}

// A row's check box (a control showing only a picture) or icon (an image view) that lies half or
// more outside its row: half out of it, or a row down; one within its row or a quarter out, a
// button with a title, or a button's own picture passes here.
TEST_F(ScreenLookTest, ARowsPictureOrPictureControlHalfOutsideItsRowIsFound) {
    enum class Kind { CheckBox, TitledButton, Icon, IconInButton };
    struct Case {
        const char* name;
        Kind kind;
        Rect frame;  // in the row at (0 100; 320 60)
        const char* message;  // nullptr: passes
    };
    const Case cases[] = {
        {"a check box in its row", Kind::CheckBox, Rect(270, 10, 40, 40), nullptr},
        {"a check box a quarter out", Kind::CheckBox, Rect(270, 30, 40, 40), nullptr},
        {"a check box half out", Kind::CheckBox, Rect(270, 40, 40, 40),
         "Button (270 140; 40 40) in TableViewCell lies half or more outside its "
         "row (0 100; 320 60)"},
        {"a check box 80 points out", Kind::CheckBox, Rect(270, 140, 40, 40),
         "Button (270 240; 40 40) in TableViewCell lies wholly outside its row "
         "(0 100; 320 60)"},
        {"a titled button 80 points out", Kind::TitledButton, Rect(270, 140, 40, 40), nullptr},
        {"an icon in its row", Kind::Icon, Rect(10, 18, 24, 24), nullptr},
        {"an icon a quarter out", Kind::Icon, Rect(10, 42, 24, 24), nullptr},
        {"an icon a row down", Kind::Icon, Rect(10, 78, 24, 24),
         "ImageView (10 178; 24 24) in TableViewCell lies half or more outside its "
         "row (0 100; 320 60)"},
        {"a button's own picture, the button in its row", Kind::IconInButton, Rect(10, 78, 24, 24), nullptr},
    };
    for (const Case& c : cases) {
        SetUp();
        auto cell = ui::make<ui::TableViewCell>(ui::TableViewCellStyle::Default, "row");
        cell->setFrame(Rect(0, 100, 320, 60));
        std::shared_ptr<ui::View> shown;
        if (c.kind == Kind::Icon) {
            shown = ui::make<ui::ImageView>(ui::Image::filled({20, 20}, 2, ui::Color::blue()));
        } else if (c.kind == Kind::IconInButton) {
            auto button = ui::Button::withType(ui::ButtonType::Custom);
            button->setFrame(Rect(10, 10, 40, 40));
            auto picture = ui::make<ui::ImageView>(ui::Image::filled({20, 20}, 2, ui::Color::blue()));
            picture->setFrame(c.frame);
            button->addSubview(picture);
            cell->addSubview(button);
        } else {
            auto button = ui::Button::withType(ui::ButtonType::Custom);
            button->setImage(ui::Image::filled({20, 20}, 2, ui::Color::blue()));
            if (c.kind == Kind::TitledButton) button->setTitle("拨打");
            shown = button;
        }
        if (shown) {
            shown->setFrame(c.frame);
            cell->addSubview(shown);
        }
        window->addSubview(cell);
        ui::drive::settle();
        const bool control = c.kind == Kind::CheckBox || c.kind == Kind::TitledButton;
        const std::string found =
            control ? scenario::look::rowControlOutside(*window) : scenario::look::rowPictureOutside(*window);
        if (c.message) {
            EXPECT_NE(found.find(c.message), std::string::npos) << c.name << ": " << found;
            EXPECT_NE(scenario::look::firstFault(*window).find(control ? "a row's control lies outside it: "
                                                                       : "a row's picture lies outside it: "),
                      std::string::npos)
                << c.name;
        } else {
            EXPECT_EQ(found, "") << c.name << ": " << found;
        }
    }
}

// An input whose middle an opaque view or a picture of its screen, drawn after it, covers (a
// password field in its panel under an opaque view of the panel, one from outside the panel, or a
// picture); a translucent view, one drawn before it, a loading view's box, a text view that cannot
// be edited, a panel laid over the whole form, or a pop-up's box on its layer over the whole
// screen passes.
TEST_F(ScreenLookTest, AnInputCoveredByAnOpaqueViewOrAPictureIsFound) {
    enum class Cover {
        Opaque,
        OpaqueFromOutside,
        Picture,
        Translucent,
        Behind,
        InLoadingView,
        OverReadOnlyText,
        PanelOverTheForm,
        PopUpOnItsLayer
    };
    struct Case {
        const char* name;
        Cover cover;
        const char* message;  // nullptr: passes
    };
    const Case cases[] = {
        {"an opaque view of its panel over it", Cover::Opaque,
         "TextField (20 100; 280 40) is covered by View (0 90; 320 60), drawn over it"},
        {"an opaque view from outside its panel over it", Cover::OpaqueFromOutside,
         "TextField (20 100; 280 40) is covered by View (0 90; 320 60), drawn over it"},
        {"a picture over it", Cover::Picture,
         "TextField (20 100; 280 40) is covered by ImageView (0 90; 320 60), drawn over it"},
        {"a translucent view over it", Cover::Translucent, nullptr},
        {"an opaque view behind it", Cover::Behind, nullptr},
        {"a loading view over it", Cover::InLoadingView, nullptr},
        {"over a text that cannot be edited", Cover::OverReadOnlyText, nullptr},
        {"a panel over the whole form holding it", Cover::PanelOverTheForm, nullptr},
        {"a pop-up's box on its layer over the screen", Cover::PopUpOnItsLayer, nullptr},
    };
    for (const Case& c : cases) {
        SetUp();
        onScreen([&](ui::View& view) {
            std::shared_ptr<ui::View> cover;
            if (c.cover == Cover::Picture) cover = ui::make<ui::ImageView>(ui::Image::filled({20, 20}, 2, ui::Color::blue()));
            else cover = ui::make<ui::View>();
            cover->setFrame(Rect(0, 90, 320, 60));
            if (c.cover != Cover::Picture)
                cover->setBackgroundColor(c.cover == Cover::Translucent ? ui::Color::rgba(1, 1, 1, 0.5)
                                                                         : ui::Color::white(1));
            // The form: a panel holding the field, its frame the screen's from 80 down.
            auto panel = ui::make<ui::View>(Rect(0, 80, 320, 100));
            view.addSubview(panel);
            if (c.cover == Cover::Behind) panel->addSubview(cover), cover->setFrame(Rect(0, 10, 320, 60));
            if (c.cover == Cover::OverReadOnlyText) {
                auto text = ui::make<ui::TextView>(Rect(20, 20, 280, 40));
                text->setEditable(false);
                panel->addSubview(text);
            } else {
                auto field = ui::make<ui::TextField>(Rect(20, 20, 280, 40));
                field->setSecureTextEntry(true);
                panel->addSubview(field);
            }
            if (c.cover == Cover::InLoadingView) {
                auto loading = ui::make<ui::ProgressHUD>(view.bounds());
                loading->addSubview(cover);
                view.addSubview(loading);
            } else if (c.cover == Cover::PanelOverTheForm) {
                cover->setFrame(Rect(0, 70, 320, 120));
                view.addSubview(cover);
            } else if (c.cover == Cover::PopUpOnItsLayer) {
                auto layer = ui::make<ui::View>(view.bounds());
                layer->setBackgroundColor(ui::Color::rgba(0, 0, 0, 0.3));
                layer->addSubview(cover);
                view.addSubview(layer);
            } else if (c.cover == Cover::OpaqueFromOutside || c.cover == Cover::Translucent) {
                view.addSubview(cover);
            } else if (c.cover != Cover::Behind) {
                cover->setFrame(Rect(0, 10, 320, 60));
                panel->addSubview(cover);
            }
        });
        const std::string found = scenario::look::coveredInput(*window);
        if (c.message) {
            EXPECT_NE(found.find(c.message), std::string::npos) << c.name << ": " << found;
            EXPECT_NE(scenario::look::firstFault(*window).find("an input is covered: "), std::string::npos);
        } else {
            EXPECT_EQ(found, "") << c.name << ": " << found;
        }
    }
}

// A loading view that shows on while no request of the app is in flight is found once it has
// for a while; one that goes, gets a timed hide, or waits on a request that starts, is not.
TEST_F(ScreenLookTest, ALoadingViewThatNeverEndsIsFound) {
    struct Case {
        const char* name;
        std::function<void(ui::ProgressHUD&, bool& inFlight)> meanwhile;
        const char* message;  // nullptr: passes
    };
    std::vector<std::shared_ptr<fd::Timer>> timers;
    const Case cases[] = {
        {"left showing", [](ui::ProgressHUD&, bool&) {},
         "the loading view \"加载中...\" shows on after 3 s with no request of the app in flight, at ("},
        {"hidden a second later",
         [&timers](ui::ProgressHUD& hud, bool&) {
             auto held = std::static_pointer_cast<ui::ProgressHUD>(hud.shared_from_this());
             timers.push_back(fd::Timer::scheduled(1, false, [held](fd::Timer&) { held->hide(false); }));
         },
         nullptr},
        {"with a timed hide", [](ui::ProgressHUD& hud, bool&) { hud.hide(false, 5); }, nullptr},
        {"its request starting a second later",
         [&timers](ui::ProgressHUD&, bool& inFlight) {
             timers.push_back(fd::Timer::scheduled(1, false, [&inFlight](fd::Timer&) { inFlight = true; }));
         },
         nullptr},
        {"hidden from view", [](ui::ProgressHUD& hud, bool&) { hud.setHidden(true); }, nullptr},
        // The batch position list's waits on the device's location, and a timer asks for the list.
        {"awaiting the device's location",
         [](ui::ProgressHUD& hud, bool&) { hud.setAccessibilityLabel("batch_jobs_awaiting_location"); }, nullptr},
        {"labelled otherwise", [](ui::ProgressHUD& hud, bool&) { hud.setAccessibilityLabel("batch_jobs"); },
         "the loading view \"加载中...\" shows on after 3 s"},
    };
    for (const Case& c : cases) {
        SetUp();
        bool inFlight = false;
        auto loading = ui::make<ui::ProgressHUD>(window->bounds());
        loading->setLabelText("加载中...");
        window->addSubview(loading);
        loading->show(false);
        ui::drive::settle();
        c.meanwhile(*loading, inFlight);
        const std::string found = scenario::look::stuckLoadingView(*window, [&] { return inFlight; });
        if (c.message) EXPECT_NE(found.find(c.message), std::string::npos) << c.name << ": " << found;
        else EXPECT_EQ(found, "") << c.name << ": " << found;
        // A request in flight may still end it.
        if (c.message) EXPECT_EQ(scenario::look::stuckLoadingView(*window, [] { return true; }), "") << c.name;
    }
}

// A loading view that shows while one request is asked for again and again, each ask after the
// last one's reply, is found, whatever is in flight; a few asks, asks long enough ago, a page at a
// time, something else sent each time, the same picture asked for side by side, or no loading view
// are not.
TEST_F(ScreenLookTest, ALoadingViewOverALoopOfRequestsIsFound) {
    const std::string list = "http://127.0.0.1:8080/job/list?page=1";
    struct Case {
        const char* name;
        size_t asks;          // of `list`, half a second apart, the last at the look
        double before;        // seconds before the look the last ask came
        bool otherAddresses;  // each ask names another page
        bool otherBodies;     // each ask sends something else
        bool sideBySide;      // all asked at once, each ending after the last was asked
        bool loadingShows;
        const char* message;  // nullptr: passes
    };
    const Case cases[] = {
        {"asked five times", 5, 0, false, false, false, true,
         "the loading view \"加载中...\" shows while the app asked 5 times in 3 s for GET " },
        {"asked four times", 4, 0, false, false, false, true, nullptr},
        {"asked eight times, long ago", 8, 10, false, false, false, true, nullptr},
        {"a page at a time", 8, 0, true, false, false, true, nullptr},
        {"something else sent each time", 8, 0, false, true, false, true, nullptr},
        {"eight side by side", 8, 0, false, false, true, true, nullptr},
        {"no loading view", 8, 0, false, false, false, false, nullptr},
    };
    for (const Case& c : cases) {
        SetUp();
        auto loading = ui::make<ui::ProgressHUD>(window->bounds());
        loading->setLabelText("加载中...");
        window->addSubview(loading);
        if (c.loadingShows) loading->show(false);
        ui::drive::settle();
        const double now = 1000;
        std::vector<scenario::look::StartedRequest> started;
        for (size_t i = 0; i < c.asks; ++i) {
            const double at = c.sideBySide ? now - 1 : now - c.before - 0.5 * double(c.asks - 1 - i);
            // Each reply comes a tenth of a second after its ask; the last is still awaited.
            const double ended = c.sideBySide ? now - 0.5 : i + 1 == c.asks ? 0 : at + 0.1;
            started.push_back({"GET", c.otherAddresses ? list + std::to_string(i) : list, c.otherBodies ? i : 0, at,
                               ended});
        }
        const std::string found = scenario::look::loadingViewOverALoop(*window, started, now);
        if (c.message) EXPECT_NE(found.find(c.message), std::string::npos) << c.name << ": " << found;
        else EXPECT_EQ(found, "") << c.name << ": " << found;
    }
}

// The message tab may cover the hub's first-load loading view alone, not another one.
TEST_F(ScreenLookTest, TheMessageTabMayCoverTheHubsFirstLoadingViewAlone) {
    struct Messages : ui::ViewController {
        std::string typeName() const override { return "JobMsgViewController"; }
    };
    for (const char* label : {"hub_first_load", ""}) {
        SCOPED_TRACE(label);
        SetUp();
        window->setRootViewController(std::make_shared<ui::ViewController>());
        auto loading = ui::make<ui::ProgressHUD>(window->bounds());
        loading->setLabelText("加载中...");
        loading->setAccessibilityLabel(label);
        window->addSubview(loading);
        loading->show(false);
        auto messages = std::make_shared<Messages>();
        messages->view()->setFrame(window->bounds());
        window->addSubview(messages->view());
        ui::drive::settle();
        const std::string found = scenario::look::coveredLoadingView(*window);
        if (*label) EXPECT_EQ(found, "");
        else EXPECT_NE(found.find("lies under View (screen JobMsgViewController)"), std::string::npos) << found;
    }
}

}  // namespace

namespace {

// A label of a screen's words, 13 points, at (8 12) as large as its text, under whatever `cover`
// adds after it.
struct CoverCase {
    const char* name;
    std::function<std::shared_ptr<ui::View>()> cover;
    bool inScroller;      // the label lies in a scroll view, the cover outside it
    const char* message;  // nullptr: passes
};

std::shared_ptr<ui::Button> orangeButton(const Rect& frame) {
    auto button = ui::Button::withType(ui::ButtonType::Custom);
    button->setFrame(frame);
    button->setBackgroundColor(ui::Color::rgba(1, 0.5, 0));
    button->setTitle("立即完善");
    return button;
}

}  // namespace

// The company prompt's words under its own orange button, under an opaque view beside them, or
// under a picture, are found; a button or a picture beside the words, a clear button over them, a
// see-through view, a list's text passing under a floating button, a pop-up's picture on its layer
// over the whole view and a loading view's own picture are not.
TEST_F(ScreenLookTest, ATextUnderAnOpaqueSiblingOrAControlIsFound) {
    const CoverCase cases[] = {
        {"the button over the words", [] { return orangeButton(Rect(82, 12, 214, 25)); }, false,
         "Label \"完善企业资料，求职者关注度提升87%\""},
        {"the button beside the words", [] { return orangeButton(Rect(238, 12, 58, 25)); }, false, nullptr},
        {"a clear button over the words",
         [] {
             auto button = ui::Button::withType(ui::ButtonType::Custom);
             button->setFrame(Rect(0, 0, 320, 50));
             return button;
         },
         false, nullptr},
        {"an opaque view beside it over the words",
         [] {
             auto view = ui::make<ui::View>(Rect(100, 0, 50, 50));
             view->setBackgroundColor(ui::Color::whiteColor());
             return view;
         },
         false, "covered by View (100 100; 50 50)"},
        {"a see-through view over the words",
         [] {
             auto view = ui::make<ui::View>(Rect(100, 0, 50, 50));
             view->setBackgroundColor(ui::Color::rgba(0, 0, 0, 0.5));
             return view;
         },
         false, nullptr},
        {"a list's text under a floating button", [] { return orangeButton(Rect(82, 12, 214, 25)); }, true,
         nullptr},
        {"a picture over the words",
         [] {
             auto picture = ui::make<ui::ImageView>(ui::Image::filled({30, 30}, 2, ui::Color::blue()));
             picture->setFrame(Rect(100, 10, 30, 30));
             return picture;
         },
         false, "covered by ImageView (100 110; 30 30)"},
        {"a pop-up's picture on its layer over the words",
         [] {
             auto layer = ui::make<ui::View>(Rect(0, -100, 320, 568));
             layer->setBackgroundColor(ui::Color::rgba(0, 0, 0, 0.3));
             auto picture = ui::make<ui::ImageView>(ui::Image::filled({90, 30}, 2, ui::Color::blue()));
             picture->setFrame(Rect(100, 110, 90, 30));
             layer->addSubview(picture);
             return layer;
         },
         false, nullptr},
        {"a loading view's picture over its words",
         [] {
             auto loading = ui::make<ui::ProgressHUD>(Rect(0, 0, 320, 50));
             auto picture = ui::make<ui::ImageView>(ui::Image::filled({30, 30}, 2, ui::Color::blue()));
             picture->setFrame(Rect(100, 10, 30, 30));
             loading->addSubview(picture);
             return loading;
         },
         false, nullptr},
        {"a picture beside the words",
         [] {
             auto picture = ui::make<ui::ImageView>(ui::Image::filled({24, 24}, 2, ui::Color::blue()));
             picture->setFrame(Rect(290, 13, 24, 24));
             return picture;
         },
         false, nullptr},
        {"words hidden under a pop-up's panel, its field over them",
         [] {
             auto popup = ui::make<ui::View>(Rect(0, -100, 320, 250));
             popup->setBackgroundColor(ui::Color::rgba(0, 0, 0, 0.5));
             auto panel = ui::make<ui::View>(Rect(0, 50, 320, 150));
             panel->setBackgroundColor(ui::Color::whiteColor());
             auto field = ui::make<ui::TextField>(Rect(0, 60, 300, 40));
             field->setText("请输入图片验证码");
             panel->addSubview(field);
             popup->addSubview(panel);
             return popup;
         },
         false, nullptr},
    };
    for (const CoverCase& c : cases) {
        SetUp();
        onScreen([&](ui::View& view) {
            auto bar = ui::make<ui::View>(Rect(0, 100, 320, 50));
            view.addSubview(bar);
            ui::View* holder = bar.get();
            if (c.inScroller) {
                auto list = ui::make<ui::ScrollView>(Rect(0, 0, 320, 50));
                list->setContentSize({320, 200});
                bar->addSubview(list);
                holder = list.get();
            }
            auto label = ui::make<ui::Label>(Rect(8, 0, 0, 0));
            label->setFont(ui::Font::systemFont(13));
            label->setText("完善企业资料，求职者关注度提升87%");
            label->sizeToFit();
            label->setFrame(Rect(8, 17, label->frame().width(), label->frame().height()));
            holder->addSubview(label);
            bar->addSubview(c.cover());
        });
        const std::string found = scenario::look::coveredText(*window);
        if (c.message) EXPECT_NE(found.find(c.message), std::string::npos) << c.name << ": " << found;
        else EXPECT_EQ(found, "") << c.name;
        if (c.message) EXPECT_NE(scenario::look::firstFault(*window).find("a text is covered: "), std::string::npos);
    }
}

// A picture laid on the window itself over a screen's button title: while the overlay is in its
// time it takes the touches and stands in front, as a launch picture does; fading out (drawn though
// it takes no touch), or left behind taking none, it covers the title of the screen a person works
// with; once faded it shows nothing.
TEST_F(ScreenLookTest, APictureOnTheWindowOverTheScreenATouchReachesIsFound) {
    struct Case {
        const char* name;
        bool takesTouches;
        double fadeFor;     // seconds of a one-second fade out gone; negative: no fade
        bool found;
    };
    const Case cases[] = {
        {"in its time", true, -1, false},
        {"half way through its fade", true, 0.5, true},
        {"near the end of its fade", true, 0.9, true},
        {"its fade over", true, 1.5, false},
        {"left behind, taking no touch", false, -1, true},
    };
    for (const Case& c : cases) {
        SetUp();
        onScreen([](ui::View& view) { view.addSubview(orangeButton(Rect(20, 450, 280, 44))); });
        auto* button = ui::drive::findAll<ui::Button>(*window).front();
        button->setTitle("保存");
        auto overlay = ui::make<ui::View>(window->bounds());
        overlay->setUserInteractionEnabled(c.takesTouches);
        auto mark = ui::make<ui::ImageView>(ui::Image::filled({50, 50}, 2, ui::Color::rgba(1, 0.5, 0)));
        mark->setFrame(Rect(135, 445, 50, 50));
        overlay->addSubview(mark);
        window->addSubview(overlay);
        ui::drive::settle();
        if (c.fadeFor >= 0) {
            ui::View::animate(1.0, [&] { overlay->setAlpha(0); });
            ui::drive::advance(c.fadeFor);
        }
        const std::string found = scenario::look::coveredText(*window);
        if (c.found) EXPECT_NE(found.find("Label \"保存\""), std::string::npos) << c.name << ": " << found;
        else EXPECT_EQ(found, "") << c.name;
    }
}

// A row's own opaque button shown in the place of its date hides the date on purpose (a post's
// discount button over its date); moved to cover part of the date, it cuts it, and is found; an
// opaque view that is no control over all of the date, or the button over a date in no row, is
// found too.
TEST_F(ScreenLookTest, ARowsButtonOverAllOfItsDateHidesItAndOverPartCutsIt) {
    struct Case {
        const char* name;
        double buttonX;
        bool control;
        bool inRow;
        const char* message;  // nullptr: passes
    };
    const Case cases[] = {
        {"over all of the date", 270, true, true, nullptr},
        {"over part of the date", 290, true, true, "Label \"12-14\""},
        {"a plain view over all of the date", 270, false, true, "Label \"12-14\""},
        {"over all of a date in no row", 270, true, false, "Label \"12-14\""},
    };
    for (const Case& c : cases) {
        SetUp();
        std::shared_ptr<ui::View> cell = ui::make<ui::TableViewCell>(ui::TableViewCellStyle::Default, "row");
        ui::View* holder = &static_cast<ui::TableViewCell&>(*cell).contentView();
        if (!c.inRow) {
            cell = ui::make<ui::View>();
            holder = cell.get();
        }
        cell->setFrame(Rect(0, 64, 320, 60));
        auto date = ui::make<ui::Label>(Rect(260, 12, 50, 14));
        date->setFont(ui::Font::systemFont(14));
        date->setTextAlignment(ui::TextAlignment::Right);
        date->setText("12-14");
        holder->addSubview(date);
        auto button = ui::Button::withType(ui::ButtonType::Custom);
        button->setTitle("中介费折扣");
        std::shared_ptr<ui::View> discount = button;
        if (!c.control) discount = ui::make<ui::View>();
        discount->setFrame(Rect(c.buttonX, 0, 50, 60));
        discount->setBackgroundColor(ui::Color::rgba(0.26, 0.66, 0.99));
        holder->addSubview(discount);
        onScreen([&](ui::View& view) { view.addSubview(cell); });
        const std::string found = scenario::look::coveredText(*window);
        if (c.message) EXPECT_NE(found.find(c.message), std::string::npos) << c.name << ": " << found;
        else EXPECT_EQ(found, "") << c.name << ": " << found;
    }
}

// A bar button item whose title changed behind the bar's back is found; one changed through the
// item is shown, and passes.
TEST_F(ScreenLookTest, ABarButtonShowingAnOldTitleIsFound) {
    auto screen = std::make_shared<ui::ViewController>();
    auto stack = std::make_shared<ui::NavigationController>(screen);
    window->setRootViewController(stack);
    auto edit = std::make_shared<ui::BarButtonItem>("编辑", ui::BarButtonItemStyle::Plain, nullptr);
    screen->navigationItem().setRightBarButtonItem(edit);
    ui::drive::settle();
    EXPECT_EQ(scenario::look::staleBarTitle(*window), "");
    edit->title = "完成";
    EXPECT_NE(scenario::look::staleBarTitle(*window).find("right item titled \"完成\" shows \"编辑\""),
              std::string::npos)
        << scenario::look::staleBarTitle(*window);
    EXPECT_NE(scenario::look::firstFault(*window).find("a bar shows an old title: "), std::string::npos);
    edit->setTitle("完成");
    ui::drive::settle();
    EXPECT_EQ(scenario::look::staleBarTitle(*window), "");
}

// A bar that keeps showing a title its top item no longer has is found; a title changed through
// the item shows, and passes, and so does a title view.
TEST_F(ScreenLookTest, ABarShowingAnOldScreenTitleIsFound) {
    auto screen = std::make_shared<ui::ViewController>();
    auto stack = std::make_shared<ui::NavigationController>(screen);
    window->setRootViewController(stack);
    screen->setTitle("候选人详情");
    ui::drive::settle();
    EXPECT_EQ(scenario::look::staleBarTitle(*window), "");
    screen->setTitle("职位详情");
    ui::drive::settle();
    EXPECT_EQ(scenario::look::staleBarTitle(*window), "");
    auto* shown = dynamic_cast<ui::Label*>(stack->navigationBar().titleViewShown());
    ASSERT_TRUE(shown);
    shown->setText("候选人详情");
    EXPECT_NE(scenario::look::staleBarTitle(*window).find("'s title is \"职位详情\" but shows \"候选人详情\""),
              std::string::npos)
        << scenario::look::staleBarTitle(*window);
    EXPECT_NE(scenario::look::firstFault(*window).find("a bar shows an old title: "), std::string::npos);
    auto view = ui::make<ui::Label>(Rect(0, 0, 100, 30));
    view->setText("自定义");
    screen->navigationItem().setTitleView(view);
    ui::drive::settle();
    EXPECT_EQ(scenario::look::staleBarTitle(*window), "");
}

// A screen presented over the window with nothing a person can tap to leave it is found: words
// alone, or a button covered by the screen's own panel; a reachable button, a tap on a panel or a
// list's rows pass, and so does the window's root screen.
TEST_F(ScreenLookTest, APresentedScreenWithNoWayOutIsFound) {
    struct Case {
        const char* name;
        std::function<void(ui::View&)> fill;
        bool found;
    };
    const Case cases[] = {
        {"words alone",
         [](ui::View& view) {
             auto words = ui::make<ui::Label>(Rect(10, 20, 300, 30));
             words->setText("13900008101");
             view.addSubview(words);
         },
         true},
        {"a button", [](ui::View& view) { view.addSubview(orangeButton(Rect(10, 20, 60, 44))); }, false},
        {"a disabled button",
         [](ui::View& view) {
             auto button = orangeButton(Rect(10, 20, 60, 44));
             button->setEnabled(false);
             view.addSubview(button);
         },
         true},
        {"a button under a panel",
         [](ui::View& view) {
             view.addSubview(orangeButton(Rect(10, 20, 60, 44)));
             view.addSubview(ui::make<ui::View>(Rect(0, 0, 320, 568)));
         },
         true},
        {"a panel taking taps",
         [](ui::View& view) {
             auto panel = ui::make<ui::View>(Rect(0, 0, 320, 568));
             panel->addGestureRecognizer(std::make_shared<ui::TapGestureRecognizer>([](ui::GestureRecognizer&) {}));
             view.addSubview(panel);
         },
         false},
    };
    for (const Case& c : cases) {
        SetUp();
        // Presented by a screen inside the root's stack.
        auto inner = std::make_shared<ui::ViewController>();
        window->setRootViewController(std::make_shared<ui::NavigationController>(inner));
        ui::drive::settle();
        EXPECT_EQ(scenario::look::noWayOut(*window), "") << c.name;
        auto front = std::make_shared<ui::ViewController>();
        inner->presentViewController(front, false);
        ui::drive::settle();
        c.fill(*front->view());
        ui::drive::settle();
        const std::string found = scenario::look::noWayOut(*window);
        EXPECT_EQ(found.empty(), !c.found) << c.name << ": " << found;
        if (c.found) EXPECT_NE(scenario::look::firstFault(*window).find("a screen has no way out: "), std::string::npos);
    }
    // While a loading view shows, the person waits.
    SetUp();
    auto waiting = std::make_shared<ui::ViewController>();
    window->setRootViewController(std::make_shared<ui::ViewController>());
    ui::drive::settle();
    window->rootViewController()->presentViewController(waiting, false);
    ui::drive::settle();
    ASSERT_NE(scenario::look::noWayOut(*window), "");
    auto loading = ui::make<ui::ProgressHUD>(waiting->view()->bounds());
    loading->setLabelText("加载中...");
    waiting->view()->addSubview(loading);
    loading->show(false);
    ui::drive::settle();
    EXPECT_EQ(scenario::look::noWayOut(*window), "");
    // The text-message composer has its ways out.
    SetUp();
    auto root = std::make_shared<ui::ViewController>();
    window->setRootViewController(root);
    auto composer = std::make_shared<ui::MessageComposeViewController>();
    composer->recipients = {"13900008101"};
    root->presentViewController(composer, false);
    ui::drive::settle();
    EXPECT_EQ(scenario::look::noWayOut(*window), "");
}

// A row's text under a disabled control of the row is tapped through to the row, so nothing is
// found, with the row's list taking taps or not.
TEST_F(ScreenLookTest, ARowsTextUnderADisabledControlReachesTheRow) {
    struct Rows : ui::TableViewDataSource, ui::TableViewDelegate {
        std::shared_ptr<ui::TextField> field = ui::make<ui::TextField>(Rect(15, 0, 260, 40));
        int numberOfRowsInSection(ui::TableView&, int) override { return 1; }
        std::shared_ptr<ui::TableViewCell> cellForRowAtIndexPath(ui::TableView&, ui::IndexPath) override {
            auto cell = ui::make<ui::TableViewCell>(ui::TableViewCellStyle::Default, "row");
            field->setText("添加新回复");
            field->setEnabled(false);
            cell->contentView().addSubview(field);
            return cell;
        }
    };
    auto rows = std::make_shared<Rows>();
    onScreen([&](ui::View& view) {
        auto table = ui::make<ui::TableView>(Rect(0, 64, 320, 504), ui::TableViewStyle::Plain);
        table->dataSource = rows;
        table->setDelegate(rows);
        view.addSubview(table);
    });
    ASSERT_TRUE(ui::drive::isVisible(*rows->field));
    EXPECT_EQ(scenario::look::rowTapHeld(*window), "");
    EXPECT_EQ(scenario::look::firstFault(*window), "");
}
