/*
 * Checks the circle manager's three jobs against the test's own stores: keeping the switch and the
 * summary in the user defaults, wiping the praise-and-comment table, and showing the list guide
 * once per user. The defaults and the table are shared state, so each test writes what it needs
 * and reads it back through the manager or a proxy. The guide test drives time by hand: it
 * advances the fixture's clock, runs the loop until the guide is attached, and then presses its
 * buttons.
 */
#include "CircleFixture.h"

#include "circle/guide/JobCircleGuideView.h"
#include "circle/manage/JobCircleManage.h"
#include "foundation/NotificationCenter.h"
#include "foundation/UserDefaults.h"
#include "storage/managers/JobPrivateDBManager.h"
#include "storage/memory/IMMemMgr.h"
#include "storage/tables/job/JobCircleProxies.h"
#include "ui/Application.h"
#include "ui/Window.h"
#include "widgets/overlay/OverlaySupport.h"

using ManagerTest = CircleTest;

TEST_F(ManagerTest, SwitchAndSummaryInTheDefaults) {
    EXPECT_FALSE(JobCircleManage::getMyJobCircleSwitch());
    JobCircleManage::setMyJobCircleSwitch(false);
    // The setter takes a bool but the getter returns text, so a stored "off" reads back as "0" and
    // stays distinct from never having been set.
    EXPECT_EQ(JobCircleManage::getMyJobCircleSwitch(), "0");

    EXPECT_EQ(JobCircleManage::getMyJobCircleData(), nullptr);
    auto& defaults = fd::UserDefaults::standard();
    // An empty text and the spelled-out nulls all count as no summary, so the getter must return a
    // null pointer and not a model with blank fields.
    for (const char* none : {"", "NULL", "null", "(null)"}) {
        defaults.setString(JobCircleManage::kDataKey, none);
        EXPECT_EQ(JobCircleManage::getMyJobCircleData(), nullptr) << none;
    }
    // Valid JSON that isn't an object still yields a model, with its fields unset; callers must
    // check the fields as well as the pointer.
    defaults.setString(JobCircleManage::kDataKey, "[1,2]");
    auto empty = JobCircleManage::getMyJobCircleData();
    ASSERT_NE(empty, nullptr);
    EXPECT_FALSE(empty->circlename);

    auto summary = JobMyCircleModel::initWithDictionary({{"circlename", "圈"}, {"commentnum", "2"}, {"cityid", 1}});
    JobCircleManage::setMyJobCircleData(summary.get());
    JobCircleManage::setMyJobCircleData(nullptr);  // keeps the old one
    auto back = JobCircleManage::getMyJobCircleData();
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(*back->circlename, "圈");
    EXPECT_EQ(*back->commentnum, "2");
    EXPECT_EQ(back->cityid, 1);
    JobCircleManage::deleteMyJobCircleData();
    EXPECT_EQ(JobCircleManage::getMyJobCircleData(), nullptr);
}

TEST_F(ManagerTest, WipingPraisesAndComments) {
    auto db = JobPrivateDBManager::create();
    auto table = db->jobMyPraAndComProxy();
    auto record = jobCirclePraiseOrCommentModel::initWithWFRespDic({{"name", "a"}, {"sortid", 5}, {"type", "0"}});
    ASSERT_TRUE(table->insert_Data(record.get()));
    fd::UserDefaults::standard().setString("IsOldTableExist", "2");
    // The record's sortid 5 lies below the cursor 9999, so the row is within reach. Without this
    // check the empty result after the wipe would prove nothing.
    ASSERT_EQ(table->get_DataWithSortId("9999").size(), 1u);
    JobCircleManage::deleteAllPraiseAndCommentDatas();
    EXPECT_TRUE(table->get_DataWithSortId("9999").empty());
}

TEST_F(ManagerTest, ListGuideShowsOncePerUserAndReportsItsButtons) {
    auto window = std::make_shared<ui::Window>(OverlaySupport::screenBounds());
    ui::Application::shared().setWindow(window);
    auto& manager = JobCircleManage::sharedInstance();
    std::vector<int> clicks;
    manager.clickGuideView([&](int which) { clicks.push_back(which); });
    manager.clickGuideView(nullptr);  // ignored

    // The manager's reference is weak, so the guide must be both alive and attached to a superview
    // to count as shown.
    auto shown = [&] { return manager.lastGuideView().lock() && manager.lastGuideView().lock()->superview(); };
    manager.showCircleListGuideView2();
    auto guide = manager.lastGuideView().lock();
    ASSERT_TRUE(guide);
    // The guide object exists right after the call but is attached only later, so the clock has to
    // move before the loop is run.
    clock->advance(0.25);
    ASSERT_TRUE(runUntil(shown));
    EXPECT_FALSE(guide->backView1().isHidden());
    guide->topButton().sendActionsForControlEvents(ui::TouchUpInside);
    clock->advance(0.25);
    fd::RunLoop::main().runUntilIdle();
    EXPECT_EQ(clicks, std::vector<int>{0});
    EXPECT_FALSE(guide->superview());

    // Not again for this user, even after it was closed by a forced logout.
    manager.showCircleListGuideView2();
    // The local "guide" keeps the first view alive, so the weak reference still locks to it; a
    // second guide would have replaced that pointer.
    EXPECT_EQ(manager.lastGuideView().lock(), guide);

    // Another user sees it; "im_dialog_close" removes it without an action; the bottom button publishes.
    login(77);
    manager.showCircleListGuideView2();
    auto second = manager.lastGuideView().lock();
    ASSERT_NE(second, guide);
    clock->advance(0.25);
    ASSERT_TRUE(runUntil(shown));
    fd::NotificationCenter::defaultCenter().post(OverlaySupport::kDialogCloseNotification);
    EXPECT_FALSE(second->superview());
    // "second" still owns the detached view, so its button can be pressed. The single 1 added to
    // the clicks shows that the closing notification reported nothing itself.
    second->bottomButton().sendActionsForControlEvents(ui::TouchUpInside);
    EXPECT_EQ(clicks, (std::vector<int>{0, 1}));
    // The key is "showJobCircleListGuide2" followed by the user id 77, which is what makes the
    // guide once per user.
    EXPECT_EQ(fd::UserDefaults::standard().stringForKey("showJobCircleListGuide277"), "1");
    ui::Application::shared().setWindow(nullptr);
}
