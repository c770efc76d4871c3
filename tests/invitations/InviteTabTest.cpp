#include "tests/publishing/PublishFixture.h"

#include "account/IMLoginProxy.h"
#include "base/DateAdditions.h"
#include "foundation/Calendar.h"
#include "foundation/ManualClock.h"
#include "foundation/NotificationCenter.h"
#include "invitations/grabbed/JobAlreadyInviteViewController.h"
#include "invitations/nearby/JobCanInviteView.h"
#include "invitations/nearby/JobCanInviteViewController.h"
#include "invitations/tab/JobInviteTalenHeadView.h"
#include "invitations/tab/JobInviteTalentViewController.h"
#include "peers/http/resumes/PublishInviteService.h"
#include "hub/JobMsgViewController.h"
#include "hub/picturechat/JobAlreadyChatListViewController.h"
#include "resumes/radar/JobPreferRadarLoadingView.h"
#include "resumes/search/home/JobMainSearchViewController.h"
#include "hub/support/JobFreeLoginTipView.h"
#include "hub/support/JobInviteTabBadge.h"
#include "hub/support/JobLoginGate.h"
#include "render/Renderer.h"
#include "storage/managers/IMPrivateDatabaseManageObject.h"
#include "storage/tables/misc/IMDBKeyValueProxy.h"
#include "tests/support/PairValue.h"
#include "ui/Button.h"
#include "ui/FirstFrame.h"
#include "ui/TabBarController.h"
#include "widgets/IMAlertView.h"
#include "widgets/IMUIUtility.h"

#include <optional>

namespace {
std::string inviteTabToday() { return DateAdditions::dateFormatString(fd::clock().now(), "YYYYMMdd"); }

std::shared_ptr<IMDBKeyValueProxy> inviteTabStore() { return IMPrivateDatabaseManageObject::create()->keyValueProxy; }
}  // namespace

class InviteTabTest : public PublishTest {
protected:
    void SetUp() override {
        PublishTest::SetUp();
        invites = std::make_unique<peer::PublishInviteService>(http.baseUrl());
        invites->install(http);
        invites->setCandidateCount(kDemoUid, 5);
        tab = std::make_shared<JobInviteTalentViewController>();
    }
    void TearDown() override {
        IMLoginProxy::shareInstance().mainTabVC = nullptr;
        JobLoginGate::hook() = nullptr;
        PublishTest::TearDown();
    }
    // The desk with the tab as tab 1's root, shown.
    void showTab() {
        inviteNav = std::make_shared<IMNavigationController>(tab);
        tabs = std::make_shared<ui::TabBarController>();
        tabs->setViewControllers({std::make_shared<IMNavigationController>(std::make_shared<IMBaseViewController>()), inviteNav});
        window->setRootViewController(tabs);
        IMLoginProxy::shareInstance().mainTabVC = [this] { return tabs; };
        tabs->setSelectedIndex(1);
        settle();
    }
    // The desk is on screen: the tab's writes that waited for it run.
    void deskShown() {
        ui::FirstFrame::shared().shown();
        settle();
    }
    std::optional<std::string> storedShowings() {
        return inviteTabStore()->stringForKey(std::string(JobInviteTalentViewController::kShowTimeKey));
    }
    ui::View* front() { return tab->view()->subviews().empty() ? nullptr : tab->view()->subviews().back().get(); }
    size_t listRequests() { return requestsTo(peer::PublishInviteService::kListPath).size(); }

    std::unique_ptr<peer::PublishInviteService> invites;
    std::shared_ptr<JobInviteTalentViewController> tab;
    std::shared_ptr<IMNavigationController> inviteNav;
    std::shared_ptr<ui::TabBarController> tabs;
};

// The first showing: one nearby load ("v" 1, "invitetype" false) for the page, the day stored,
// the radar once a day; the segment control in the bar with "已抢" on the right.
TEST_F(InviteTabTest, FirstShowingLoadsOnceWithTheRadarOncePerDay) {
    IMMemMgr::sharedInstance().jobGrabUnRead = 4;
    showTab();
    ASSERT_EQ(listRequests(), 1u) << "the segment block's load waits for the running one";
    const auto sent = requestsTo(peer::PublishInviteService::kListPath).front();
    EXPECT_EQ(pairValue(sent.queryPairs(), "v", ""), "1");
    EXPECT_EQ(pairValue(sent.queryPairs(), "invitetype", ""), "false");
    EXPECT_EQ(tab->jobCanInvitedVC->jobCanInviteArray.size(), 5u);
    EXPECT_EQ(IMMemMgr::sharedInstance().jobGrabUnRead, 0);
    EXPECT_FALSE(inviteTabStore()->stringForKey(std::string(JobInviteTalentViewController::kNearbyTimeKey)))
        << "stored once the desk shows";
    deskShown();
    EXPECT_EQ(inviteTabStore()->stringForKey(std::string(JobInviteTalentViewController::kNearbyTimeKey)), inviteTabToday());
    ASSERT_TRUE(tab->radarLoadingView);
    EXPECT_EQ(tab->navigationItem().titleView(), tab->jobInviteTalenHeadView);
    EXPECT_EQ(tab->rightBarButton->title(ui::StateNormal), "已抢");
    EXPECT_EQ(front(), tab->radarLoadingView.get());
    ui::drive::advance(3);
    EXPECT_EQ(front(), tab->jobCanInvitedVC->view().get()) << "the radar has gone";
    ui::Renderer::saveScreenshotIfRequested(*window, "invitations_invite_tab");

    tab = std::make_shared<JobInviteTalentViewController>();
    showTab();
    EXPECT_FALSE(tab->radarLoadingView) << "loaded today already";
}

// A segment chosen before the view waits for it; choosing brings the page to the front and
// sets the right button.
TEST_F(InviteTabTest, SegmentsAndTheRightButton) {
    inviteTabStore()->setValueForKey(inviteTabToday(), std::string(JobInviteTalentViewController::kNearbyTimeKey));
    tab->chooseSegment(2);
    showTab();
    EXPECT_FALSE(tab->radarLoadingView);
    EXPECT_EQ(tab->chooseTag, 2);
    ASSERT_TRUE(tab->jobMainSearchVC);
    EXPECT_EQ(front(), tab->jobMainSearchVC->view().get());
    EXPECT_EQ(tab->rightBarButton->title(ui::StateNormal), "");

    tab->chooseSegment(1);
    settle();
    EXPECT_EQ(tab->rightBarButton->title(ui::StateNormal), "已聊");
    tab->rightBarButton->sendActionsForControlEvents(ui::TouchUpInside);
    settle();
    EXPECT_TRUE(dynamic_cast<JobAlreadyChatListViewController*>(inviteNav->topViewController()));
    inviteNav->popToRootViewController(false);
    settle();

    tab->chooseSegment(0);
    settle();
    EXPECT_EQ(front(), tab->jobCanInvitedVC->view().get());
    tab->rightBarButton->sendActionsForControlEvents(ui::TouchUpInside);
    settle();
    auto* grabbed = dynamic_cast<JobAlreadyInviteViewController*>(inviteNav->topViewController());
    ASSERT_TRUE(grabbed);
    EXPECT_EQ(grabbed->fromType, 133);
    EXPECT_TRUE(grabbed->hidesBottomBarWhenPushed);
    inviteNav->popToRootViewController(false);
    settle();

    // A guest is only asked to log in.
    int asked = 0;
    JobLoginGate::hook() = [&asked](bool) { return ++asked > 0; };
    tab->rightBarButton->sendActionsForControlEvents(ui::TouchUpInside);
    settle();
    EXPECT_EQ(asked, 1);
    EXPECT_EQ(inviteNav->topViewController(), tab.get());
}

// Only a grab from a resume detail ("DETAIL") reloads the list.
TEST_F(InviteTabTest, OnlyADetailsGrabReloads) {
    showTab();
    const size_t before = listRequests();
    fd::NotificationCenter::defaultCenter().post(JobInviteTalentViewController::kInviteSuccess);
    settle();
    EXPECT_EQ(listRequests(), before);
    fd::NotificationCenter::defaultCenter().post(JobInviteTalentViewController::kInviteSuccess, nullptr, fd::Value("DETAIL"));
    settle();
    EXPECT_EQ(listRequests(), before + 1);
}

TEST_F(InviteTabTest, ShowingsPerDay) {
    showTab();
    deskShown();
    const std::string today = inviteTabToday();
    struct Case {
        std::optional<std::string> stored;
        std::string after;
    } cases[] = {{today + ",2", today + ",3"}, {"20000101,7", today + ",1"}, {"garbage", today + ",1"}};
    for (const auto& c : cases) {
        inviteTabStore()->setValueForKey(*c.stored, std::string(JobInviteTalentViewController::kShowTimeKey));
        tab->saveShowTime();
        settle();
        EXPECT_EQ(storedShowings(), c.after) << *c.stored;
    }
}

// Each showing is counted on the day it appears, but written only once the desk is on screen;
// showings that wait are all written, in their order, and a later one is written on the loop.
TEST_F(InviteTabTest, ShowingsWaitForTheDeskButKeepTheirDaysAndOrder) {
    fd::DateComponents at;
    at.year = 2026, at.month = 3, at.day = 9, at.hour = 23, at.minute = 59, at.second = 50;
    auto clock = std::dynamic_pointer_cast<fd::ManualClock>(fd::currentClock());
    ASSERT_TRUE(clock);
    clock->setTimeOnly(*fd::Calendar().date(at));
    const std::string day = inviteTabToday();
    inviteTabStore()->setValueForKey(day + ",2", std::string(JobInviteTalentViewController::kShowTimeKey));
    auto showAgain = [this] {
        tabs->setSelectedIndex(0);
        tabs->setSelectedIndex(1);
    };

    showTab();  // the last showing of the day
    clock->setTimeOnly(clock->now() + 20);
    const std::string nextDay = inviteTabToday();
    ASSERT_NE(nextDay, day);
    showAgain();
    showAgain();
    settle();
    EXPECT_EQ(storedShowings(), day + ",2") << "nothing is written before the desk shows";

    deskShown();
    EXPECT_EQ(storedShowings(), nextDay + ",2") << "the old day's third, then the new day's first and second";

    showAgain();
    EXPECT_EQ(storedShowings(), nextDay + ",2") << "written on the loop, not as the tab appears";
    settle();
    EXPECT_EQ(storedShowings(), nextDay + ",3");
}

// Days are written with the week-based year, as the message tab reads them: on 30 December 2025 the
// day carries the next year's number, and three showings there still make the rating prompt due.
TEST_F(InviteTabTest, LateDecemberDaysMatchTheMessageTab) {
    fd::DateComponents at;
    at.year = 2025, at.month = 12, at.day = 30, at.hour = 10, at.minute = 0;
    auto clock = std::dynamic_pointer_cast<fd::ManualClock>(fd::currentClock());
    ASSERT_TRUE(clock);
    clock->setTimeOnly(*fd::Calendar().date(at));
    showTab();
    deskShown();
    EXPECT_EQ(inviteTabStore()->stringForKey(std::string(JobInviteTalentViewController::kNearbyTimeKey)), "20261230");
    tab->saveShowTime();
    tab->saveShowTime();
    settle();
    EXPECT_EQ(inviteTabStore()->stringForKey(std::string(JobInviteTalentViewController::kShowTimeKey)), "20261230,3");
    JobMsgViewController::create()->showCommentAlertIfDue();
    auto* alert = IMUIUtility::currentAlert();
    ASSERT_TRUE(alert && alert->isVisible()) << "the message tab reads the same day";
    EXPECT_EQ(inviteTabStore()->stringForKey(std::string("Job_Comment_Date")), "20261230");
}

// The dots follow the unread counts: only "看图聊"'s with picture-chat talents waiting, and the
// tab bar's.
TEST_F(InviteTabTest, Dots) {
    showTab();
    IMMemMgr::sharedInstance().jobGrabUnRead = 0;
    IMMemMgr::sharedInstance().jobGrabPictureUnRead = 3;
    fd::NotificationCenter::defaultCenter().post(JobInviteTalenHeadView::kRefreshNotification);
    auto& head = *tab->jobInviteTalenHeadView;
    EXPECT_TRUE(head.viewWithTag(JobInviteTalenHeadView::kDotTag)->isHidden());
    EXPECT_FALSE(head.viewWithTag(JobInviteTalenHeadView::kDotTag + 1)->isHidden());
    EXPECT_TRUE(head.viewWithTag(JobInviteTalenHeadView::kDotTag + 2)->isHidden());
    auto* dot = tabs->tabBar().viewWithTag(JobInviteTabBadge::kDotTag);
    ASSERT_TRUE(dot);
    EXPECT_FALSE(dot->isHidden());
}

// A guest's login tip over the nearby page takes taps through the desk: its text asks for the login
// screen, its cross closes it.
TEST_F(InviteTabTest, TheGuestsLoginTipTakesTaps) {
    IMMemMgr::sharedInstance().bFreeLogin = true;
    std::vector<bool> asks;
    JobLoginGate::hook() = [&asks](bool ask) {
        asks.push_back(ask);
        return true;
    };
    showTab();
    ASSERT_TRUE(tab->jobCanInvitedVC);
    auto& page = *tab->jobCanInvitedVC->jobCanInviteView;
    ASSERT_TRUE(page.hasFreeLoginView());
    auto& tip = page.jobFreeLoginView();
    // The invisible button over the line goes by the line's text.
    EXPECT_EQ(ui::drive::findByAccessibilityLabel(page, JobCanInviteView::kGuestTipText), tip.loginButton.get());
    EXPECT_TRUE(ui::drive::tap(*tip.loginButton));
    EXPECT_EQ(asks, std::vector<bool>{false});
    EXPECT_TRUE(ui::drive::tap(*tip.closeButton));
    EXPECT_FALSE(tip.superview());
}
