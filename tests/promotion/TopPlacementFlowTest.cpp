/*
 * Runs the top-placement screens from end to end: the entry that picks a screen by state code, the
 * create screen with its kinds, the state screen with its page, and the cancel, prolong and edit
 * paths. A test puts offers or a placement on the peer, opens a screen on the root navigation and
 * acts through taps or the handlers they reach. It then checks the request sent, what the peer
 * stored, the events of the opener and the depth of the navigation stack. Time moves only when a
 * test settles or advances it, so the two-second wait after a success can be checked halfway.
 */
#include "tests/promotion/TopPlacementFixture.h"

#include "foundation/Bundle.h"
#include "foundation/TimeZone.h"
#include "promotion/top/IMDataItemLabelView.h"
#include "promotion/top/IMStickyPostDataModel.h"
#include "promotion/top/IMStickyPostInterface.h"
#include "promotion/top/IMStickyPostStateDataModel.h"
#include "promotion/top/IMStickyPostStateWithNowAndFree.h"
#include "promotion/top/IMStickyPostStateWithPlan.h"
#include "promotion/top/IMStickyPostReqInfo.h"
#include "promotion/top/IMStickyPostRuleViewController.h"
#include "promotion/top/IMStickyPostWithCreateViewController.h"
#include "promotion/top/IMStickyPostWithFree.h"
#include "promotion/top/IMStickyPostWithNow.h"
#include "promotion/top/IMStickyPostWithPlan.h"
#include "promotion/top/IMStickyPostWithProlongViewController.h"
#include "promotion/top/IMStickyPostWtihEditPlanViewController.h"
#include "promotion/top/IMStickyPostWithStateViewController.h"
#include "ui/Label.h"
#include "render/Renderer.h"
#include "ui/Screen.h"
#include "widgets/IMUIUtility.h"
#include "widgets/sheet/IMActionSheet.h"

#include <nlohmann/json.hpp>

namespace {

// Three offers of 2, 6 and 12 hours with 3, 2 and 1 uses, all different so that a mix-up shows.
// Times are milliseconds since 1970: 86400000 is exactly one day, which is 08:00 on 2 January 1970
// in China.
const char* const kFlowThreeFree =
    R"({"freeTop":[{"hour":2,"num":3,"posttime":86400000},{"hour":6,"num":2,"posttime":1765951200000},)"
    R"({"hour":12,"num":1,"posttime":1765980000000}]})";

}  // namespace

class TopPlacementFlowTest : public TopPlacementTest {
protected:
    // The date lines are written in the device's time zone, so it is fixed to China to give the
    // same texts on any machine.
    void SetUp() override {
        TopPlacementTest::SetUp();
        fd::TimeZone::setDevice(fd::TimeZone::china());
    }
    // Five seconds pass while the window still exists, which lets delayed hints and pops run out
    // before the base tears it down. The zone is reset because it is a setting shared beyond this
    // test.
    void TearDown() override {
        IMUIUtility::hideLoading();
        ui::drive::advance(5);
        fd::TimeZone::setDevice(std::nullopt);
        TopPlacementTest::TearDown();
    }

    // The flow's entry over the root screen; the screen it pushed, if any.
    ui::ViewController* openThroughEntry(int64_t state) {
        // Gives null when the entry pushed nothing over the root. The navigation stack owns the
        // screen, so the pointer must not be used after a pop.
        auto root = showRoot();
        IMStickyPostInterface::initStickyPostWithViewControllerWithStickyPostReqInfoWithDelegate(root, topPlacementPost(state), opener);
        settle();
        return rootNav->viewControllers().size() > 1 ? rootNav->viewControllers().back().get() : nullptr;
    }
    // The placement has to be on the peer before the screen opens, because opening fetches it. The
    // default times span one day, from 14:00 on 17 December 2025 in China. A screen of another
    // type comes back as null.
    IMStickyPostWithStateViewController* openState(int64_t state, int64_t startMs = 1765951200000, int64_t endMs = 1766037600000) {
        top.setPlacement(kDemoUid, "30001", state, startMs, endMs);
        return dynamic_cast<IMStickyPostWithStateViewController*>(openThroughEntry(state));
    }
    // The page's cancel: the question, then yes.
    static std::string confirmCancel(StickyPostStatePage& page) {
        // Button 1 is yes and button 0 is no. The question is copied before the alert is
        // dismissed, and the caller has to settle for the cancel request to be answered.
        page.cancelStickyPostHander();
        auto* alert = IMUIUtility::currentAlert();
        if (!alert) return "<no alert>";
        // An alert without a title shows its message as the title.
        const std::string question = alert->title() + alert->message();
        alert->dismissWithClickedButtonIndex(1, false);
        return question;
    }

    // Pushes the screen without going through the entry, so the opener is set here. That happens
    // before the push, so the kind views can receive it when the offers arrive and they are built.
    std::shared_ptr<IMStickyPostWithCreateViewController> openCreate() {
        showRoot();
        auto screen = IMStickyPostWithCreateViewController::initWithStickyPostReqInfo(topPlacementPost(-1));
        screen->delegate = opener;
        rootNav->pushViewController(screen, true);
        settle();
        return screen;
    }
    // The type names of the create screen's kind views that show.
    static std::vector<std::string> shownKinds(const IMStickyPostWithCreateViewController& screen) {
        // Follows the order of the segment titles, not that of the dictionary. A title without a
        // view makes at() throw, which fails the test.
        std::vector<std::string> out;
        for (const auto& title : screen.segmentTitleArray)
            if (!screen.segmentTitleDic.at(title)->isHidden()) out.push_back(screen.segmentTitleDic.at(title)->typeName());
        return out;
    }
    // Empty when there is no control, which is the case when no kind is offered.
    static std::vector<std::string> segmentTitles(const IMStickyPostWithCreateViewController& screen) {
        std::vector<std::string> out;
        if (!screen.segmentControl) return out;
        for (int i = 0; i < screen.segmentControl->numberOfSegments(); ++i) out.push_back(screen.segmentControl->titleForSegmentAtIndex(i));
        return out;
    }
    // A segment picked as a tap would.
    static void pickSegment(IMStickyPostWithCreateViewController& screen, int index) {
        // The index is set before the event goes out, so whoever handles the event finds the new
        // choice in the control.
        screen.segmentControl->setSelectedSegmentIndex(index);
        screen.segmentControl->sendActionsForControlEvents(ui::ValueChanged);
    }
    // Settling and laying out first makes the picture show the finished state and not the middle
    // of a change.
    void shoot(const std::string& name) {
        ui::drive::settle();
        window->layoutIfNeeded();
        ui::Renderer::saveScreenshotIfRequested(*window, name);
    }
    // Joins both labels of the hint, so the text is found whichever of them carries it.
    static std::string hintText() {
        auto* hint = IMUIUtility::hintView();
        return hint ? hint->detailsLabelText() + hint->labelText() : "<none>";
    }
    // The loading view stays a second on the pushed screen; a second later the hint with the
    // text, the one event to the opener and the pop.
    void expectDoneAfterWait(const char* hintKey, const std::string& event) {
        // Call it once the peer has answered, with the screen directly above the root and no
        // events yet. At one second nothing may have changed, at two seconds everything has.
        // Checking both sides pins the length of the wait, so a pop that comes too early fails as
        // surely as one that never comes.
        settle(1.0);
        EXPECT_TRUE(IMUIUtility::loadingView());
        EXPECT_TRUE(opener->events.empty());
        EXPECT_EQ(rootNav->viewControllers().size(), 2u);
        settle(1.0);
        EXPECT_FALSE(IMUIUtility::loadingView());
        EXPECT_EQ(hintText(), topPlacementText(hintKey));
        EXPECT_EQ(opener->events, std::vector<std::string>{event});
        EXPECT_EQ(rootNav->viewControllers().size(), 1u);
    }

    std::shared_ptr<TopPlacementOpener> opener = std::make_shared<TopPlacementOpener>();
};

// Covers which kinds get a segment, their order, the one shown first, and the frames.
TEST_F(TopPlacementFlowTest, TheCreateScreenShowsOneSegmentPerKindOfferedInFixedOrder) {
    struct Case {
        const char* offers;
        std::vector<std::string> titles;
        const char* first;
    };
    const std::string now = topPlacementText("business_stickypost_immediately_title"), plan = topPlacementText("business_stickypost_plan_title"),
                      free = topPlacementText("business_stickypost_free_title");
    // A kind counts as offered when its list has entries: empty lists in the third case leave the
    // plan alone. In the last case the free list comes first in the data, yet the immediate
    // segment still leads.
    const Case cases[] = {
        {nullptr, {now, plan, free}, "IMStickyPostWithNow"},
        {R"({"freeTop":[{"hour":2,"num":1,"posttime":0}]})", {free}, "IMStickyPostWithFree"},
        {R"({"rtTop":[],"planTop":[{"key":1,"value":"早"}],"freeTop":[]})", {plan}, "IMStickyPostWithPlan"},
        {R"({"freeTop":[{"hour":2,"num":1,"posttime":0}],"rtTop":[{"period":24,"price":"9.9"}]})", {now, free}, "IMStickyPostWithNow"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.offers ? c.offers : "default");
        // The null case keeps the peer's own offers, so it has to stay first: offers set by a case
        // are not taken back for the next.
        if (c.offers) top.setOffers(c.offers);
        auto screen = openCreate();
        EXPECT_EQ(screen->title(), topPlacementText("business_stickypost_title"));
        EXPECT_FALSE(IMUIUtility::loadingView());
        EXPECT_EQ(segmentTitles(*screen), c.titles);
        EXPECT_EQ(screen->segmentTitleArray, c.titles);
        ASSERT_TRUE(screen->segmentControl);
        EXPECT_EQ(screen->segmentControl->selectedSegmentIndex(), 0);
        // 260 wide and centred: on a screen 320 wide, x is (320 - 260) / 2 = 30.
        EXPECT_EQ(screen->segmentControl->frame(), ui::Rect((ui::Screen::main().size().width - 260) / 2, 10, 260, 30));
        EXPECT_EQ(shownKinds(*screen), std::vector<std::string>{c.first});
        const auto size = ui::Screen::main().size();
        // The hidden kinds are checked too. All of them fill the same area, which starts 50 down,
        // below the segments, and so loses those 50 in height besides the 64.
        for (const auto& [title, kind] : screen->segmentTitleDic)
            EXPECT_EQ(kind->frame(), ui::Rect(0, 50, size.width, size.height - 64 - 50)) << title;
        EXPECT_FALSE(screen->emptyLabel);
        IMUIUtility::hideLoading();
    }
}

// A choice made in one segment must survive visits to the others, and switching must not ask the
// peer for the offers again.
TEST_F(TopPlacementFlowTest, SwitchingSegmentsKeepsEachViewsChoiceAndFetchesNothing) {
    auto screen = openCreate();
    ASSERT_TRUE(screen->immediatelyStickyPost && screen->planStickyPost && screen->freeStickyPost);
    EXPECT_EQ(screen->immediatelyStickyPost->optionType, 1);
    EXPECT_EQ(screen->planStickyPost->optionType, 1);
    // The free view needs the screen and the opener itself, because it commits, reports and leaves
    // on its own.
    EXPECT_EQ(screen->freeStickyPost->viewController(), screen);
    EXPECT_EQ(screen->freeStickyPost->delegate.lock(), opener);
    // A single request feeds all three views; the count is compared again after the switches.
    const size_t fetched = http.requestsTo(IMStickyPostProxy::kInfoPath).size();
    EXPECT_EQ(fetched, 1u);
    shoot("top-placement-create-immediate");

    // Calls the sheet's callback directly with a throwaway sheet, since the button index makes the
    // choice. Index 2 selects the offer of 168 hours, which is read back at the end.
    screen->immediatelyStickyPost->actionSheetClickedButtonAtIndex(
        *std::make_shared<IMActionSheet>(std::nullopt, std::weak_ptr<IMActionSheetDelegate>(), std::nullopt, std::nullopt), 2);
    pickSegment(*screen, 1);
    EXPECT_EQ(shownKinds(*screen), std::vector<std::string>{"IMStickyPostWithPlan"});
    settle();
    // Takes away a loading view that the plan segment may have brought up, so that it does not
    // cover the picture.
    IMUIUtility::hideLoading();
    shoot("top-placement-create-plan");
    pickSegment(*screen, 2);
    EXPECT_EQ(shownKinds(*screen), std::vector<std::string>{"IMStickyPostWithFree"});
    shoot("top-placement-create-free");
    pickSegment(*screen, 0);
    EXPECT_EQ(shownKinds(*screen), std::vector<std::string>{"IMStickyPostWithNow"});
    // The immediate view was hidden twice in between and still holds the offer of 168 hours, so it
    // was kept and not rebuilt.
    EXPECT_EQ(screen->immediatelyStickyPost->selectItem->period, 168);
    EXPECT_EQ(http.requestsTo(IMStickyPostProxy::kInfoPath).size(), fetched);
}

// Missing lists and empty lists must end the same way: no control, no kind views, and one line of
// text.
TEST_F(TopPlacementFlowTest, OffersWithNoKindShowALineInsteadOfSegments) {
    for (const char* offers : {R"({})", R"({"rtTop":[],"planTop":[],"freeTop":[]})"}) {
        SCOPED_TRACE(offers);
        top.setOffers(offers);
        auto screen = openCreate();
        EXPECT_FALSE(screen->segmentControl);
        EXPECT_TRUE(screen->segmentTitleDic.empty());
        ASSERT_TRUE(screen->emptyLabel);
        EXPECT_EQ(screen->emptyLabel->text(), topPlacementText("business_stickypost_create_empty"));
        EXPECT_FALSE(IMUIUtility::loadingView());
        if (std::string(offers) == "{}") shoot("top-placement-create-empty");
    }
}

// A retry that fails must ask again, and the one that succeeds must build the header and the views
// a single time.
TEST_F(TopPlacementFlowTest, AFailedFetchOffersARetryThatBuildsTheScreenOnce) {
    top.setFailure(IMStickyPostProxy::kInfoPath, true);
    auto screen = openCreate();
    EXPECT_FALSE(screen->segmentControl);
    EXPECT_FALSE(IMUIUtility::loadingView());
    ASSERT_TRUE(IMUIUtility::currentAlert());
    // The alert has no title of its own, so its message is found in the title.
    EXPECT_EQ(IMUIUtility::currentAlert()->title(), "网络不给力，请重试");
    // Retry while the peer still fails: the alert again, nothing built.
    IMUIUtility::currentAlert()->dismissWithClickedButtonIndex(1, false);
    EXPECT_TRUE(IMUIUtility::loadingView());
    settle();
    ASSERT_TRUE(IMUIUtility::currentAlert());
    // The failure is lifted while the second alert is still open, so the next retry is the first
    // fetch to succeed.
    top.setFailure(IMStickyPostProxy::kInfoPath, false);
    IMUIUtility::currentAlert()->dismissWithClickedButtonIndex(1, false);
    settle();
    IMUIUtility::hideLoading();
    // The first fetch, the failed retry and the successful one make three.
    EXPECT_EQ(http.requestsTo(IMStickyPostProxy::kInfoPath).size(), 3u);
    EXPECT_EQ(screen->segmentTitleArray.size(), 3u);
    size_t headers = 0, kinds = 0;
    // Counts what is really in the view tree. The header is the subview whose first child is the
    // segment control; a second build would leave two headers or six kind views, which the
    // screen's own fields would not reveal.
    for (const auto& sub : screen->view()->subviews()) {
        if (!sub->subviews().empty() && sub->subviews().front() == screen->segmentControl) ++headers;
        if (std::dynamic_pointer_cast<IMStickyPostBase>(sub)) ++kinds;
    }
    EXPECT_EQ(headers, 1u);
    EXPECT_EQ(kinds, 3u);
    // The header lies above the kind views.
    EXPECT_EQ(screen->view()->subviews().back(), screen->segmentControl->superview()->shared_from_this());
}

// Without offers the screen has nothing to show, so refusing the retry pops it and leaves the root
// alone.
TEST_F(TopPlacementFlowTest, CancellingTheRetryLeavesTheScreen) {
    top.setFailure(IMStickyPostProxy::kInfoPath, true);
    openCreate();
    ASSERT_TRUE(IMUIUtility::currentAlert());
    IMUIUtility::currentAlert()->dismissWithClickedButtonIndex(0, false);
    settle();
    EXPECT_EQ(rootNav->viewControllers().size(), 1u);
}

// Follows a free placement from the first offer shown, through another choice, to the commit and
// the return to the opener.
TEST_F(TopPlacementFlowTest, TheFreeViewShowsTheChosenOfferAndCommitsItsHours) {
    top.setOffers(kFlowThreeFree);
    auto screen = openCreate();
    auto free = screen->freeStickyPost;
    ASSERT_TRUE(free);
    EXPECT_EQ(free->congratulateLabel->text(), topPlacementText("business_stickypost_create_free_congratulate"));
    // The first offer is chosen without any tap, and the labels below are all filled from it.
    EXPECT_EQ(free->selectItem->hour, 2);
    EXPECT_EQ(free->freeTimesLabel->text(), "您有3次免费置顶");
    EXPECT_EQ(free->timeDescLabel->text(), "领取时间：1970年01月02日 08时00分");
    EXPECT_EQ(free->freeDescView->dataItemDescLabel->text(), "2小时 3次");
    EXPECT_EQ(free->freeSubmitView->tipText(), topPlacementText("business_stickypost_create_free_tipdesc"));
    EXPECT_EQ(free->freeSubmitView->submitTitle(), topPlacementText("business_stickypost_create_free_submit"));
    // Frames: each line 20 below the one before.
    EXPECT_EQ(free->freeTimesLabel->frame().origin.y, 50);
    // With gaps of 20, the tops give the heights: 90 - 50 - 20 = 20 for the first label, and 190 -
    // 130 - 20 = 40 for the row with the offer.
    EXPECT_EQ(free->timeDescLabel->frame().origin.y, 90);
    EXPECT_EQ(free->freeDescView->frame().origin.y, 130);
    EXPECT_EQ(free->freeSubmitView->frame().origin.y, 190);

    ui::drive::tap(*free->freeDescView);
    auto* sheet = ui::drive::find<IMActionSheet>(*window);
    ASSERT_TRUE(sheet);
    std::vector<std::string> titles;
    // The offers come first in their own order and Cancel last, so a button's index is also the
    // index of its offer.
    for (int i = 0; i < sheet->numberOfButtons(); ++i) titles.push_back(sheet->buttonTitleAtIndex(i).value_or("?"));
    EXPECT_EQ(titles, (std::vector<std::string>{"2小时 3次", "6小时 2次", "12小时 1次",
                                                topPlacementText("Cancel")}));
    // Index 1 is the offer of 6 hours. Index 3 equals the number of offers, so it is Cancel and
    // must not be used to look one up.
    free->actionSheetClickedButtonAtIndex(*sheet, 1);
    free->actionSheetClickedButtonAtIndex(*sheet, 3);  // Cancel keeps the offer
    sheet->dismissWithClickedButtonIndexAnimated(3, false);
    EXPECT_EQ(free->selectItem->hour, 6);
    EXPECT_EQ(free->freeTimesLabel->text(), "您有2次免费置顶");
    // 2025-12-17 14:00 in China: "hh" writes the afternoon hour as 02.
    EXPECT_EQ(free->timeDescLabel->text(), "领取时间：2025年12月17日 02时00分");
    EXPECT_EQ(free->freeDescView->dataItemDescLabel->text(), "6小时 2次");

    free->freeSubmitView->sbumitHander();
    settle();
    // topType 2 is the free kind, and stateId -1 says that the post had no placement before. The
    // hours are those of the chosen offer, and no price, coupon or time fields go along.
    EXPECT_EQ(topSent(IMStickyPostProxy::kCommitPath),
              (std::vector<std::pair<std::string, std::string>>{{"infoId", "30001"}, {"opType", "1"}, {"setHour", "6"},
                                                               {"stateId", "-1"}, {"topType", "2"},
                                                               {"userId", std::to_string(kDemoUid)}}));
    // The loading view stays through the wait; then the hint, the opener and the pop.
    expectDoneAfterWait("business_stickypost_create_success", "new 30001 2");
    // Besides telling the opener, the commit must have left a free placement on the peer.
    EXPECT_EQ(nlohmann::json::parse(top.placement(kDemoUid, "30001"))["toptype"], 2);
}

// With one offer there is nothing to choose, and a refusal must leave the screen, the offer and
// the peer as they were.
TEST_F(TopPlacementFlowTest, OneFreeOfferOpensNoChoiceAndARefusedCommitKeepsIt) {
    // The offer says 0 uses, but the view still sends the commit; the refusal comes from the peer.
    top.setOffers(R"({"freeTop":[{"hour":12,"num":0,"posttime":1765951200000}]})");
    auto screen = openCreate();
    auto free = screen->freeStickyPost;
    ASSERT_TRUE(free);
    ui::drive::tap(*free->freeDescView);
    EXPECT_FALSE(ui::drive::find<IMActionSheet>(*window));

    // No free placement left on the peer: refused with its text.
    free->submitClickHander();
    settle();
    EXPECT_FALSE(IMUIUtility::loadingView());
    EXPECT_EQ(hintText(), "没有免费置顶机会");
    // Three seconds are longer than the two-second wait after a success, so a pop or an event
    // started by mistake would have happened by now.
    settle(3.0);
    EXPECT_TRUE(opener->events.empty());
    EXPECT_EQ(free->selectItem->hour, 12);
    EXPECT_EQ(rootNav->viewControllers().size(), 2u);
    EXPECT_EQ(top.placement(kDemoUid, "30001"), "");

    // The rules link of its submit bar opens the rules page over the create screen.
    free->freeSubmitView->ruleTouchHandler();
    settle();
    // Root, create screen and rules page: the rules are pushed on top, so going back returns to
    // the offer.
    ASSERT_EQ(rootNav->viewControllers().size(), 3u);
    EXPECT_TRUE(dynamic_cast<IMStickyPostRuleViewController*>(rootNav->viewControllers().back().get()));
}

// Free offers keep their values as they arrive: shown as "%@" prints them, committed so.
TEST_F(TopPlacementFlowTest, FreeOffersShowAndCommitTheirValuesAsTheyArrive) {
    // The offers mix types on purpose: a fraction with a number sent as text, an entry without
    // hours or count, and one whose hours are null.
    top.setOffers(R"({"freeTop":[{"hour":1.5,"num":"2","posttime":0},{"posttime":0},{"hour":null,"num":4,"posttime":0}]})");
    auto screen = openCreate();
    auto free = screen->freeStickyPost;
    ASSERT_TRUE(free);
    EXPECT_EQ(free->freeTimesLabel->text(), "您有2次免费置顶");
    EXPECT_EQ(free->freeDescView->dataItemDescLabel->text(), "1.5小时 2次");
    free->submitClickHander();
    settle();
    auto sent = topSent(IMStickyPostProxy::kCommitPath);
    // The fraction goes out as "1.5"; reading the hours as an integer would cut it to 1.
    EXPECT_NE(std::find(sent.begin(), sent.end(), std::pair<std::string, std::string>{"setHour", "1.5"}), sent.end());
    settle(3.0);

    ui::drive::tap(*free->freeDescView);
    auto* sheet = ui::drive::find<IMActionSheet>(*window);
    ASSERT_TRUE(sheet);
    std::vector<std::string> titles;
    for (int i = 0; i < sheet->numberOfButtons(); ++i) titles.push_back(sheet->buttonTitleAtIndex(i).value_or("?"));
    // A missing value prints as "(null)" and a JSON null as "<null>", which is how Foundation
    // prints nil and NSNull. The two must stay distinct on their way to the label.
    EXPECT_EQ(titles, (std::vector<std::string>{"1.5小时 2次", "(null)小时 (null)次", "<null>小时 4次", topPlacementText("Cancel")}));
    free->actionSheetClickedButtonAtIndex(*sheet, 1);
    sheet->dismissWithClickedButtonIndexAnimated(3, false);
    EXPECT_EQ(free->freeTimesLabel->text(), "您有(null)次免费置顶");
    // topSent looks at the last request, so without this count the check below could pass on the
    // commit sent before or on none at all.
    const size_t before = http.requestsTo(IMStickyPostProxy::kCommitPath).size();
    free->submitClickHander();
    settle();
    ASSERT_EQ(http.requestsTo(IMStickyPostProxy::kCommitPath).size(), before + 1);
    for (const auto& [key, value] : topSent(IMStickyPostProxy::kCommitPath)) EXPECT_NE(key, "setHour") << "no hours, no setHour";
    settle(3.0);
}

// Walks through the state codes and checks both the screen chosen and what the entry hands over to
// it.
TEST_F(TopPlacementFlowTest, TheEntryOpensTheScreenTheStateCodeAsksFor) {
    struct Case {
        int64_t state;
        const char* screen;
    };
    // Code -1 opens the create screen, and 0, 2 and 4 open the state screen. Codes 1, 3 and 7 open
    // nothing.
    const Case cases[] = {{-1, "IMStickyPostWithCreateViewController"}, {0, "IMStickyPostWithStateViewController"},
                          {2, "IMStickyPostWithStateViewController"},   {4, "IMStickyPostWithStateViewController"},
                          {1, nullptr},                                 {3, nullptr},
                          {7, nullptr}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.state);
        // A post with code -1 has no placement, so nothing is put on the peer for it.
        if (c.state >= 0) top.setPlacement(kDemoUid, "30001", c.state, 1765951200000, 1766037600000);
        auto* pushed = openThroughEntry(c.state);
        IMUIUtility::hideLoading();
        if (!c.screen) {
            EXPECT_FALSE(pushed);
            // The bottom bar flag of the root may change only when a screen is really pushed.
            EXPECT_FALSE(rootNav->viewControllers().front()->hidesBottomBarWhenPushed);
            continue;
        }
        ASSERT_TRUE(pushed);
        EXPECT_EQ(pushed->typeName(), c.screen);
        auto* screen = dynamic_cast<IMStickyPostBaseViewController*>(pushed);
        ASSERT_TRUE(screen);
        EXPECT_EQ(screen->delegate.lock(), opener);
        EXPECT_EQ(screen->stickyPostReqInfo->stickyPostState, c.state);
        EXPECT_TRUE(rootNav->viewControllers().front()->hidesBottomBarWhenPushed);
        EXPECT_EQ(pushed->title(), topPlacementText("business_stickypost_title"));
    }
    // Four of the seven codes open a screen and each of those screens fetches once; the other
    // three must not ask the peer at all.
    EXPECT_EQ(http.requestsTo(IMStickyPostProxy::kInfoPath).size(), 4u);
}

// Codes 0 and 2 share one page and 4 has its own; the row for prolonging shows for 0 alone.
TEST_F(TopPlacementFlowTest, TheStateScreenShowsThePageOfItsStateCode) {
    struct Case {
        int64_t state;
        const char* page;
        bool continueRow;
        const char* picture;
    };
    const Case cases[] = {{0, "IMStickyPostStateWithNowAndFree", true, "top-placement-state-screen-immediate"},
                          {2, "IMStickyPostStateWithNowAndFree", false, "top-placement-state-screen-free"},
                          {4, "IMStickyPostStateWithPlan", false, "top-placement-state-screen-plan"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.state);
        auto* screen = openState(c.state);
        ASSERT_TRUE(screen);
        EXPECT_FALSE(IMUIUtility::loadingView());
        // The state fetch uses the same path as the offers; the post's id and its state code are
        // what it sends.
        EXPECT_EQ(topSent(IMStickyPostProxy::kInfoPath),
                  (std::vector<std::pair<std::string, std::string>>{{"infoid", "30001"}, {"stateId", std::to_string(c.state)}}));
        // One of the two page fields is set, depending on the code. The casts give both branches
        // the common base type, which the conditional operator needs.
        StickyPostStatePage* page = screen->stateNowView ? static_cast<StickyPostStatePage*>(screen->stateNowView.get())
                                                         : static_cast<StickyPostStatePage*>(screen->statePlanView.get());
        ASSERT_TRUE(page);
        EXPECT_TRUE(!screen->stateNowView || !screen->statePlanView);
        EXPECT_EQ(page->typeName(), c.page);
        const auto size = ui::Screen::main().size();
        EXPECT_EQ(page->frame(), ui::Rect(0, 0, size.width, size.height - 64));
        EXPECT_EQ(page->superview(), screen->view().get());
        EXPECT_EQ(page->viewController().get(), screen);
        EXPECT_EQ(page->delegate.lock(), opener);
        // The page works through the proxy of its screen and has none of its own.
        EXPECT_EQ(page->stickyPostProxy(), screen->stickyPostProxy);
        ASSERT_TRUE(page->stickyPostStateDM);
        EXPECT_EQ(page->stickyPostStateDM->toptype, c.state);
        if (screen->stateNowView) EXPECT_EQ(!screen->stateNowView->continueStickyPost->isHidden(), c.continueRow);
        shoot(c.picture);
    }
}

// The entry opens nothing for code 3, so the screen is pushed directly to see how it copes with
// such a code.
TEST_F(TopPlacementFlowTest, AStateScreenOpenedWithAnotherCodeBuildsNoPageAndDropsTheRecord) {
    showRoot();
    auto screen = IMStickyPostWithStateViewController::initWithStickyPostReqInfo(topPlacementPost(3));
    rootNav->pushViewController(screen, false);
    settle();
    IMUIUtility::hideLoading();
    EXPECT_FALSE(screen->stateNowView);
    EXPECT_FALSE(screen->statePlanView);
    EXPECT_TRUE(screen->view()->subviews().empty());
    // Hands over a record as a late answer would; with no page to take it, it must be dropped
    // without building one.
    screen->reqStickyPostStateInfoSuccess(std::make_shared<IMStickyPostStateDataModel>());
    EXPECT_TRUE(screen->view()->subviews().empty());
}

// The page is chosen by the post's state code and not by the answer, so it already exists when the
// fetch fails. It has no record until the retry succeeds.
TEST_F(TopPlacementFlowTest, AFailedStateFetchIsRetriedAndTheRecordReachesThePage) {
    top.setFailure(IMStickyPostProxy::kInfoPath, true);
    auto* screen = openState(4);
    ASSERT_TRUE(screen);
    ASSERT_TRUE(screen->statePlanView);
    EXPECT_FALSE(screen->statePlanView->stickyPostStateDM);
    EXPECT_FALSE(IMUIUtility::loadingView());
    ASSERT_TRUE(IMUIUtility::currentAlert());
    top.setFailure(IMStickyPostProxy::kInfoPath, false);
    IMUIUtility::currentAlert()->dismissWithClickedButtonIndex(1, false);
    EXPECT_TRUE(IMUIUtility::loadingView());
    settle();
    EXPECT_FALSE(IMUIUtility::loadingView());
    ASSERT_TRUE(screen->statePlanView->stickyPostStateDM);
    EXPECT_EQ(screen->statePlanView->stickyPostStateDM->toptype, 4);
}

// Cancels a plan and a free placement, from the question to the return to the opener.
TEST_F(TopPlacementFlowTest, ACancelAsksPostsAndTwoSecondsLaterTellsTheOpenerAndLeaves) {
    struct Case {
        int64_t state;
        const char* question;
    };
    // The plan page asks with the record's cancelMsg, the other with its msg (as the peer words them).
    const Case cases[] = {{4, "确定取消计划置顶吗？未执行的天数将退回余额。"}, {2, "确定取消置顶吗？"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.state);
        // The opener is shared by both rounds, and the wait check needs it to be empty.
        opener->events.clear();
        auto* screen = openState(c.state);
        ASSERT_TRUE(screen);
        StickyPostStatePage* page = screen->statePlanView ? static_cast<StickyPostStatePage*>(screen->statePlanView.get())
                                                          : static_cast<StickyPostStatePage*>(screen->stateNowView.get());
        ASSERT_TRUE(page);
        EXPECT_EQ(confirmCancel(*page), c.question);
        EXPECT_TRUE(IMUIUtility::loadingView());
        settle();
        // The cancel names the kind by the state code and sends no stateId.
        EXPECT_EQ(topSent(IMStickyPostProxy::kCancelPath),
                  (std::vector<std::pair<std::string, std::string>>{{"infoId", "30001"}, {"topType", std::to_string(c.state)}}));
        // The peer has dropped the placement before the wait begins; the wait delays just the
        // hint, the event and the pop.
        EXPECT_EQ(top.placement(kDemoUid, "30001"), "");
        // The opener gets -1, the code of a post without a placement, from which a new one can be
        // created.
        expectDoneAfterWait("business_stickypost_state_cancelsuccess", "cancel 30001 -1");
    }
}

TEST_F(TopPlacementFlowTest, ARefusedCancelShowsTheTextAndKeepsThePage) {
    auto* screen = openState(0);
    ASSERT_TRUE(screen && screen->stateNowView);
    // The prepared reply answers the next cancel in place of the service, so the placement stays
    // on the peer, and the later cancel is handled by the service itself.
    http.enqueue("POST", IMStickyPostProxy::kCancelPath, peer::HttpReply::json(R"({"respCode":3,"errMsg":"置顶执行中，不能取消"})"));
    confirmCancel(*screen->stateNowView);
    settle();
    EXPECT_FALSE(IMUIUtility::loadingView());
    EXPECT_EQ(hintText(), "置顶执行中，不能取消");
    // Longer than the wait after a success, so an event or a pop that followed the refusal would
    // show.
    settle(3.0);
    EXPECT_TRUE(opener->events.empty());
    EXPECT_EQ(rootNav->viewControllers().size(), 2u);
    EXPECT_NE(top.placement(kDemoUid, "30001"), "");
    // The user may cancel again; "no" sends nothing.
    screen->stateNowView->cancelStickyPostHander();
    ASSERT_TRUE(IMUIUtility::currentAlert());
    IMUIUtility::currentAlert()->dismissWithClickedButtonIndex(0, false);
    settle();
    // The one request is the refused cancel; answering no added none.
    EXPECT_EQ(http.requestsTo(IMStickyPostProxy::kCancelPath).size(), 1u);
    confirmCancel(*screen->stateNowView);
    // Covers the peer's answer and the two-second wait in one go.
    settle(2.5);
    EXPECT_EQ(opener->events, std::vector<std::string>{"cancel 30001 -1"});
    EXPECT_EQ(top.placement(kDemoUid, "30001"), "");
}

// A prolonged or edited placement must reach the first opener and close both screens, not just the
// one on top.
TEST_F(TopPlacementFlowTest, AChangeFromAStatePageLandsOnTheOpenerUnderTheStateScreen) {
    struct Case {
        int64_t state;
        const char* told;
    };
    for (const Case& c : {Case{0, "prolong 30001 0"}, Case{4, "edit 30001 4"}}) {
        SCOPED_TRACE(c.state);
        opener->events.clear();
        // Set anew for each round so that the price of the change is covered whatever the round
        // before has spent.
        balances->setBalance(kDemoUid, 500);
        // Times are taken from the manual clock: the placement starts one day from now and ends
        // two days later, so it has not begun when it is changed.
        auto* screen = openState(c.state, fd::clock().now() * 1000 + 86400000, fd::clock().now() * 1000 + 3 * 86400000);
        ASSERT_TRUE(screen);
        IMDataItemLabelView* row = screen->stateNowView ? screen->stateNowView->continueStickyPost.get()
                                                        : screen->statePlanView->editPlanStickyPost.get();
        ASSERT_TRUE(ui::drive::tap(*row));
        settle();
        // Root, state screen and the screen for the change.
        ASSERT_EQ(rootNav->viewControllers().size(), 3u);
        ui::View* submit = nullptr;
        // The two screens for a change have no shared type used here, so the cast that succeeds
        // tells which one is on top and where its submit button is.
        if (auto* prolong = dynamic_cast<IMStickyPostWithProlongViewController*>(rootNav->viewControllers().back().get()))
            submit = prolong->stickyPostView->submitView->submitButton.get();
        else if (auto* edit = dynamic_cast<IMStickyPostWtihEditPlanViewController*>(rootNav->viewControllers().back().get()))
            submit = edit->stickyPostView->submitView->submitButton.get();
        ASSERT_TRUE(submit);
        ASSERT_TRUE(ui::drive::tap(*submit));
        settle(2.5);
        EXPECT_EQ(opener->events, std::vector<std::string>{c.told});
        // Back at the root from a depth of three: the state screen is closed too, as its record no
        // longer matches the changed placement.
        EXPECT_EQ(rootNav->viewControllers().size(), 1u);
    }
}
