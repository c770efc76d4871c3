/*
 * Exercises a drop-down bar by tapping a window and stepping the animation clock, then reading
 * back titles, frames, indicators and delegate calls. Opening a column moves the bar into the
 * screen's view over a dimming view and grows a list below it; choosing a row reports to the
 * recorder, updates the title and starts the close. The open flag changes at once while the views
 * take 0.2 seconds, so checks depend on whether the clock was advanced first. Where a column has
 * an unlimited entry, that entry is row 0 and the real entries start at row 1.
 */
#include "WidgetTest.h"

#include "base/screen/ColorAdditions.h"
#include "ui/Button.h"
#include "ui/TableViewCell.h"
#include "widgets/menu/IMPullDownMenu.h"

#include <algorithm>
#include <cmath>

namespace {

struct MenuRecorder : IMPullDownMenuDelegate {
    // When false, the call with user data declines by returning false, and the menu then falls
    // back to the plain row call, as the last step of OpenChooseAndClose shows.
    bool withUserData = true;
    std::vector<std::string> calls;
    void pullDownMenuDidSelectRowAtColumnRow(IMPullDownMenu&, long c, long r) override {
        calls.push_back("row " + std::to_string(c) + "," + std::to_string(r));
    }
    bool pullDownMenuDidSelectRowAtColumnRowUserData(IMPullDownMenu&, long c, long r, const std::any& d) override {
        if (!withUserData) return false;
        // The cast throws for anything but an int, so test data has to be ints; an empty value is
        // written as "nil".
        std::string data = d.has_value() ? std::to_string(std::any_cast<int>(d)) : "nil";
        calls.push_back("data " + std::to_string(c) + "," + std::to_string(r) + " " + data);
        return true;
    }
    void pullDownMenuWillPullDownAtColumn(IMPullDownMenu&, long c) override {
        calls.push_back("will " + std::to_string(c));
    }
};

std::shared_ptr<IMPullDownMenuItem> column(const std::string& title, std::vector<std::string> entries,
                                           std::optional<std::string> unlimited = std::nullopt) {
    auto item = std::make_shared<IMPullDownMenuItem>();
    item->title = title;
    item->listItemArray = std::move(entries);
    item->unlimitedBtnText = std::move(unlimited);
    return item;
}

// A half turn makes the d component cos 180° = -1, while an unturned layer has 1, so the sign is
// enough to tell them apart.
bool turned(const ui::ShapeLayer& l) { return l.transform().d < 0; }

}  // namespace

class PullDownMenuTest : public WidgetTest {
protected:
    void SetUp() override {
        WidgetTest::SetUp();
        screen = std::make_shared<ui::ViewController>();
        window->setRootViewController(screen);
        ui::drive::settle();
        // The host starts at y 64, so a bar at (0, 0) inside it lies at (0, 64) in the window, and
        // the move on opening can be checked for keeping its place.
        host = ui::make<ui::View>(ui::Rect(0, 64, 320, 504));
        screen->view()->addSubview(host);
    }
    // The menu gets the screen as a raw pointer, so the fixture's own reference has to keep the
    // screen alive. The delegate is set after construction, so calls made while building would not
    // be recorded.
    std::shared_ptr<IMPullDownMenu> make(IMPullDownMenu::Items items) {
        auto m = IMPullDownMenu::initWithArrayFrameViewController(items, ui::Rect(0, 0, 320, 40), screen.get());
        m->delegate = rec;
        host->addSubview(m);
        ui::drive::settle();
        return m;
    }
    // Taps the middle of column c of a bar with n columns.
    void tapColumn(IMPullDownMenu& m, int c, int n) {
        ui::Rect f = ui::drive::frameInWindow(m);
        // For column 1 of 2 on a 320-point bar this is 160 * 1.5 = 240. A failed assertion leaves
        // just this helper, and the calling test runs on.
        ASSERT_TRUE(ui::drive::tapAt({f.x() + f.width() / n * (c + 0.5), f.y() + 20}));
    }
    std::shared_ptr<ui::ViewController> screen;
    std::shared_ptr<ui::View> host;
    std::shared_ptr<MenuRecorder> rec = std::make_shared<MenuRecorder>();
};

TEST_F(PullDownMenuTest, BarGeometryAndDefaults) {
    auto trade = column("行业", {"互联网", "金融"}, "不限");
    trade->defaultIndex = 2;  // with the unlimited entry: the second entry
    auto area = column("区域", {"朝阳", "海淀"}, "不限");
    area->defaultIndex = 0;  // the unlimited row: the title stays
    auto m = make({trade, area});
    EXPECT_EQ(m->backgroundColor(), ui::Color::whiteColor());
    EXPECT_EQ(m->menuColor(), ColorAdditions::imMidLightGrayColor());
    EXPECT_EQ(m->menuHighLightColor(), ColorAdditions::imQvOrangeColor());
    EXPECT_EQ(m->menuFont(), ui::Font::systemFont(14));
    ASSERT_EQ(m->titles().size(), 2u);
    EXPECT_EQ(m->titles()[0]->string(), "金融");
    EXPECT_EQ(trade->curIndex, 2);
    EXPECT_EQ(m->titles()[1]->string(), "区域");
    // The index -1 marks a column with nothing chosen, which is how a default of 0 ends up here.
    EXPECT_EQ(area->curIndex, -1);
    EXPECT_EQ(m->titles()[0]->position(), (ui::Point{80, 20}));
    EXPECT_EQ(m->titles()[1]->position(), (ui::Point{240, 20}));
    double w0 = m->titles()[0]->bounds().width();
    // The title is centred on 80, so its right edge is at 80 + w0 / 2, and the indicator sits 8
    // points further right.
    EXPECT_EQ(m->indicators()[0]->position(), (ui::Point{80 + w0 / 2 + 8, 20}));
    auto seps = ui::drive::findAll<ui::View>(*m);
    // One separator between two columns, beside a view over each column.
    ASSERT_EQ(m->subviews().size(), 3u);
    std::vector<ui::Rect> separators;
    for (const auto& v : m->subviews())
        if (std::find(m->columnViews().begin(), m->columnViews().end(), v) == m->columnViews().end())
            separators.push_back(v->frame());
    EXPECT_EQ(separators, std::vector<ui::Rect>{ui::Rect(160, 10, 0.5, 20)});
    EXPECT_EQ(m->currentSelectedMenudIndex(), -1);
    EXPECT_FALSE(m->isShow());
}

TEST_F(PullDownMenuTest, OpenChooseAndClose) {
    auto trade = column("行业", {"互联网", "金融", "教育"}, "不限");
    // The data is indexed without the unlimited row: list row 1 gets 11, and row 3 would need a
    // third value, so it gets nil.
    trade->userDataArray = std::vector<std::any>{11, 12};  // shorter than the entries
    auto m = make({trade});
    tapColumn(*m, 0, 1);
    EXPECT_EQ(rec->calls, std::vector<std::string>{"will 0"});
    EXPECT_TRUE(m->isShow());
    // The bar moved into the screen's view at the same place, over the dimming view.
    EXPECT_EQ(m->superview(), screen->view().get());
    EXPECT_EQ(ui::drive::frameInWindow(*m), ui::Rect(0, 64, 320, 40));
    EXPECT_EQ(m->backGroundView()->superview(), screen->view().get());
    EXPECT_EQ(m->backGroundView()->frame().y(), 64 + 41);
    EXPECT_TRUE(turned(*m->indicators()[0]));
    EXPECT_EQ(m->titles()[0]->foregroundColor(), ColorAdditions::imQvOrangeColor());
    ui::drive::advance(0.2);
    // Three entries and the unlimited row make 4 rows of 40 points, 160 in total. The frame is
    // read after the 0.2 second opening.
    EXPECT_EQ(m->tableView()->frame(), ui::Rect(0, 64 + 41, 320, 4 * 40));
    ASSERT_TRUE(m->backGroundView()->backgroundColor());
    EXPECT_NEAR(m->backGroundView()->backgroundColor()->a, 0.2, 1e-9);

    ASSERT_TRUE(ui::drive::selectRow(*m->tableView(), {0, 3}));  // 教育: past the data
    EXPECT_EQ(rec->calls.back(), "data 0,3 nil");
    EXPECT_EQ(m->titles()[0]->string(), "教育");
    EXPECT_FALSE(m->isShow());
    EXPECT_FALSE(turned(*m->indicators()[0]));
    EXPECT_EQ(trade->curIndex, 3);
    ui::drive::advance(0.2);
    EXPECT_EQ(m->tableView()->superview(), nullptr);
    EXPECT_EQ(m->backGroundView()->superview(), nullptr);

    tapColumn(*m, 0, 1);
    ui::drive::advance(0.2);
    ASSERT_TRUE(ui::drive::selectRow(*m->tableView(), {0, 1}));
    EXPECT_EQ(rec->calls.back(), "data 0,1 11");
    // The unlimited row: the title comes back, nil data, and it never shows a check mark.
    tapColumn(*m, 0, 1);
    ui::drive::advance(0.2);
    ui::drive::settle();
    ASSERT_NE(m->tableView()->cellForRowAtIndexPath({0, 1}), nullptr);
    EXPECT_EQ(m->tableView()->cellForRowAtIndexPath({0, 1})->accessoryType,
              ui::TableViewCellAccessoryType::Checkmark);
    ASSERT_TRUE(ui::drive::selectRow(*m->tableView(), {0, 0}));
    EXPECT_EQ(rec->calls.back(), "data 0,0 nil");
    EXPECT_EQ(m->titles()[0]->string(), "行业");
    tapColumn(*m, 0, 1);
    ui::drive::advance(0.2);
    ui::drive::settle();
    ASSERT_NE(m->tableView()->cellForRowAtIndexPath({0, 0}), nullptr);
    EXPECT_EQ(m->tableView()->cellForRowAtIndexPath({0, 0})->accessoryType, ui::TableViewCellAccessoryType::None);
    // Tapping the dimmed area closes it; so does tapping the open column again.
    ASSERT_TRUE(ui::drive::tapAt({160, 400}));
    // The list covers y 105 to 265, so the tap at 400 landed on the dimming and not on a row.
    EXPECT_FALSE(m->isShow());
    ui::drive::advance(0.2);
    tapColumn(*m, 0, 1);
    EXPECT_TRUE(m->isShow());
    tapColumn(*m, 0, 1);
    EXPECT_FALSE(m->isShow());
    ui::drive::advance(0.2);
    EXPECT_EQ(m->tableView()->superview(), nullptr);
    rec->withUserData = false;
    tapColumn(*m, 0, 1);
    ui::drive::advance(0.2);
    ASSERT_TRUE(ui::drive::selectRow(*m->tableView(), {0, 2}));
    EXPECT_EQ(rec->calls.back(), "row 0,2");
}

// Each column goes by its title: a clear view over it carries the title as its label and lets
// taps through to the bar, and follows the title as entries are chosen and the columns rebuilt.
TEST_F(PullDownMenuTest, AColumnGoesByItsTitle) {
    auto trade = column("行业", {"互联网", "金融"}, "不限");
    auto area = column("这是一个非常非常长的区域筛选标题", {"朝阳", "海淀"}, "不限");
    auto m = make({trade, area});
    ASSERT_EQ(m->columnViews().size(), 2u);
    EXPECT_EQ(m->columnViews()[0]->frame(), ui::Rect(0, 0, 160, 40));
    EXPECT_EQ(m->columnViews()[1]->frame(), ui::Rect(160, 0, 160, 40));
    for (const auto& v : m->columnViews()) {
        EXPECT_FALSE(v->backgroundColor());  // nothing drawn
        EXPECT_EQ(v->displayedText(), "");
    }
    ui::View* found = ui::drive::findByAccessibilityLabel(*m, area->title);
    ASSERT_EQ(found, m->columnViews()[1].get());
    // The labelled view lets taps through, so aiming at its centre, (240, 84) in the window, has
    // to open column 1 of the bar underneath.
    const ui::Rect shown = ui::drive::visibleRect(*found);
    ASSERT_TRUE(ui::drive::tapAt({shown.midX(), shown.midY()}));
    EXPECT_EQ(rec->calls, std::vector<std::string>{"will 1"});
    EXPECT_TRUE(m->isShow());
    EXPECT_EQ(m->currentSelectedMenudIndex(), 1);
    // The cut title still goes by its whole text.
    EXPECT_NE(m->titles()[1]->string(), area->title);
    EXPECT_EQ(m->columnViews()[1]->accessibilityLabel(), area->title);
    ui::drive::advance(0.2);
    ASSERT_TRUE(ui::drive::selectRow(*m->tableView(), {0, 2}));
    EXPECT_EQ(m->columnViews()[1]->accessibilityLabel(), "海淀");
    EXPECT_EQ(ui::drive::findByAccessibilityLabel(*m, area->title), nullptr);
    ui::drive::advance(0.2);
    // The unlimited entry brings the title back.
    found = ui::drive::findByAccessibilityLabel(*m, "海淀");
    ASSERT_NE(found, nullptr);
    const ui::Rect again = ui::drive::visibleRect(*found);
    ASSERT_TRUE(ui::drive::tapAt({again.midX(), again.midY()}));
    EXPECT_EQ(rec->calls.back(), "will 1");
    ui::drive::advance(0.2);
    ASSERT_TRUE(ui::drive::selectRow(*m->tableView(), {0, 0}));
    EXPECT_EQ(m->columnViews()[1]->accessibilityLabel(), area->title);
    EXPECT_EQ(m->columnViews()[0]->accessibilityLabel(), "行业");
    ui::drive::advance(0.2);
    // Rebuilt columns bring their own views and take the old ones away.
    m->resetDataArray({column("新", {"1"})});
    ASSERT_EQ(m->columnViews().size(), 1u);
    EXPECT_EQ(m->columnViews()[0]->accessibilityLabel(), "新");
    EXPECT_EQ(m->columnViews()[0]->frame(), ui::Rect(0, 0, 320, 40));
    EXPECT_EQ(m->subviews().size(), 1u);
    EXPECT_EQ(ui::drive::findByAccessibilityLabel(*m, "行业"), nullptr);
}

// Nine rows of 40 points would need 360, but the list stops at 7.5 * 40 = 300.
TEST_F(PullDownMenuTest, ListHeightCapsAtSevenAndAHalfRows) {
    std::vector<std::string> many;
    for (int i = 0; i < 9; ++i) many.push_back("第" + std::to_string(i));
    auto m = make({column("多", many), column("少", {"a", "b", "c"})});
    tapColumn(*m, 0, 2);
    ui::drive::advance(0.2);
    EXPECT_EQ(m->tableView()->frame().height(), 300);
    // Another column while open: the dimming stays, the first indicator turns back and the
    // list starts again from 0.
    tapColumn(*m, 1, 2);
    EXPECT_FALSE(turned(*m->indicators()[0]));
    EXPECT_TRUE(turned(*m->indicators()[1]));
    // The presentation frame is what is on screen at this moment of the animation; a list that
    // merely resized from 300 to 120 would fail here.
    EXPECT_EQ(m->tableView()->presentationFrame().height(), 0);
    ui::drive::advance(0.2);
    EXPECT_EQ(m->tableView()->frame().height(), 120);
    EXPECT_NE(m->backGroundView()->superview(), nullptr);
    EXPECT_EQ(m->currentSelectedMenudIndex(), 1);
    // Rolling back closes the menu and returns the selected index from 1 to 0, the column that was
    // open before.
    m->rollbackPullDownMenu();
    EXPECT_EQ(m->currentSelectedMenudIndex(), 0);
    EXPECT_FALSE(m->isShow());
    ui::drive::advance(0.2);
    EXPECT_EQ(m->backGroundView()->superview(), nullptr);
}

TEST_F(PullDownMenuTest, LongTitlesAreCutOnTheFirstRestyle) {
    auto m = make({column("这是一个非常非常长的筛选标题文字", {"x"}), column("短", {"y"})});
    // A title may take its column's width less 25 points: 320 / 2 - 25 = 135.
    double limit = 160 - 25;
    EXPECT_EQ(m->titles()[0]->string(), "这是一个非常非常长的筛选标题文字");  // bounded, not yet cut
    EXPECT_LE(m->titles()[0]->bounds().width(), limit);
    tapColumn(*m, 0, 2);
    std::string cut = m->titles()[0]->string();
    ASSERT_GE(cut.size(), 3u);
    EXPECT_EQ(cut.substr(cut.size() - 3), "...");
    EXPECT_LE(m->calculateTitleSizeWithString(cut).width, limit);
    EXPECT_EQ(m->trimStringByWidthString(5, "很长的字"), "...");
    // Even with room to spare the last character is given up for the dots, so the function suits
    // only titles already found too wide.
    EXPECT_EQ(m->trimStringByWidthString(1000, "ab"), "a...");
}

TEST_F(PullDownMenuTest, GroupKeepsOneMenuOpenAndEmptyMenusIgnoreTaps) {
    auto a = make({column("A", {"1"})});
    auto b = IMPullDownMenu::initWithArrayFrameViewController({column("B", {"2"})}, ui::Rect(0, 0, 320, 40),
                                                              screen.get());
    host->addSubview(b);
    auto group = std::make_shared<IMPullDownMenuGroup>(std::vector<std::shared_ptr<IMPullDownMenu>>{a, b});
    EXPECT_EQ(a->myGroup, group.get());
    // Both bars have the same frame, so the tap handler is called directly with a point inside the
    // bar; a window tap would reach just one of them.
    a->tapMenu({100, 20});
    EXPECT_TRUE(a->isShow());
    b->tapMenu({100, 20});
    EXPECT_FALSE(a->isShow());
    EXPECT_TRUE(b->isShow());

    // With no columns there is nothing to open, so the tap leaves the index at -1. The same menu
    // builds its title once it is given a column.
    auto empty = make({});
    empty->tapMenu({100, 20});
    EXPECT_FALSE(empty->isShow());
    EXPECT_EQ(empty->currentSelectedMenudIndex(), -1);
    empty->resetDataArray({});
    EXPECT_TRUE(empty->items().empty());
    empty->resetDataArray({column("新", {"1", "2"})});
    EXPECT_EQ(empty->titles().size(), 1u);
    EXPECT_EQ(empty->titles()[0]->string(), "新");
}

// A menu let go of while its list is open takes its dimming and list with it: the screen
// below answers taps again, and the dimmed area's handler never reaches the freed menu.
TEST_F(PullDownMenuTest, FreedMenuLeavesNoDimmingBehind) {
    int taps = 0;
    auto below = ui::make<ui::Button>();
    // The button spans y 300 to 500 and so lies under the point tapped later, (160, 400).
    below->setFrame(ui::Rect(0, 300, 320, 200));
    below->addTarget(nullptr, [&](ui::Control&) { ++taps; }, ui::TouchUpInside);
    screen->view()->addSubview(below);
    // Runs once with the menu freed while its opening animation is still under way and once after
    // it has finished, since a pending animation could hold or touch the menu.
    for (bool settled : {false, true}) {
        SCOPED_TRACE(settled ? "list fully open" : "list opening");
        auto m = make({column("行业", {"互联网", "金融"})});
        tapColumn(*m, 0, 1);
        if (settled) ui::drive::advance(0.2);
        // Weak references let the test look at the views without keeping them, or the menu, alive.
        std::weak_ptr<ui::View> dim = m->backGroundView();
        std::weak_ptr<ui::View> list = m->tableView();
        std::weak_ptr<IMPullDownMenu> weak = m;
        // An open bar sits in the screen's view, which holds it too, so it must leave there before
        // dropping m can free it.
        m->removeFromSuperview();
        m.reset();
        ASSERT_TRUE(weak.expired());
        EXPECT_TRUE(dim.expired() || !dim.lock()->superview());
        EXPECT_TRUE(list.expired() || !list.lock()->superview());
        int before = taps;
        ASSERT_TRUE(ui::drive::tapAt({160, 400}));
        ui::drive::advance(0.2);
        EXPECT_EQ(taps, before + 1);
    }
}
