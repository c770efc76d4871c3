/*
 * Checks the circle settings screen: its text, built from the stored summary, and its switch,
 * which stores "1" or "0", posts the same string as a notification and, when turned off, empties
 * the tables of both feed types. Both tests store the summary before they build the screen, whose
 * text comes from it.
 */
#include "CircleFixture.h"

#include "circle/manage/JobCircleManage.h"
#include "circle/screens/JobSettingMyCircleViewController.h"
#include "foundation/NotificationCenter.h"
#include "foundation/Value.h"
#include "storage/managers/JobPrivateDBManager.h"
#include "storage/tables/job/JobCircleProxies.h"
#include "ui/Driver.h"
#include "ui/NavigationController.h"
#include "ui/Window.h"

using SwitchTest = CircleScreenTest;

TEST_F(SwitchTest, SwitchPostsItsStateAndOffEmptiesTheFeedTables) {
    auto db = JobPrivateDBManager::create();
    auto feeds = db->jobCircleListPorxy();
    // One post goes into each feed type, so that the clearing is seen to reach both.
    for (const char* type : {"1", "2"}) {
        auto post = JobCircleModel::initWithDictionary({{"stateid", type}, {"sortid", 5}});
        ASSERT_TRUE(feeds->insert_DataWithType(post.get(), type));
    }
    auto summary = JobMyCircleModel::initWithDictionary({{"name", "圈友242"}, {"circlename", "北京餐饮招聘圈"}});
    JobCircleManage::setMyJobCircleData(summary.get());
    std::vector<std::string> posted;
    // The lambda writes to posted by reference, so posted must live as long as the observer can be
    // called.
    auto token = fd::NotificationCenter::defaultCenter().observe(
        JobSettingMyCircleViewController::kSwitchChanged, nullptr,
        [&](const fd::Notification& n) { posted.push_back(n.userInfo.get<std::string>()); });

    auto screen = JobSettingMyCircleViewController::init();
    auto navigation = std::make_shared<ui::NavigationController>(std::make_shared<ui::ViewController>());
    window->setRootViewController(navigation);
    navigation->pushViewController(screen, false);
    ui::drive::settle();
    // Nothing stored yet: off.
    ASSERT_TRUE(screen->circleSwitch());
    EXPECT_FALSE(screen->circleSwitch()->isOn());
    EXPECT_TRUE(ui::drive::findByText(*window, "你的匿称：圈友242\n已加入的圈子：北京餐饮招聘圈"));

    ASSERT_TRUE(ui::drive::tap(*screen->circleSwitch()));
    EXPECT_EQ(JobCircleManage::getMyJobCircleSwitch(), "1");
    // Turning the switch on leaves stored posts alone. This also shows that the query finds the
    // post, which gives the empty results further down their meaning.
    EXPECT_EQ(feeds->get_DataWithSortIdWithType("9999", "2").size(), 1u);
    ASSERT_TRUE(ui::drive::tap(*screen->circleSwitch()));
    EXPECT_EQ(JobCircleManage::getMyJobCircleSwitch(), "0");
    EXPECT_EQ(posted, (std::vector<std::string>{"1", "0"}));
    EXPECT_TRUE(feeds->get_DataWithSortIdWithType("9999", "2").empty());
    EXPECT_TRUE(feeds->get_DataWithSortIdWithType("9999", "1").empty());
    // Back on: what "0" cleared stays cleared.
    ASSERT_TRUE(ui::drive::tap(*screen->circleSwitch()));
    EXPECT_EQ(posted.back(), "1");
    EXPECT_TRUE(feeds->get_DataWithSortIdWithType("9999", "2").empty());
}

// Missing names in the summary leave nothing after each label, and the screen is still built.
TEST_F(SwitchTest, ASummaryWithoutNamesShowsThemEmpty) {
    auto summary = JobMyCircleModel::initWithDictionary(fd::Value::object());
    JobCircleManage::setMyJobCircleData(summary.get());
    auto screen = JobSettingMyCircleViewController::init();
    auto navigation = std::make_shared<ui::NavigationController>(std::make_shared<ui::ViewController>());
    window->setRootViewController(navigation);
    navigation->pushViewController(screen, false);
    ui::drive::settle();
    EXPECT_TRUE(ui::drive::findByText(*window, "你的匿称：\n已加入的圈子："));
}
