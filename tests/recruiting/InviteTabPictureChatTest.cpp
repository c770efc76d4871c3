/*
 * Checks how the invite tab hosts the picture chat: when the child screen is made, which visits
 * load its deck again, and where a greeting's chat is pushed. The fixture puts the invite screen
 * in the second tab of a window and answers the user's and the guest's list paths from the test
 * peer. The tests then count the requests to those paths to tell a reload from showing the same
 * deck again. Login state and the unread count live in a shared object that the tests change
 * directly between steps.
 */
#include "PictureChatFixture.h"

#include "account/IMLoginProxy.h"
#include "chat/picturechat/IMSeePictureChatView.h"
#include "foundation/NotificationCenter.h"
#include "hub/chat/JobChatMgr.h"
#include "hub/picturechat/JobSeePictureChatViewController.h"
#include "resumes/search/home/JobMainSearchViewController.h"
#include "hub/support/JobInviteTabBadge.h"
#include "hub/support/JobFreeLoginTipView.h"
#include "tests/support/tabs/JobInviteTabStandIn.h"
#include "hub/support/JobLoginGate.h"
#include "services/LocationServiceSimulator.h"
#include "ui/NavigationController.h"
#include "ui/TabBarController.h"

#include <algorithm>

namespace {

// Two nearby job seekers as the list sends them.
const char* const kInviteTabDeck =
    R"({"resultcode":0,"result":{"data":[)"
    R"({"id":20000201,"rid":5201,"name":"刘芳","sexStr":"女","age":24,"business":"国贸","applyposition":"前台","validposition":1},)"
    R"({"id":20000202,"rid":5202,"name":"陈刚","sexStr":"男","age":30,"applyposition":"保安","validposition":0}]}})";

}  // namespace

// The invite tab's screen in the desk's second tab, with every host at the local web peer.
class InviteTabPictureChatTest : public PictureChatTest {
protected:
    void SetUp() override {
        PictureChatTest::SetUp();
        fd::LocationServiceSimulator::shared().reset();
        // The cards' one-time guide over the window stays away.
        IMSeePictureChatView::resetGuideForTesting();
        fd::UserDefaults::standard().setBool(IMSeePictureChatView::kGuideShownKey, true);
        // The flag is read at each call, so a test can turn the user into a guest midway.
        JobLoginGate::hook() = [](bool) { return IMMemMgr::sharedInstance().bFreeLogin; };
        http.on("GET", JobSeePictureChatProxy::kListPath, peer::HttpReply::json(kInviteTabDeck));
        // The guest's reply wraps the same result object in another envelope, so both lists show
        // the same two cards and only the path tells them apart.
        http.on("GET", JobSeePictureChatProxy::kGuestListPath,
                peer::HttpReply::json(std::string(R"({"respCode":0,"respData":{"result":)") +
                                      fd::Value::parse(kInviteTabDeck)["result"].dump() + "}}"));
    }
    void TearDown() override {
        // The lookup and the hook are global while the lookup captures this fixture, so both are
        // cleared before it goes away.
        IMLoginProxy::shareInstance().mainTabVC = nullptr;
        JobLoginGate::hook() = nullptr;
        invite.reset();
        nav.reset();
        tabs.reset();
        PictureChatTest::TearDown();
    }

    // May be called again within a test: it replaces the invite screen, its stack and the tab bar,
    // and the window then shows the new set.
    void openInviteTab() {
        invite = std::make_shared<JobInviteTabStandIn>();
        nav = std::make_shared<ui::NavigationController>(invite);
        tabs = std::make_shared<ui::TabBarController>();
        tabs->setViewControllers({std::make_shared<ui::NavigationController>(std::make_shared<IMBaseViewController>()), nav});
        // The tab is selected before the window gets the tab bar, so the invite screen is the one
        // in front from the beginning.
        tabs->setSelectedIndex(1);
        // The lambda reads the member at each call and therefore follows a second openInviteTab.
        IMLoginProxy::shareInstance().mainTabVC = [this] { return tabs; };
        window->setRootViewController(tabs);
        ui::drive::advance(0.1);
    }
    // Chosen as a tap on the head does (the search home's hints may lie over the window).
    void tapSegment(const char* title) {
        const std::vector<std::string> titles{"批量抢", "看图聊", "搜简历"};
        // The position in the list is the segment's index, counted from 0, so "看图聊" chooses 1. The
        // titles must stay in the order of the head.
        invite->chooseSegment(int(std::find(titles.begin(), titles.end(), title) - titles.begin()));
        ui::drive::advance(0.1);
    }
    // The list requests of this kind answered so far.
    size_t loads(const char* path = JobSeePictureChatProxy::kListPath) {
        requestsAnswered();
        ui::drive::advance(0.1);
        // The total since the peer started, not since the last call; to measure one step a test
        // compares it with an earlier count.
        return http.requestsTo(path).size();
    }
    // Another screen pushed over the tab and popped again: the tab appears.
    void tabAppearsAgain() {
        nav->pushViewController(std::make_shared<IMBaseViewController>(), false);
        ui::drive::advance(0.1);
        nav->popViewController(false);
        ui::drive::advance(0.1);
    }
    // Found by tag in the tab bar, so the result is null as long as no dot has been added.
    ui::View* tabDot() { return tabs->tabBar().viewWithTag(JobInviteTabBadge::kDotTag); }

    std::shared_ptr<JobInviteTabStandIn> invite;
    std::shared_ptr<ui::NavigationController> nav;
    std::shared_ptr<ui::TabBarController> tabs;
};

TEST_F(InviteTabPictureChatTest, TheSecondSegmentHostsThePictureChatMadeOnceAndReloadsItOnlyWhileUnread) {
    openInviteTab();
    IMMemMgr::sharedInstance().jobGrabPictureUnRead = 2;
    // The count is a plain field, so the dot has to be refreshed by hand after setting it.
    JobInviteTabBadge::refresh();
    ASSERT_TRUE(tabDot());
    EXPECT_FALSE(tabDot()->isHidden());
    EXPECT_FALSE(invite->jobSeePictureChatViewController) << "made on first use";

    // A real tap on the head's label, unlike tapSegment, so the way from the head to the segment
    // is covered once.
    ASSERT_TRUE(ui::drive::tap(*ui::drive::findByText(*invite->jobInviteTalenHeadView, "看图聊")));
    ui::drive::advance(0.1);
    auto chat = invite->jobSeePictureChatViewController;
    ASSERT_TRUE(chat);
    // The way back to the tab is a weak pointer; the tab owns the chat, and a strong one would
    // keep both alive for good.
    EXPECT_EQ(chat->jobInviteTalentViewController.lock(), invite);
    EXPECT_EQ(chat->parentViewController(), invite.get());
    ASSERT_EQ(invite->contentView->subviews().size(), 1u);
    EXPECT_EQ(invite->contentView->subviews().front(), chat->view());
    EXPECT_EQ(chat->view()->frame(), invite->contentView->bounds());
    // Its view's first load loads the deck: one request, the unread count and the tab's dot cleared.
    EXPECT_EQ(loads(), 1u);
    ASSERT_EQ(chat->datas.size(), 2u);
    EXPECT_EQ(chat->datas[0]->name, "刘芳");
    EXPECT_EQ(IMMemMgr::sharedInstance().jobGrabPictureUnRead, 0);
    EXPECT_TRUE(tabDot()->isHidden());

    // The search home takes its place; back on "看图聊" nothing unread loads nothing.
    tapSegment("搜简历");
    // The content view holds one segment's screen at a time: the chat's view has left it, though
    // the chat itself is kept.
    ASSERT_EQ(invite->contentView->subviews().size(), 1u);
    EXPECT_EQ(invite->contentView->subviews().front(), invite->mainSearchViewController->view());
    EXPECT_FALSE(chat->isOnScreen());
    tapSegment("看图聊");
    EXPECT_EQ(invite->jobSeePictureChatViewController, chat);
    EXPECT_EQ(invite->contentView->subviews().front(), chat->view());
    EXPECT_TRUE(chat->isOnScreen());
    EXPECT_EQ(loads(), 1u);

    // Chosen, or the tab appearing on "看图聊" or "搜简历", reloads while one is unread; the
    // tab appearing on "批量抢" never does.
    struct Case {
        const char* segment;
        bool byAppearance;
        int64_t unread;
        size_t reloads;
    };
    for (const Case& c : {Case{"看图聊", false, 1, 1}, Case{"看图聊", false, 0, 0}, Case{"看图聊", true, 3, 1},
                          Case{"看图聊", true, 0, 0}, Case{"搜简历", true, 1, 1}, Case{"搜简历", true, 0, 0},
                          Case{"批量抢", true, 5, 0}}) {
        // The first choice only brings the tab to the segment. A load it causes falls into the
        // count taken next, so the difference below belongs to the step under test alone.
        tapSegment(c.segment);
        const size_t before = loads();
        IMMemMgr::sharedInstance().jobGrabPictureUnRead = c.unread;
        if (c.byAppearance)
            tabAppearsAgain();
        else
            tapSegment(c.segment);
        // The unread count decides whether to load, not how often: with 3 unread the tab's
        // appearance makes one request, and with 5 on "批量抢" it makes none.
        EXPECT_EQ(loads() - before, c.reloads) << c.segment << " appearing " << c.byAppearance << " unread " << c.unread;
    }
    EXPECT_EQ(invite->jobSeePictureChatViewController, chat);
    // The last case leaves the tab on "批量抢", so the chat is still held but no longer shown.
    EXPECT_TRUE(invite->contentView->subviews().empty()) << "\"批量抢\" shows nothing";
}

TEST_F(InviteTabPictureChatTest, AGreetingPushesTheChatOnTheTabsStackAndTheCardLeavesTheDeck) {
    openInviteTab();
    tapSegment("看图聊");
    auto chat = invite->jobSeePictureChatViewController;
    ASSERT_EQ(loads(), 1u);
    ASSERT_EQ(chat->datas.size(), 2u);
    http.enqueue("GET", JobSeePictureChatProxy::kHiPath,
                 peer::HttpReply::json(fd::Value{{"resultcode", 0}, {"resultmsg", ""}}.dump()));
    chat->hi();
    // The chat appears only after the greeting's reply has come in; the further advance gives the
    // push time to finish.
    settle([&] { return chat->jobChat != nullptr; });
    ui::drive::advance(0.5);
    ASSERT_TRUE(chat->jobChat && chat->jobChat->chat);
    // The chat goes on the tab's own navigation stack, and the bar is hidden by the pushed chat
    // alone, so the invite screen keeps its tab bar.
    EXPECT_EQ(nav->topViewController(), chat->jobChat->chat.get());
    EXPECT_TRUE(chat->jobChat->chat->hidesBottomBarWhenPushed);
    EXPECT_FALSE(invite->hidesBottomBarWhenPushed);
    // The greeting goes to the front card, 20000201; that card leaves the deck, and of two cards
    // the second remains.
    EXPECT_EQ(chat->jobChat->chat->contactObj->uid, "20000201");
    ASSERT_EQ(chat->datas.size(), 1u);
    EXPECT_EQ(chat->datas[0]->name, "陈刚");
}

TEST_F(InviteTabPictureChatTest, AGuestsTabLoadsTheGuestListAndReloadsOnEachLocationFix) {
    // A user's tab takes no location fix.
    openInviteTab();
    tapSegment("看图聊");
    ASSERT_EQ(loads(), 1u);
    fd::NotificationCenter::defaultCenter().post(JobInviteTabStandIn::kLocationNotification);
    EXPECT_EQ(loads(), 1u);

    IMMemMgr::sharedInstance().bFreeLogin = true;
    // A new tab is opened after the switch, so it is a guest's from its first appearance and has
    // no picture chat yet.
    openInviteTab();
    // A fix before the segment was ever chosen makes the picture chat and loads its deck.
    fd::NotificationCenter::defaultCenter().post(JobInviteTabStandIn::kLocationNotification);
    ASSERT_TRUE(invite->jobSeePictureChatViewController);
    EXPECT_EQ(loads(JobSeePictureChatProxy::kGuestListPath), 1u);
    EXPECT_EQ(invite->jobSeePictureChatViewController->datas.size(), 2u);
    tapSegment("看图聊");
    // The fix has already loaded the deck, so choosing the segment shows it without a second
    // request.
    EXPECT_EQ(loads(JobSeePictureChatProxy::kGuestListPath), 1u);
    ASSERT_TRUE(invite->jobSeePictureChatViewController->jobFreeLoginView);
    EXPECT_TRUE(ui::drive::isVisible(*invite->jobSeePictureChatViewController->jobFreeLoginView));
    fd::NotificationCenter::defaultCenter().post(JobInviteTabStandIn::kLocationNotification);
    EXPECT_EQ(loads(JobSeePictureChatProxy::kGuestListPath), 2u);
}
