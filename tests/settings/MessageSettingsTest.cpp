/*
 * Exercises the message settings screen and follows each change to where it is kept. The same
 * settings live in two places, a row in the private database and the record held in memory by
 * IMMemMgr, while the office assistant switch uses a stored key of its own. Setup inserts the row
 * first and loads the record from it, so both start equal. Tests show the screen, tap switches in
 * its table cells, then read the row again to see what was really written. The last test changes
 * the table's sections directly, without tapping.
 */
#include "foundation/LocalNotifications.h"
#include "render/Renderer.h"
#include "settings/message/IMMessageSelectViewController.h"
#include "storage/managers/IMPrivateDatabaseManageObject.h"
#include "storage/tables/accounts/IMDataBaseLocalUserModelObject.h"
#include "storage/tables/accounts/IMDataBaseLocalUserProxy.h"
#include "ui/Label.h"
#include "ui/NavigationController.h"
#include "ui/Switch.h"
#include "ui/TableViewCell.h"

#include "tests/settings/SettingsFixture.h"

// The logged-in user (700) with a new localuser row, the record in memory, and the message
// settings on a navigation stack.
class MessageSettingsTest : public SettingsTest {
protected:
    // The row has to exist before storedRow reads it into memory. Registering for alerts is what
    // makes the first section read as on; a test that wants it off withdraws the permission
    // afterwards.
    void SetUp() override {
        SettingsTest::SetUp();
        IMDataBaseLocalUserModelObject row;
        row.uid = 700;
        ASSERT_TRUE(IMPrivateDatabaseManageObject::create()->localUserProxy->insert_localuser(&row));
        IMMemMgr::sharedInstance().localUserData = storedRow();
        fd::LocalNotifications::shared().clear();
        fd::LocalNotifications::shared().registerForNotifications(fd::LocalNotifications::Alert);
    }
    void TearDown() override {
        fd::LocalNotifications::shared().clear();
        SettingsTest::TearDown();
    }

    // Queries the database anew on each call, so it shows what was written and not what the record
    // in memory holds. A row fetched before a tap doesn't follow later changes.
    static std::shared_ptr<IMDataBaseLocalUserModelObject> storedRow() {
        return IMPrivateDatabaseManageObject::create()->localUserProxy->query_localuser("700");
    }

    // Builds a new screen each time and makes it the root. Calling it twice in one test therefore
    // shows whether settings survive reopening.
    std::shared_ptr<IMMessageSelectViewController> show() {
        screen = std::make_shared<IMMessageSelectViewController>();
        window->setRootViewController(std::make_shared<ui::NavigationController>(screen));
        ui::drive::advance(0.5);
        return screen;
    }
    ui::TableViewCell* cell(int section, int row) {
        return screen->tableView->cellForRowAtIndexPath({section, row});
    }
    // Gives nullptr when the row has no cell or when the tagged view isn't a switch, so callers
    // should check it before use.
    ui::Switch* toggle(int section, int row) {
        auto* shown = cell(section, row);
        return shown ? dynamic_cast<ui::Switch*>(shown->contentView().viewWithTag(IMMessageSelectViewController::kSwitchTag))
                     : nullptr;
    }
    // Taps the control as a user would, which runs the screen's own handler; setting the switch in
    // code might skip the storing. The result is the opposite of the present state, so two calls
    // restore it.
    void flip(int section, int row) {
        auto* control = toggle(section, row);
        ASSERT_TRUE(control);
        ASSERT_TRUE(ui::drive::tap(*control));
        ui::drive::advance(0.3);
    }

    std::shared_ptr<IMMessageSelectViewController> screen;
};

TEST_F(MessageSettingsTest, FreshUserSeesEverySwitchOnWithItsFooter) {
    show();
    EXPECT_EQ(screen->title(), "消息提醒");
    ASSERT_EQ(screen->tableView->numberOfSections(), 5);
    const std::vector<std::vector<std::string>> titles = {
        {"后台消息通知"}, {"声音", "振动"}, {"优选访客消息提醒"}, {"免打扰"}, {"办公小助手"}};
    for (int s = 0; s < 5; ++s) {
        // Has to hold before the rows are read, as the loop below takes its row count from the
        // expected titles and not from the table.
        ASSERT_EQ(screen->tableView->numberOfRowsInSection(s), static_cast<int>(titles[s].size())) << s;
        for (int r = 0; r < static_cast<int>(titles[s].size()); ++r) {
            ASSERT_TRUE(cell(s, r)) << s << "," << r;
            EXPECT_EQ(cell(s, r)->textLabel().text(), titles[s][r]);
            // Section 0 is left out because its switch exists but is hidden, with a state label
            // shown instead.
            if (s > 0) {
                ASSERT_TRUE(toggle(s, r));
                EXPECT_TRUE(toggle(s, r)->isOn()) << titles[s][r];
                EXPECT_FALSE(toggle(s, r)->isHidden());
            }
        }
    }
    // The system's permission is a state text, not a switch.
    auto* state = dynamic_cast<ui::Label*>(cell(0, 0)->contentView().viewWithTag(IMMessageSelectViewController::kStateLabelTag));
    ASSERT_TRUE(state);
    EXPECT_EQ(state->text(), "已开启");
    EXPECT_TRUE(toggle(0, 0)->isHidden());
    EXPECT_EQ(screen->footerTextForSection(0), "请在iPhone的“设置”-“通知中心”中进行修改");
    EXPECT_EQ(screen->footerTextForSection(1), "当应用在运行时，你可以设置是否需要声音或者震动提醒");
    EXPECT_EQ(screen->footerTextForSection(2), "收到优选访客后有声音/震动提醒");
    EXPECT_EQ(screen->footerTextForSection(4), "开启后，每天定时提醒您办公");
    // The text is looked up in the footer view as well, since the method above could return it
    // without the table showing it.
    auto* footer = screen->tableView->footerViewForSection(4);
    ASSERT_TRUE(footer);
    EXPECT_TRUE(ui::drive::findByText(*footer, "开启后，每天定时提醒您办公"));
    ui::Renderer::saveScreenshotIfRequested(*window, "settings_message");
}

TEST_F(MessageSettingsTest, NotificationsDisallowedReadAsOff) {
    // The registration from setup still stands, so this shows that the user's refusal alone is
    // enough for the row to read as off. It comes before show, so the screen is built with the
    // permission already withdrawn.
    fd::LocalNotifications::shared().setUserAllows(false);
    show();
    auto* state = dynamic_cast<ui::Label*>(cell(0, 0)->contentView().viewWithTag(IMMessageSelectViewController::kStateLabelTag));
    ASSERT_TRUE(state);
    EXPECT_EQ(state->text(), "已关闭");
    // Choosing the row changes nothing.
    ASSERT_TRUE(ui::drive::selectRow(*screen->tableView, {0, 0}));
    EXPECT_EQ(state->text(), "已关闭");
    // Choosing the row must also leave no selection behind.
    EXPECT_FALSE(screen->tableView->indexPathForSelectedRow());
}

TEST_F(MessageSettingsTest, PreferredVisitorSwitchFollowsTheCurrentIndustry) {
    // With a new row the switch is on for industries 0, 2, 3 and 4 and off for 1 and for the
    // unlisted id 7. The screen is built again for each id, because the switch shows the state of
    // the industry current at that moment.
    struct Case {
        int64_t industry;
        bool on;
    };
    for (const Case c : {Case{0, true}, Case{1, false}, Case{2, true}, Case{3, true}, Case{4, true}, Case{7, false}}) {
        IMMemMgr::sharedInstance().userSelectedIndustryId = c.industry;
        show();
        ASSERT_TRUE(toggle(2, 0));
        EXPECT_EQ(toggle(2, 0)->isOn(), c.on) << c.industry;
    }
}

TEST_F(MessageSettingsTest, SwitchesStoreTheirColumnsAndKey) {
    IMMemMgr::sharedInstance().userSelectedIndustryId = 4;
    show();
    flip(3, 0);
    // The first part turns from 1 to -1 when the switch goes off and back to 1 when it goes on,
    // while the two times stay as they were. Row and memory are both checked, since each is
    // written.
    EXPECT_EQ(storedRow()->donotdisturbtime, "-1|22:00|08:00");
    EXPECT_EQ(IMMemMgr::sharedInstance().localUserData->donotdisturbtime, "-1|22:00|08:00");
    flip(3, 0);
    EXPECT_EQ(storedRow()->donotdisturbtime, "1|22:00|08:00");

    flip(2, 0);
    // The value holds one bit per industry id: 13 is 1 + 4 + 8, the bits 0, 2 and 3. Turning the
    // switch off under industry 4 removes bit 4 (16) alone, so the others keep their reminder, as
    // the loop below confirms.
    EXPECT_EQ(storedRow()->reserve1, "13");
    auto row = storedRow();
    for (int64_t industry : {0, 2, 3}) EXPECT_TRUE(row->visterSoundIsOpenedWithIndystryId(industry)) << industry;
    EXPECT_FALSE(row->visterSoundIsOpenedWithIndystryId(4));

    flip(1, 0);
    flip(1, 1);
    row = storedRow();
    EXPECT_FALSE(row->isopensound);
    EXPECT_FALSE(row->isopenvibrate);
    EXPECT_FALSE(IMMemMgr::sharedInstance().localUserData->isopensound);

    // The key is absent until the first tap and counts the opposite way to the switch: "1" means
    // off and "0" means on.
    EXPECT_FALSE(storedValue("Im_Office_Assistant_SwitchOff"));
    flip(4, 0);
    EXPECT_EQ(storedValue("Im_Office_Assistant_SwitchOff"), "1");
    flip(4, 0);
    EXPECT_EQ(storedValue("Im_Office_Assistant_SwitchOff"), "0");

    // What was stored is what the screen shows when it opens again.
    flip(4, 0);
    show();
    // The new screen reflects the taps so far: sound, visitors and assistant were tapped an odd
    // number of times and are off, while do not disturb was tapped twice and is on again.
    EXPECT_FALSE(toggle(1, 0)->isOn());
    EXPECT_FALSE(toggle(2, 0)->isOn());
    EXPECT_TRUE(toggle(3, 0)->isOn());
    EXPECT_FALSE(toggle(4, 0)->isOn());
}

TEST_F(MessageSettingsTest, FailedStoreKeepsTheNewStateInMemory) {
    // No user: nothing can be stored, the record still takes the switch.
    show();
    // The user is removed after the screen is up, so building it still works and just the storing
    // fails. The false result reports that failure, yet the record in memory has already changed.
    IMMemMgr::sharedInstance().uid.set(std::nullopt);
    EXPECT_FALSE(screen->messageSettingProxy->audioSwitchChanged(false));
    EXPECT_FALSE(IMMemMgr::sharedInstance().localUserData->isopensound);
}

TEST_F(MessageSettingsTest, InsertingRowsAndSectionsWithinBounds) {
    show();
    auto item = [](const std::string& title, const std::string& sub = "") {
        return IMMessageSettingItem::make(title, sub, true, nullptr);
    };
    // An index equal to the present size appends, so row 2 is accepted in section 1, which has two
    // rows, while row 3 is not. Section 5 is refused because the sections end at 4.
    struct Case {
        size_t row, section;
        bool inserted;
    };
    for (const Case c : {Case{1, 2, true}, Case{0, 0, true}, Case{2, 1, true}, Case{3, 1, false}, Case{0, 5, false}}) {
        // Brings back the five standard sections, so that an insertion from one round can't shift
        // the indexes of the next.
        screen->initData();
        const auto before = screen->settingDataArray;
        screen->insertItemByIndex(c.row, c.section, item("新"));
        if (!c.inserted) {
            // A refused insertion must leave the whole array as it was, not just the section
            // named.
            EXPECT_EQ(screen->settingDataArray, before) << c.row << "," << c.section;
            continue;
        }
        ASSERT_EQ(screen->settingDataArray[c.section].size(), before[c.section].size() + 1);
        EXPECT_EQ(screen->settingDataArray[c.section][c.row]->title, "新");
    }
    // A row without a subtitle that ends a section leaves it without footer text.
    screen->initData();
    // Section 2 has a single row, so index 1 puts the new one last, and the footer text is taken
    // from the last row.
    screen->insertItemByIndex(1, 2, item("新"));
    EXPECT_EQ(screen->footerTextForSection(2), "");

    screen->initData();
    // With five sections, index 6 would leave a gap and is ignored, while index 5 appends. The new
    // section's footer comes from its item's subtitle.
    screen->insertSectionByIndex(6, item("太远"));
    EXPECT_EQ(screen->settingDataArray.size(), 5u);
    screen->insertSectionByIndex(5, item("末尾", "脚注"));
    ASSERT_EQ(screen->settingDataArray.size(), 6u);
    EXPECT_EQ(screen->tableView->numberOfSections(), 6);
    EXPECT_EQ(screen->footerTextForSection(5), "脚注");
    // This form takes a ready section with several rows and puts it in front, moving the others
    // down by one. The table reports its two rows at once, without the test reloading anything.
    screen->insertSectionByIndex(0, IMMessageSelectViewController::Section{item("一"), item("二")});
    EXPECT_EQ(screen->tableView->numberOfRowsInSection(0), 2);
}
