/*
 * Drives the report screen against a scripted peer: an empty reason list brings up the no-data
 * view, its button asks again, a chosen reason is sent, and the screen then leaves the navigation
 * stack. The steps share one screen and build on each other.
 */
#include "CircleFixture.h"

#include "circle/net/JobCircleProxy.h"
#include "circle/screens/JobCircleReportViewController.h"
#include "foundation/Value.h"
#include "ui/Driver.h"
#include "ui/NavigationController.h"
#include "ui/Window.h"
#include "widgets/placeholder/JobNoDataView.h"

using ReportTest = CircleScreenTest;

TEST_F(ReportTest, ReasonsRetryChoiceAndReport) {
    const std::string stateid = circle->addOtherPost("广告", {}, {});
    // The first request uses up this queued reply, so the retry gets the peer's own list.
    peer.enqueue("GET", "/tqjob/report/reson", innerReply(R"({"resultcode":0,"result":{"reasonAry":[]}})"));
    auto screen = JobCircleReportViewController::init();
    screen->setStateid(stateid);
    auto navigation = std::make_shared<ui::NavigationController>(std::make_shared<ui::ViewController>());
    window->setRootViewController(navigation);
    navigation->pushViewController(screen, false);
    screen->view();
    ASSERT_TRUE(runUntil([&] { return screen->jobNoDataView && !screen->jobNoDataView->isHidden(); }));
    EXPECT_TRUE(ui::drive::findByText(*window, "获取列表失败"));
    EXPECT_FALSE(screen->reportEnabled());

    // "刷新" asks again; the peer's reasons come.
    screen->jobNoDataView->button().sendActionsForControlEvents(ui::TouchUpInside);
    ASSERT_TRUE(runUntil([&] { return screen->reasonCount() == 5; }));
    EXPECT_TRUE(screen->jobNoDataView->isHidden());
    EXPECT_FALSE(screen->tableView->isHidden());
    EXPECT_FALSE(screen->reportEnabled());

    // The second choice replaces the first: the recorded report ends in a single 3, for row 2
    // counted from zero.
    screen->chooseRow(0);
    screen->chooseRow(2);
    EXPECT_TRUE(screen->reportEnabled());
    screen->report();
    ASSERT_TRUE(runUntil([&] { return !circle->reports().empty(); }));
    EXPECT_EQ(circle->reports(), std::vector<std::string>{std::to_string(kUid) + ":" + stateid + ":3"});
    // The thanks hint, then the screen goes.
    ASSERT_TRUE(runUntil([&] { return ui::drive::findByText(*window, JobCircleProxy::kThanks) != nullptr; }));
    // Time passes in two steps, so work started by the first can run before the clock moves on.
    clock->advance(2.1);
    ui::drive::settle();
    clock->advance(1.0);
    ui::drive::settle();
    EXPECT_EQ(navigation->viewControllers().size(), 1u);
}
