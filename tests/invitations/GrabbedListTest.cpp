/*
 * Exercises the list of grabbed talents inside a two-tab app, from each way of opening it to each
 * way of leaving it. SetUp installs an invite service on the test HTTP peer and builds the tabs;
 * open() then pushes a list screen on the first tab's stack. A test either queues a reply for the
 * list path, which the next request uses up, or lets the service answer from its own state. What
 * the screen shows is read back through its row array and view, and what it asked for through the
 * recorded requests.
 */
#include "tests/publishing/PublishFixture.h"

#include "account/IMLoginProxy.h"
#include "foundation/NotificationCenter.h"
#include "invitations/grabbed/JobAlreadyInviteView.h"
#include "invitations/grabbed/JobAlreadyInviteViewController.h"
#include "invitations/result/JobInvitiedResultViewController.h"
#include "invitations/rows/JobInviteTalentCell.h"
#include "peers/http/resumes/PublishInviteService.h"
#include "publishing/manager/JobAlreadyInviteOpener.h"
#include "resumes/JobResumeDetailViewController.h"
#include "invitations/tab/JobInviteTalentViewController.h"
#include "render/Renderer.h"
#include "storage/models/JobResumeModel.h"
#include "tests/support/PairValue.h"
#include "tests/support/SettledStack.h"
#include "ui/Button.h"
#include "ui/ProgressHUD.h"
#include "ui/TabBarController.h"
#include "ui/TableView.h"
#include "widgets/placeholder/JobNoDataView.h"

namespace {
// Wraps the rows in a success envelope. The totals stay fixed whatever the rows are, and the 27 in
// leftnum is the number the first test later expects in jobGrabLeft.
peer::HttpReply grabbedListReply(fd::Value data) {
    return peer::HttpReply::json(
        fd::Value{{"resultcode", 0}, {"resultmsg", ""}, {"result", {{"totalnum", 30}, {"leftnum", 27}, {"data", std::move(data)}}}}
            .dump());
}

// Ids rise from 20000301, so three talents end at 20000303 and a reversed order can be told from
// the ids alone; the names are all the same.
std::vector<std::shared_ptr<JobResumeModel>> grabbedTalents(int n) {
    std::vector<std::shared_ptr<JobResumeModel>> list;
    for (int i = 0; i < n; ++i)
        list.push_back(JobResumeModel::initWithDictionary(
            fd::Value{{"ruserid", 20000301 + i}, {"name", "求职者"}, {"sourcetype", "2"}, {"dis", "300"}}));
    return list;
}
}  // namespace

class GrabbedListTest : public PublishTest {
protected:
    void SetUp() override {
        PublishTest::SetUp();
        invites = std::make_unique<peer::PublishInviteService>(http.baseUrl());
        invites->install(http);
        // Tab 0 a base screen's stack (the list goes on it), tab 1 the invite tab's root.
        root = std::make_shared<IMBaseViewController>();
        nav = std::make_shared<IMNavigationController>(root);
        invite = std::make_shared<JobInviteTalentViewController>();
        tabs = std::make_shared<ui::TabBarController>();
        tabs->setViewControllers({nav, std::make_shared<IMNavigationController>(invite)});
        window->setRootViewController(tabs);
        // The provider captures this fixture but lives in a shared instance that outlasts it,
        // which is why TearDown has to clear it.
        IMLoginProxy::shareInstance().mainTabVC = [this] { return tabs; };
        ui::drive::advance(0.1);
    }
    void TearDown() override {
        IMLoginProxy::shareInstance().mainTabVC = nullptr;
        PublishTest::TearDown();
    }
    void open(std::shared_ptr<JobAlreadyInviteViewController> screen, int64_t from) {
        list = std::move(screen);
        // Set before the push, so the screen already knows where it was opened from when it comes
        // up.
        list->setFromType(from);
        list->hidesBottomBarWhenPushed = true;
        EXPECT_TRUE(settled::push(*nav, list, true));
        // Read once the push has returned; the count-up test measures its delay from here.
        openedAt = fd::clock().now();
    }
    // Despite the name this collects user ids, in row order. A row without an id gives an empty
    // string, so it still counts towards the length.
    std::vector<std::string> shownNames() {
        std::vector<std::string> names;
        for (const auto& row : list->jobAlreadyInviteArray) names.push_back(row->uid.value_or(""));
        return names;
    }
    std::string listQuery(const std::string& key) {
        const auto sent = requestsTo(peer::PublishInviteService::kListPath);
        return sent.empty() ? "<none>" : pairValue(sent.back().queryPairs(), key, "<absent>");
    }

    std::unique_ptr<peer::PublishInviteService> invites;
    std::shared_ptr<IMBaseViewController> root;
    std::shared_ptr<IMNavigationController> nav;
    std::shared_ptr<JobInviteTalentViewController> invite;
    std::shared_ptr<ui::TabBarController> tabs;
    std::shared_ptr<JobAlreadyInviteViewController> list;
    double openedAt = 0;
};

// From the invite tab: "已抢" and the grabbed list at once, newest grab first, with the foot bar.
TEST_F(GrabbedListTest, FromTheInviteTabListsNewestFirst) {
    fd::Value data = fd::Value::array();
    // The grab times are out of order on purpose: 1000, 3000, 2000 for 101, 102, 103 must come out
    // as 102, 103, 101, which neither the reply's order nor its reverse would give.
    for (auto [uid, robtime] : {std::pair{"101", 1000}, {"102", 3000}, {"103", 2000}})
        data.push_back(fd::Value{{"ruserid", uid}, {"name", "求职者"}, {"robtime", robtime}, {"rid", 5}});
    http.enqueue("GET", peer::PublishInviteService::kListPath, grabbedListReply(data));
    open(JobAlreadyInviteViewController::init(), JobAlreadyInviteViewController::kFromInviteTab);
    settle();
    EXPECT_EQ(list->title(), "已抢");
    EXPECT_EQ(listQuery("v"), "1");
    EXPECT_EQ(listQuery("invitetype"), "true");
    EXPECT_EQ(shownNames(), (std::vector<std::string>{"102", "103", "101"}));
    auto& view = *list->jobAlreadyInviteView;
    EXPECT_FALSE(view.footView->isHidden());
    EXPECT_TRUE(view.jobNoDataView->isHidden());
    // The foot bar takes its height off the list; in the empty case further down the list fills
    // the whole view.
    EXPECT_DOUBLE_EQ(view.listView->frame().height(), view.frame().height() - JobAlreadyInviteView::kFootHeight);
    ASSERT_EQ(view.listView->numberOfRowsInSection(0), 3);
    auto* cell = dynamic_cast<JobInviteTalentCell*>(view.listView->cellForRowAtIndexPath({0, 1}));
    ASSERT_TRUE(cell);
    EXPECT_EQ(cell->reuseIdentifier(), "JobInviteTalentCell1");
    EXPECT_EQ(IMUIUtility::loadingView(), nullptr);
    EXPECT_EQ(IMMemMgr::sharedInstance().jobGrabLeft, 27);

    // A row opens its resume; pulling down loads again.
    list->didSelectRowAtIndexPath(*view.listView, {0, 0});
    settle();
    auto* detail = dynamic_cast<JobResumeDetailViewController*>(nav->topViewController());
    ASSERT_TRUE(detail);
    nav->popViewController(false);
    settle();
    list->hyloRefreshTableHeaderDidTriggerRefresh(*list->refreshHeaderView);
    settle();
    EXPECT_EQ(requestsTo(peer::PublishInviteService::kListPath).size(), 2u);
    // The queued reply was spent on the first load, so this one is answered by the service, which
    // has no grabs recorded. The old rows must be replaced, not kept.
    EXPECT_EQ(shownNames(), (std::vector<std::string>{}));
}

// After a grab: "附近求职者", the count-up 0.9 s later, and the list once it goes back.
TEST_F(GrabbedListTest, AfterAGrabCountsUpThenLists) {
    open(JobAlreadyInviteViewController::initWithData(grabbedTalents(3)), JobAlreadyInviteViewController::kFromNearby);
    ui::drive::advance(0.3);
    EXPECT_EQ(list->title(), "附近求职者");
    // The list view isn't built until the count-up is over, so it must not be touched before then.
    EXPECT_FALSE(list->jobAlreadyInviteView);
    ui::drive::advance(openedAt + 0.85 - fd::clock().now());
    EXPECT_EQ(nav->topViewController(), list.get());
    // Moves from 0.85 s to 0.95 s after opening, across the 0.9 s mark where the count-up screen
    // is due.
    ui::drive::advance(0.1);
    auto* result = dynamic_cast<JobInvitiedResultViewController*>(nav->topViewController());
    ASSERT_TRUE(result);
    EXPECT_TRUE(requestsTo(peer::PublishInviteService::kListPath).empty());
    ui::drive::advance(1.0);
    ui::Renderer::saveScreenshotIfRequested(*window, "invitations_grab_countup");
    // Now 3.95 s after opening. Three rows starting at 0.9 s finish counting near 0.9 + 5 x 0.4 =
    // 2.9 s, which leaves about a second for the way back.
    ui::drive::advance(2.0);
    settle();
    EXPECT_EQ(nav->topViewController(), list.get());
    EXPECT_EQ(list->title(), "已抢");
    ASSERT_TRUE(list->jobAlreadyInviteView);
    EXPECT_EQ(requestsTo(peer::PublishInviteService::kListPath).size(), 1u);
}

// Publishing with nobody invited builds the list at once; with invited talents it counts up.
TEST_F(GrabbedListTest, PublishingOpensItThroughTheMaker) {
    // Emptied first, so the maker called below can only be the one installOpener() puts there.
    JobAlreadyInviteOpener::maker() = nullptr;
    JobAlreadyInviteViewController::installOpener();
    auto made = JobAlreadyInviteOpener::maker()({}, 101);
    list = std::dynamic_pointer_cast<JobAlreadyInviteViewController>(made);
    ASSERT_TRUE(list);
    EXPECT_EQ(list->fromType, 101);
    // Pushed directly rather than through open(), which would overwrite the fromType the maker has
    // set.
    nav->pushViewController(list, false);
    settle();
    EXPECT_EQ(list->title(), "已抢");
    EXPECT_EQ(requestsTo(peer::PublishInviteService::kListPath).size(), 1u);

    // This one is never pushed; it is enough that the maker hands both talents on to the screen.
    auto counted = std::dynamic_pointer_cast<JobAlreadyInviteViewController>(
        JobAlreadyInviteOpener::maker()(grabbedTalents(2), 101));
    ASSERT_TRUE(counted);
    EXPECT_EQ(counted->haveInvited().size(), 2u);
}

// Empty or failed: the placeholder with "去优化" instead of the foot bar; "去优化" asks for the
// manager tab and leaves.
TEST_F(GrabbedListTest, EmptyAndFailedLists) {
    auto dropped = peer::HttpReply::json("{}");
    // The connection is dropped instead of answered, so the load fails in transport and the "{}"
    // body doesn't matter.
    dropped.dropConnection = true;
    http.enqueue("GET", peer::PublishInviteService::kListPath, dropped);
    open(JobAlreadyInviteViewController::init(), JobAlreadyInviteViewController::kFromInviteTab);
    settle(0.1);
    auto* hint = IMUIUtility::hintView();
    ASSERT_TRUE(hint);
    // The message may be split over the hint's two labels, so they are joined before comparing.
    EXPECT_EQ(hint->labelText() + hint->detailsLabelText(), JobInviteTalentManage::kLoadFailure);
    auto& view = *list->jobAlreadyInviteView;
    EXPECT_TRUE(view.footView->isHidden());
    EXPECT_FALSE(view.jobNoDataView->isHidden());
    EXPECT_DOUBLE_EQ(view.listView->frame().height(), view.frame().height());
    EXPECT_EQ(IMUIUtility::loadingView(), nullptr);

    // The dropped reply is used up, so this load reaches the service and succeeds with no rows;
    // the placeholder has to stay for that case too.
    list->hyloRefreshTableHeaderDidTriggerRefresh(*list->refreshHeaderView);
    settle();
    EXPECT_TRUE(list->jobAlreadyInviteArray.empty());
    EXPECT_FALSE(view.jobNoDataView->isHidden());
    ui::drive::advance(3.0);
    ui::Renderer::saveScreenshotIfRequested(*window, "invitations_grabbed_empty");

    std::vector<fd::Value> tabsAsked;
    // Registered before the click, as an observer hears only what is posted afterwards. Comparing
    // the whole vector below also proves that the request is posted exactly once.
    auto token = fd::NotificationCenter::defaultCenter().observe(
        "TabBarControllerChanged", nullptr, [&](const fd::Notification& note) { tabsAsked.push_back(note.userInfo); });
    view.buttonClick();
    settle();
    EXPECT_EQ(tabsAsked, (std::vector<fd::Value>{fd::Value(2)}));
    EXPECT_EQ(nav->topViewController(), root.get());
}

// Back lands on the invite tab's root; "find more" also chooses its resume search.
TEST_F(GrabbedListTest, BackAndFindMoreLandOnTheInviteTab) {
    for (bool more : {false, true}) {
        invites->setCandidateCount(kDemoUid, 4);
        open(JobAlreadyInviteViewController::init(), JobAlreadyInviteViewController::kFromInviteTab);
        settle();
        // Puts the first tab in front again, since the first pass leaves the second one selected
        // and the index check would then pass without any switch.
        tabs->setSelectedIndex(0);
        if (more) {
            list->jobAlreadyInviteView->moreButton->sendActionsForControlEvents(ui::TouchUpInside);
        } else {
            list->backAction();
        }
        settle();
        EXPECT_EQ(tabs->selectedIndex(), 1u) << more;
        EXPECT_EQ(nav->viewControllers().size(), 1u) << more;
        // Both passes share the same invite screen, so plain back runs first, while its fromType
        // is still expected to be 0; "find more" then turns it to 2.
        EXPECT_EQ(invite->fromType, more ? 2 : 0);
    }
}

// The grabbed list after grabbing through the peer, newest first, as the app shows it.
TEST_F(GrabbedListTest, GrabbedThroughThePeer) {
    auto manager = JobInviteTalentManage::init();
    manager->currentViewController = root;
    auto talents = grabbedTalents(3);
    manager->reqInviteTalentWithDataReqBack(talents, nullptr);
    // The grab has to finish before the list is opened, because no reply is queued here and the
    // rows come from what the service recorded.
    settle();
    open(JobAlreadyInviteViewController::init(), JobAlreadyInviteViewController::kFromInviteTab);
    settle();
    // Sent as 301, 302, 303 at the end of the ids, listed the other way round: the last talent in
    // the batch counts as the newest.
    EXPECT_EQ(shownNames(), (std::vector<std::string>{"20000303", "20000302", "20000301"}));
    ui::Renderer::saveScreenshotIfRequested(*window, "invitations_grabbed_list");
}
