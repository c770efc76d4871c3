#include "scenario/CoveredLoadingView.h"
#include "scenario/ScreenLook.h"

#include "ui/Button.h"
#include "ui/Driver.h"
#include "ui/Image.h"
#include "ui/ImageView.h"
#include "ui/Label.h"
#include "ui/ProgressHUD.h"
#include "ui/ScrollView.h"
#include "ui/TabBarController.h"
#include "ui/TableViewCell.h"
#include "ui/ViewController.h"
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
        {"past the bottom", Rect(10, 50, 200, 16), "Label \"您好，我正在找服务员\" (10 150; 200 16)"},
        {"past the right edge", Rect(300, 10, 200, 20), "outside its row (0 100; 320 60)"},
    };
    for (const Case& c : cases) {
        SetUp();
        auto cell = ui::make<ui::TableViewCell>(ui::TableViewCellStyle::Default, "row");
        cell->setFrame(Rect(0, 100, 320, 60));
        auto label = ui::make<ui::Label>(c.label);
        label->setFont(ui::Font::systemFont(13));
        label->setText("您好，我正在找服务员");
        cell->addSubview(label);
        window->addSubview(cell);
        const std::string found = scenario::look::rowTextOutside(*window);
        if (c.message) EXPECT_NE(found.find(c.message), std::string::npos) << c.name << ": " << found;
        else EXPECT_EQ(found, "") << c.name << ": " << found;
    }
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

}  // namespace
