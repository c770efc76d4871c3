/*
 * Tests two tappable widgets: IMItemWithAction, a row that acts through a tap or through a switch
 * depending on its type, and IMUITableViewCellMenu, a grid of up to four buttons per line. The
 * widgets are placed in the fixture's window, laid out, and then tapped through ui::drive.
 * Callbacks raise local counters or fill a listener, so the tests can see both that an action ran
 * and how many times.
 */
#include "WidgetTest.h"

#include "base/screen/StringSizeAdditions.h"
#include "widgets/buttons/IMButtons.h"
#include "widgets/menu/IMUITableViewCellMenu.h"
#include "widgets/rows/IMItemWithAction.h"

namespace {
using RowAndMenuTest = WidgetTest;

// Keeps the ids in the order of the taps; an item without an id is kept as an empty string.
struct MenuListener : IMUITableViewCellMenuDelegate {
    std::vector<std::string> ids;
    void menuItemClick(const IMCellMenuItemDM& item) override { ids.push_back(item.menuId.value_or("")); }
};

std::vector<IMCellMenuItemDM> items(int n) {
    std::vector<IMCellMenuItemDM> all;
    // The number runs through id, title and last argument alike, so item 1 is "m1" with the title
    // "项1".
    for (int i = 0; i < n; ++i) all.emplace_back("m" + std::to_string(i), "项" + std::to_string(i), "login_arrowicon", i);
    return all;
}

TEST_F(RowAndMenuTest, ArrowRowTapsAndSwitchRowFlips) {
    auto plain = ui::make<IMItemWithAction>(ui::Rect{0, 0, 320, 44});
    window->addSubview(plain);
    plain->layoutIfNeeded();
    EXPECT_FALSE(plain->arrowView->isHidden());
    EXPECT_TRUE(plain->switchBtn->isHidden());
    EXPECT_TRUE(ui::drive::tap(*plain));  // never configured: nothing happens

    int taps = 0, flips = 0;
    auto arrow = ui::make<IMItemWithAction>(ui::Rect{0, 50, 320, 44});
    // The last argument picks the control that acts: 0 makes an arrow row that reacts to a tap
    // anywhere on it, 1 a switch row that reacts only to its switch.
    arrow->initWithInfoTargetSelItemActionType("修改密码", [&] { ++taps; }, 0);
    auto toggle = ui::make<IMItemWithAction>(ui::Rect{0, 100, 320, 44});
    toggle->initWithInfoTargetSelItemActionType("消息提醒", [&] { ++flips; }, 1);
    window->addSubview(arrow);
    window->addSubview(toggle);
    ui::drive::settle();
    EXPECT_EQ(arrow->infoLabel->frame(), (ui::Rect{10, 14, 300, 16}));
    EXPECT_EQ(arrow->arrowView->frame(), (ui::Rect{300, 12, 8, 20}));
    ASSERT_TRUE(ui::drive::tap(*arrow));
    EXPECT_EQ(taps, 1);
    // The switch row shows no tap highlight: the same white in both states.
    EXPECT_EQ(toggle->backgroundImage(ui::StateHighlighted), toggle->backgroundImage(ui::StateNormal));
    EXPECT_NE(arrow->backgroundImage(ui::StateHighlighted), arrow->backgroundImage(ui::StateNormal));
    ui::Rect title = ui::drive::frameInWindow(*toggle->infoLabel);
    // The point lies on the title, 20 points in and well away from the switch, so it tests the row
    // itself.
    ASSERT_TRUE(ui::drive::tapAt({title.x() + 20, title.midY()}));
    EXPECT_EQ(flips, 0);
    ASSERT_TRUE(ui::drive::tap(*toggle->switchBtn));
    EXPECT_EQ(flips, 1);
    EXPECT_TRUE(toggle->arrowView->isHidden());

    // A long title leaves the tip a narrow frame; the title keeps its width.
    auto longRow = ui::make<IMItemWithAction>(ui::Rect{0, 0, 320, 44});
    std::string longTitle(17, 'W');
    longRow->initWithInfoTargetSelItemActionType(longTitle, nullptr, 0);
    longRow->layoutIfNeeded();
    // The expected frame depends on the measured title, so it is measured here with the same
    // 16-point system font. The tip starts 10 points after the title and gets 282 - t points of
    // the 320, which falls below 60 once the title is wider than 222.
    double t = StringSizeAdditions::imSizeWithFont(longTitle, ui::Font::systemFont(16)).width;
    EXPECT_EQ(longRow->tipLabel->frame(), (ui::Rect{t + 10, 0, 320 - 8 - 30 - t, 44}));
    EXPECT_LT(longRow->tipLabel->frame().width(), 60);
    EXPECT_EQ(longRow->infoLabel->frame().width(), 300);
}

// Configured again, a row keeps only its latest wiring: one action per tap or flip, and only
// from the control its latest type names.
TEST_F(RowAndMenuTest, ConfiguredAgainARowActsOncePerTap) {
    struct Case {
        // The pairs cover the same type twice, a change in each direction, and type 7, which is
        // neither arrow nor switch and leaves a row that does nothing.
        unsigned first, second;
        int perRowTap, perSwitchFlip;
    } cases[] = {{0, 0, 1, 0}, {1, 1, 0, 1}, {0, 1, 0, 1}, {1, 0, 1, 0}, {0, 7, 0, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.first) + " then " + std::to_string(c.second));
        // Each case gets a fresh window, so a row from the case before cannot lie over the new one
        // and take its taps.
        window = ui::drive::resetForTesting();
        int old = 0, now = 0;
        auto row = ui::make<IMItemWithAction>(ui::Rect{0, 50, 320, 44});
        row->initWithInfoTargetSelItemActionType("消息提醒", [&] { ++old; }, c.first);
        row->initWithInfoTargetSelItemActionType("消息提醒", [&] { ++now; }, c.second);
        window->addSubview(row);
        ui::drive::settle();
        ui::Rect title = ui::drive::frameInWindow(*row->infoLabel);
        ASSERT_TRUE(ui::drive::tapAt({title.x() + 20, title.midY()}));
        EXPECT_EQ(now, c.perRowTap);
        row->switchBtn->setHidden(false);  // a switch left from the first wiring is flipped too
        ASSERT_TRUE(ui::drive::tap(*row->switchBtn));
        // The counter is not cleared between the tap and the flip, hence the sum. The action from
        // the first wiring must never run.
        EXPECT_EQ(now, c.perRowTap + c.perSwitchFlip);
        EXPECT_EQ(old, 0);
    }
}

TEST_F(RowAndMenuTest, MenuRowsGapsAndTaps) {
    // The height is 10 plus 70 for each started line of four: 10 for none, 80 for one to four, 150
    // for five. Buttons spread evenly from 10 to 240 with fractions cut off, so four of them stand
    // at 10, 86 (from 86.67), 163 (from 163.33) and 240. The fifth begins a new line at 10.
    struct Case { int n; double height; std::vector<double> xs; } cases[] = {
        {0, 10, {}}, {1, 80, {10}}, {3, 80, {10, 125, 240}}, {4, 80, {10, 86, 163, 240}}, {5, 150, {10, 86, 163, 240, 10}},
    };
    for (auto& c : cases) {
        IMUITableViewCellMenu menu(items(c.n));
        EXPECT_EQ(menu.frame().height(), c.height) << c.n;
        auto buttons = ui::drive::findAll<IMImageButton>(menu);
        ASSERT_EQ(buttons.size(), c.xs.size());
        for (size_t i = 0; i < buttons.size(); ++i) {
            EXPECT_EQ(buttons[i]->frame().x(), c.xs[i]) << c.n << " " << i;
            EXPECT_EQ(buttons[i]->frame().y(), i < 4 ? 10 : 80);
        }
    }
    auto all = items(2);
    // Only the second item asks for a point, so the checks at the end show that the mark goes to
    // its own button and not to its neighbour.
    all[1].hasPoint = true;
    auto menu = ui::make<IMUITableViewCellMenu>(all);
    window->addSubview(menu);
    auto listener = std::make_shared<MenuListener>();
    auto buttons = ui::drive::findAll<IMImageButton>(*menu);
    ASSERT_TRUE(ui::drive::tap(*buttons[1]));  // no delegate: nothing
    menu->delegate = listener;
    ASSERT_TRUE(ui::drive::tap(*buttons[1]));
    EXPECT_EQ(listener->ids, std::vector<std::string>{"m1"});
    EXPECT_EQ(ui::drive::findAll<IMCellMenuItemPoint>(*buttons[1]).size(), 1u);
    EXPECT_TRUE(ui::drive::findAll<IMCellMenuItemPoint>(*buttons[0]).empty());
}
}  // namespace
