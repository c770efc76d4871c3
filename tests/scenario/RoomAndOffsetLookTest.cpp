#include "scenario/ScreenLook.h"

#include "ui/BarButtonItem.h"
#include "ui/Button.h"
#include "ui/Driver.h"
#include "ui/Keyboard.h"
#include "ui/Label.h"
#include "ui/NavigationBar.h"
#include "ui/NavigationController.h"
#include "ui/ScrollView.h"
#include "ui/TextField.h"
#include "ui/ViewController.h"
#include "ui/Window.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

namespace {

using ui::Rect;

class RoomAndOffsetLookTest : public ::testing::Test {
protected:
    void SetUp() override { window = ui::drive::resetForTesting(); }
    void TearDown() override { ui::drive::resetForTesting(); }

    // A screen of the window's size, its view filled by `fill`.
    std::shared_ptr<ui::ViewController> onScreen(const std::function<void(ui::View&)>& fill) {
        auto screen = std::make_shared<ui::ViewController>();
        window->setRootViewController(screen);
        ui::drive::settle();
        fill(*screen->view());
        ui::drive::settle();
        return screen;
    }

    std::shared_ptr<ui::Window> window;
};

std::shared_ptr<ui::Label> label(const Rect& frame, const std::string& text) {
    auto l = ui::make<ui::Label>(frame);
    l->setFont(ui::Font::systemFont(15));
    l->setText(text);
    return l;
}

// A one-line label cut with "…" is found while its holder leaves room beside it for the whole
// text; cut where the views beside it leave no room, or shown whole, it is not. A label of
// several lines, or one that clips, is not this check's.
TEST_F(RoomAndOffsetLookTest, ATextCutBesideFreeRoomIsFound) {
    struct Case {
        const char* name;
        std::function<void(ui::View&)> fill;
        bool found;
    };
    const std::string name = "京味餐饮有限公司北京分店";
    const Case cases[] = {
        {"cut, the row free to its right", [&](ui::View& v) { v.addSubview(label({10, 100, 60, 20}, name)); }, true},
        {"whole", [&](ui::View& v) { v.addSubview(label({10, 100, 250, 20}, name)); }, false},
        {"cut, a button right after it",
         [&](ui::View& v) {
             v.addSubview(label({10, 100, 60, 20}, name));
             auto button = ui::Button::withType(ui::ButtonType::System);
             button->setTitle("编辑");
             button->setFrame({75, 95, 240, 30});
             v.addSubview(button);
         },
         false},
        {"cut, a text below it leaves its line free",
         [&](ui::View& v) {
             v.addSubview(label({10, 100, 60, 20}, name));
             v.addSubview(label({70, 130, 240, 20}, "下一行"));
         },
         true},
        {"cut in a holder no wider than it",
         [&](ui::View& v) {
             auto holder = ui::make<ui::View>(Rect(10, 100, 60, 20));
             holder->addSubview(label({0, 0, 60, 20}, name));
             v.addSubview(holder);
         },
         false},
        {"two lines allowed",
         [&](ui::View& v) {
             auto l = label({10, 100, 60, 20}, name);
             l->setNumberOfLines(2);
             v.addSubview(l);
         },
         false},
        {"clipped, no \"…\"",
         [&](ui::View& v) {
             auto l = label({10, 100, 60, 20}, name);
             l->setLineBreakMode(ui::LineBreakMode::Clip);
             v.addSubview(l);
         },
         false},
    };
    for (const Case& c : cases) {
        SetUp();
        onScreen(c.fill);
        const std::string found = scenario::look::cutBesideRoom(*window);
        EXPECT_EQ(!found.empty(), c.found) << c.name << ": " << found;
        if (c.found) EXPECT_NE(found.find("\"" + name + "\""), std::string::npos) << found;
    }
}

// A bar's title is found cut while the room between the bar's items would show it whole. The
// toolkit's bar no longer does that; a title view the screen sized too narrow does.
TEST_F(RoomAndOffsetLookTest, ABarTitleCutBesideTheBarsRoomIsFound) {
    auto screen = std::make_shared<ui::ViewController>();
    auto nav = std::make_shared<ui::NavigationController>(screen);
    window->setRootViewController(nav);
    screen->navigationItem().setTitle("候选人详情页面");
    screen->navigationItem().setLeftBarButtonItem(
        std::make_shared<ui::BarButtonItem>("‹ 返回全部候选人", ui::BarButtonItemStyle::Plain, nullptr));
    screen->navigationItem().setRightBarButtonItem(
        std::make_shared<ui::BarButtonItem>("未到", ui::BarButtonItemStyle::Plain, nullptr));
    ui::drive::settle();
    EXPECT_EQ(scenario::look::cutBesideRoom(*window), "");

    // A title view 50 wide holding its label: the bar leaves room to widen it.
    screen->navigationItem().setRightBarButtonItem(nullptr);
    screen->navigationItem().setLeftBarButtonItem(nullptr);
    auto narrow = ui::make<ui::View>(Rect(0, 0, 50, 44));
    narrow->addSubview(label({0, 0, 50, 44}, "候选人详情"));
    screen->navigationItem().setTitleView(narrow);
    ui::drive::settle();
    const std::string found = scenario::look::cutBesideRoom(*window);
    EXPECT_NE(found.find("\"候选人详情\""), std::string::npos) << found;
    EXPECT_NE(found.find("lie free"), std::string::npos) << found;
}

// A scroll view resting past its content's end is found; at its end, dragged past it, or past it
// by no more than the keyboard covers of it, it is not.
TEST_F(RoomAndOffsetLookTest, AListRestingPastItsEndIsFound) {
    std::shared_ptr<ui::ScrollView> scroll;
    onScreen([&](ui::View& v) {
        scroll = ui::make<ui::ScrollView>(Rect(0, 64, 320, 504));
        scroll->setContentSize({320, 600});
        scroll->addSubview(label({10, 10, 200, 20}, "第一行"));
        v.addSubview(scroll);
    });
    scroll->setContentOffset({0, 96});
    EXPECT_EQ(scenario::look::offsetPastEnd(*window), "");
    scroll->setContentOffset({0, 196});
    const std::string found = scenario::look::offsetPastEnd(*window);
    EXPECT_NE(found.find("ScrollView (0 64; 320 504) rests at offset (0 196), 100 points past the end"),
              std::string::npos)
        << found;
    EXPECT_NE(scenario::look::firstFault(*window).find("a list rests past its end: "), std::string::npos)
        << scenario::look::firstFault(*window);

    // Held by a finger past its end: the person's, not a fault.
    scroll->setContentOffset({0, 96});
    window->touchDown({160, 400});
    for (int i = 1; i <= 10; ++i) window->touchMove({160, 400 - 30.0 * i});
    ASSERT_TRUE(scroll->isDragging());
    EXPECT_EQ(scenario::look::offsetPastEnd(*window), "");
    window->touchUp({160, 100});
    ui::drive::advance(ui::ScrollView::kSettleDuration);
    EXPECT_EQ(scenario::look::offsetPastEnd(*window), "");

    // Scrolled up out of the keyboard's way: past its end by what the keyboard covers (the view
    // ends at 568, the keyboard begins at 352).
    auto field = ui::make<ui::TextField>(Rect(10, 560, 200, 30));
    scroll->addSubview(field);
    field->becomeFirstResponder();
    ui::drive::settle();
    ASSERT_TRUE(ui::Keyboard::shared().isVisible());
    scroll->setContentOffset({0, 96 + 216});
    EXPECT_EQ(scenario::look::offsetPastEnd(*window), "");
    scroll->setContentOffset({0, 96 + 246});
    EXPECT_NE(scenario::look::offsetPastEnd(*window), "");
}

}  // namespace
