/*
 * Runs the workbench screen in a 320 x 568 window against local HTTP and messaging peers, then
 * reads back its labels, frames, tabs and pushed screens. Data reaches the screen on two paths:
 * the pull-down strip is filled from HTTP replies and pushed messaging counts, while the header
 * rows follow values set on the IMMemMgr singleton. The desk asks for its counts as it loads, so a
 * test prepares replies first, then calls install(), then waits for the counts if it needs them.
 * Changes are let through with settle() or advance() before results that depend on them are read.
 */
#include "tests/messages/MessagesFixture.h"

#include "connection/models/PushModels.h"
#include "foundation/Bundle.h"
#include "foundation/Calendar.h"
#include "foundation/NotificationCenter.h"
#include "foundation/TimeZone.h"
#include "messages/remind/IMRemindMsgViewController.h"
#include "messages/rows/MessageRichText.h"
#include "net/HttpTransport.h"
#include "peers/http/publishing/PostingReplies.h"
#include "posting/screens/IMMineMsgViewCtroller.h"
#include "render/Renderer.h"
#include "storage/tables/chat/IMDataBaseContactObject.h"
#include "storage/tables/notices/IMDataRemindMsgModelObject.h"
#include "ui/Application.h"
#include "ui/Button.h"
#include "ui/Label.h"
#include "ui/NavigationController.h"
#include "ui/ProgressHUD.h"
#include "ui/Screen.h"
#include "ui/TabBarController.h"
#include "widgets/buttons/IMButtons.h"
#include "workbench/calculators/expense/IMExpenseComputeViewCtr.h"
#include "workbench/calculators/mortgage/IMMortgageComputeViewController.h"
#include "workbench/desk/IMDeskAnimationTool.h"
#include "workbench/desk/IMDeskHeaderView.h"
#include "workbench/desk/IMDeskHiddenView.h"
#include "workbench/desk/IMDeskNormalCell.h"
#include "workbench/desk/IMDeskViewController.h"
#include "workbench/deskpictures/IMSendImageViewCtr.h"

namespace {

// 15 December 2026, 10:30 in UTC+8.
constexpr double kDeskMorning = 1797301800;

// Keeps the texts in the order they arrive, so a test can compare the whole sequence at once,
// including taps that change nothing on screen.
struct DeskSwitchRecorder : DeskViewHeaderItemClickDelegate {
    std::vector<std::string> texts;
    void headerItemClickHandler(const std::string& text) override { texts.push_back(text); }
};

// Builds a success body with one number under respData: key "count" and 10 give
// {"respCode":0,"respData":{"count":10}}. The key differs by endpoint, count for the visits and
// infoCount for the new messages. It goes into the JSON unescaped, so it has to be a plain word.
peer::HttpReply deskCountReply(const char* key, int64_t count) {
    return peer::HttpReply::json("{\"respCode\":0,\"respData\":{\"" + std::string(key) + "\":" + std::to_string(count) + "}}");
}

}  // namespace

class DeskTest : public MessagesTest {
protected:
    // The screen size comes first because the frames expected below are worked out for it. Zone
    // and clock are both fixed, since the start of yesterday depends on the two together. A test
    // can still replace a reply with http_.on() after this, as long as it does so before
    // install().
    void SetUp() override {
        ui::Screen::main().setSize({320, 568});
        MessagesTest::SetUp();
        fd::TimeZone::setDevice(fd::TimeZone::fixedOffset(8 * 3600, "UTC+8"));
        clock_->set(kDeskMorning);
        IMMemMgr::sharedInstance().username = std::string("老王");
        peer::installPostingReplies(http_);
        startHttp();
    }
    // Drops the fixture's own references to the screens from the outside in, then moves time on by
    // a second so that pending UI work can finish while the base fixture is still up. The device
    // zone is shared state, so the override is cleared here and does not reach the next test.
    void TearDown() override {
        tabs_.reset();
        navigation_.reset();
        desk_.reset();
        ui::drive::advance(1);
        fd::TimeZone::setDevice(std::nullopt);
        MessagesTest::TearDown();
    }

    // The workbench as the messaging side's tab bar holds it: first of four tabs.
    void install(unsigned long level = 0) {
        // The level is set before the desk goes into the window, because the header's height and
        // rows depend on it. An ASSERT here leaves only this helper, not the test that called it,
        // and it requires the helper to return void.
        desk_ = IMDeskViewController::init();
        desk_->level = level;
        navigation_ = std::make_shared<ui::NavigationController>(desk_);
        tabs_ = std::make_shared<ui::TabBarController>();
        tabs_->setViewControllers({navigation_, std::make_shared<ui::NavigationController>(std::make_shared<ui::ViewController>()),
                                   std::make_shared<ui::NavigationController>(std::make_shared<ui::ViewController>()),
                                   std::make_shared<ui::NavigationController>(std::make_shared<ui::ViewController>())});
        // The items are filled in after the tab bar has taken its controllers, hence the
        // refreshItems() call below.
        navigation_->tabBarItem() = IMDeskViewController::deskTabBarItem();
        const char* titles[] = {"消息", "客户", "设置"};
        // Tab 0 keeps the desk's own item, so titles is shifted by one: tab 1 gets titles[0], the
        // messages tab that the header rows switch to.
        for (size_t i = 1; i < 4; ++i) tabs_->viewControllers()[i]->tabBarItem().title = titles[i - 1];
        tabs_->refreshItems();
        window->setRootViewController(tabs_);
        ui::drive::settle();
        ASSERT_TRUE(desk_->isViewLoaded());
    }

    // Both counts asked and their replies handled.
    void waitForCounts() {
        // The test is for exactly one request to each path, so a desk that asked twice would fail
        // here too. runningCount() has to be 0 as well, because a request counts as seen before
        // its reply is back; settle() then lets the handlers update the labels.
        ASSERT_TRUE(waitFor([&] {
            return http_.requestsTo("/misc/allpostvisitcount").size() == 1 &&
                   http_.requestsTo("/comm/getInfoCount").size() == 1 && HttpTransport::shared().runningCount() == 0;
        }));
        ui::drive::settle();
    }

    // These accessors dereference without a check, so they are for use after install(), while the
    // desk's views exist.
    IMDeskHiddenView& strip() { return *desk_->hiddenView.lock(); }
    IMDeskHeaderView& header() { return *desk_->headerView; }
    ui::TableView& list() { return *desk_->mainTab.lock(); }
    // Tags 200 to 203 are the strip's number labels from left to right: visits, new messages,
    // visitors, recommended. The cast is unchecked, so another tag must not be passed.
    std::string number(int tag) { return static_cast<ui::Label*>(strip().viewWithTag(tag))->text(); }
    std::vector<std::string> numbers() { return {number(200), number(201), number(202), number(203)}; }
    // A negative y pulls the list down past its top, which brings the strip into view.
    void pull(double y) {
        list().setContentOffset({0, y});
        ui::drive::settle();
    }

    std::shared_ptr<IMDeskViewController> desk_;
    std::shared_ptr<ui::NavigationController> navigation_;
    std::shared_ptr<ui::TabBarController> tabs_;
};

TEST_F(DeskTest, CountsOnLoadAskForYesterdayFromOneInTheMorningAndFillTheStrip) {
    startMessaging();
    messaging_.setRecommendCounts(5, 120);
    install();
    waitForCounts();
    // The last two numbers come over messaging, not HTTP, so waitForCounts() does not cover them;
    // they get their own wait before the strip is read.
    barrier();
    ui::drive::settle();
    EXPECT_EQ(desk_->title(), "老王");

    // 10:30 on 15 December: 01:00 on 14 December, local time, in milliseconds.
    const auto visits = http_.requestsTo("/misc/allpostvisitcount");
    ASSERT_EQ(visits.size(), 1u);
    // The calendar works in the device zone fixed in SetUp. The check further down uses a plain
    // number instead, so the two do not share a calculation: 1797181200 is 33.5 hours before the
    // clock's 1797301800.
    const double expected = *fd::Calendar().date({2026, 12, 14, 1, 0, 0});
    // The cast to whole seconds comes before the multiplication, so to_string prints an integer
    // without decimals.
    EXPECT_EQ(visits[0].queryValue("starttime"), std::to_string(static_cast<int64_t>(expected) * 1000));
    EXPECT_EQ(IMDeskViewController::obtainYesterdayStartTimeSeconds(), 1797181200000);

    // 37 visits, 3 new messages (the local peer's), and the pushed 5 visitors, 120 recommended.
    EXPECT_EQ(numbers(), (std::vector<std::string>{"37", "3", "5", "99+"}));
    EXPECT_EQ(strip().recommandCount(), 120);
}

// Two kinds of failure, one per endpoint: a well-formed reply with a nonzero respCode, and an HTTP
// 500 with an empty object. Neither may change the zeros the strip starts with.
TEST_F(DeskTest, FailedOrEmptyCountRepliesLeaveTheStripAlone) {
    http_.on("GET", "/misc/allpostvisitcount", peer::HttpReply::json("{\"respCode\":1,\"errMsg\":\"busy\"}"));
    http_.on("GET", "/comm/getInfoCount", peer::HttpReply::json("{}", 500));
    install();
    waitForCounts();
    EXPECT_EQ(numbers(), (std::vector<std::string>{"0", "0", "0", "0"}));
}

TEST_F(DeskTest, StripAndHeaderLayOutTheirColumnsAndRows) {
    install();
    // The strip is 60 high and starts at -60, so it ends exactly where the list content begins and
    // stays out of view until the list is pulled.
    EXPECT_EQ(strip().frame(), (ui::Rect{0, -60, 320, 60}));
    EXPECT_EQ(strip().tag(), 1968);
    for (int i = 0; i < 4; ++i) {
        // Four 60-point columns with 16 points around them: x is 16, 92, 168 and 244, and 244 + 60
        // + 16 makes up the 320 width.
        EXPECT_EQ(strip().viewWithTag(100 + i)->frame(), (ui::Rect{16 + i * 76.0, -5, 60, 40})) << i;
        EXPECT_EQ(strip().viewWithTag(200 + i)->frame(), (ui::Rect{16 + i * 76.0, 25, 60, 30})) << i;
    }
    // Only the text is capped. The stored count stays whole, as the 120 behind "99+" in the first
    // test shows.
    for (auto [count, shown] : {std::pair<int64_t, const char*>{99, "99"}, {100, "99+"}, {0, "0"}}) {
        strip().setRecommandCount(count);
        ui::drive::settle();
        EXPECT_EQ(number(203), shown) << count;
    }
    EXPECT_EQ(header().frame(), (ui::Rect{0, 0, 320, 184}));
    for (size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(header().rowButton(i)->frame(), (ui::Rect{45, 15 + i * 56.0, 255, 41})) << i;
        EXPECT_EQ(header().rowButton(i)->tag(), 300 + static_cast<int>(i));
        // The badge is centred in its row, 12 + 17 + 12 = 41, and ends at x 293, 7 points inside
        // the button's right edge at 300.
        EXPECT_EQ(header().badge(i)->frame(), (ui::Rect{276, 27 + i * 56.0, 17, 17})) << i;
        EXPECT_TRUE(header().badge(i)->isHidden());
    }
    EXPECT_EQ(header().label(2)->text(), fd::Bundle::main().localizedString("show_new_msg"));
    EXPECT_EQ(list().frame(), (ui::Rect{0, 0, 320, 456}));
    ASSERT_EQ(list().numberOfRowsInSection(0), 2);
    auto* posts = dynamic_cast<IMDeskNormalCell*>(list().cellForRowAtIndexPath({0, 0}));
    ASSERT_NE(posts, nullptr);
    EXPECT_EQ(posts->titleLabel->text(), fd::Bundle::main().localizedString("message_management"));
    EXPECT_EQ(list().rectForRowAtIndexPath({0, 1}).height(), 65);

    // The compact levels: 128 points, gap 1.
    IMDeskHeaderView compact({"a", "b", "c"}, 3, {0, 0, 320, IMDeskHeaderView::heightForLevel(3)});
    // The second row starts below one gap, one 41-point row and another gap: 1 + 41 + 1 = 43.
    EXPECT_EQ(compact.rowButton(1)->frame().y(), 43);
}

TEST_F(DeskTest, HeaderBadgesCapAtThirtyAndNamesNeedToBeUsable) {
    install();
    auto& memory = IMMemMgr::sharedInstance();
    struct Case {
        int64_t count;
        bool shown;
        const char* badge;
    } cases[] = {{31, true, "30"}, {30, true, "30"}, {1, true, "1"}, {0, false, ""}};
    // Zero comes last, so the badge and ring have to go away again after being shown, not just
    // start out hidden.
    for (const auto& c : cases) {
        memory.noReadedCount.set(c.count);
        ui::drive::settle();
        EXPECT_EQ(!header().badge(2)->isHidden(), c.shown) << c.count;
        EXPECT_EQ(header().ring(2)->active, c.shown) << c.count;
        if (c.shown) EXPECT_EQ(header().badge(2)->currentTitle(), c.badge);
    }

    // An unusable name leaves the label as it was instead of blanking it, so the text taken here
    // must survive all four tries.
    const std::string before = header().label(2)->richText();
    for (const char* unusable : {"(null)", "null", "NULL", ""}) {
        auto contact = std::make_shared<IMDataBaseContactObject>();
        contact->account = std::string(unusable);
        memory.lastContactObj.set(contact);
        ui::drive::settle();
        EXPECT_EQ(header().label(2)->richText(), before) << unusable;
    }
    auto contact = std::make_shared<IMDataBaseContactObject>();
    contact->account = std::string("张<三>");
    memory.lastContactObj.set(contact);
    ui::drive::settle();
    // The name is escaped before it goes into the markup. Without that, <三> would be read as a
    // tag; the plain text below shows the brackets intact.
    EXPECT_EQ(header().label(2)->richText(), "来自 <font color='#362F27'>张&lt;三&gt;</font> 的新消息");
    EXPECT_EQ(header().label(2)->text(), "来自 张<三> 的新消息");

    auto remind = std::make_shared<IMDataRemindMsgModelObject>();
    remind->setShowName(std::string("访客李四先生"));
    memory.lastRemindMsgObj.set(remind);
    memory.noReadRemindMsgCount.set(2);
    ui::drive::settle();
    EXPECT_EQ(header().label(0)->text(), "新访客：访客李四先生");
    EXPECT_EQ(header().badge(0)->currentTitle(), "2");
    // The recommended row is never fed.
    EXPECT_TRUE(header().badge(1)->isHidden());
    EXPECT_EQ(header().label(1)->text(), fd::Bundle::main().localizedString("show_new_client_msg"));
}

TEST_F(DeskTest, SavingFlagHoldsChangesUntilTheDeskUpdateNotice) {
    install();
    auto& memory = IMMemMgr::sharedInstance();
    memory.bSavingContactsInSubThread = true;
    memory.noReadedCount.set(5);
    ui::drive::settle();
    EXPECT_TRUE(header().badge(2)->isHidden());
    memory.bSavingContactsInSubThread = false;
    // The 5 was stored while the flag was up and is not set again, so the notice is what makes the
    // header read the current value.
    fd::NotificationCenter::defaultCenter().post(IMDeskViewController::kUpdateNotification);
    ui::drive::settle();
    EXPECT_FALSE(header().badge(2)->isHidden());
    EXPECT_EQ(header().badge(2)->currentTitle(), "5");
}

// The run starts when the offset reaches -15 and adds one per tick up to the real count. With 10
// and 2 the labels go 6/0, 7/1, 8/2, 9/2, 10/2: the smaller number arrives early and then waits
// for the larger.
TEST_F(DeskTest, PullingCountsUpForSixTicksAndContinuesAStoppedRun) {
    http_.on("GET", "/misc/allpostvisitcount", deskCountReply("count", 10));
    http_.on("GET", "/comm/getInfoCount", deskCountReply("infoCount", 2));
    install();
    waitForCounts();
    ASSERT_EQ(number(200), "10");
    auto ticks = [&](int n) {
        std::vector<std::string> seen;
        for (int i = 0; i < n; ++i) {
            ui::drive::advance(IMDeskAnimationTool::kTickInterval);
            seen.push_back(number(200) + "/" + number(201));
        }
        return seen;
    };

    // One point short of the threshold, so the numbers stand still.
    pull(-14);
    EXPECT_EQ(ticks(3), (std::vector<std::string>{"10/2", "10/2", "10/2"}));
    pull(-15);
    EXPECT_EQ(ticks(2), (std::vector<std::string>{"6/0", "7/1"}));
    pull(0);  // stopped halfway
    EXPECT_EQ(ticks(3), (std::vector<std::string>{"7/1", "7/1", "7/1"}));
    pull(-30);  // continues
    // Picks up at 8/2, the step after the 7/1 it stopped on, and not at 6/0 again. The remaining
    // ticks stay on the final counts.
    EXPECT_EQ(ticks(5), (std::vector<std::string>{"8/2", "9/2", "10/2", "10/2", "10/2"}));
    EXPECT_FALSE(desk_->animationTool()->isTicking());
    EXPECT_EQ(desk_->animationTool()->circulationCount, 5);
    pull(-40);  // still marked: no new run without scrolling back
    EXPECT_FALSE(desk_->animationTool()->isTicking());
    // Going back to the top after a finished run clears the mark, so the next pull starts afresh
    // from 6/0.
    pull(0);
    pull(-15);
    EXPECT_EQ(ticks(6), (std::vector<std::string>{"6/0", "7/1", "8/2", "9/2", "10/2", "10/2"}));
    EXPECT_FALSE(desk_->animationTool()->isTicking());
}

TEST_F(DeskTest, HeaderTapsSwitchTabsOrOpenTheVisitors) {
    install();
    auto recorder = std::make_shared<DeskSwitchRecorder>();
    desk_->deskViewHeaderItemClickDelegate = recorder;

    ASSERT_TRUE(ui::drive::tap(*header().rowButton(1)));  // recommended: nothing
    EXPECT_EQ(tabs_->selectedIndex(), 0u);
    EXPECT_EQ(navigation_->viewControllers().size(), 1u);

    ASSERT_TRUE(ui::drive::tap(*header().rowButton(2)));
    EXPECT_EQ(tabs_->selectedIndex(), 1u);
    tabs_->setSelectedIndex(0);
    ui::drive::settle();

    ASSERT_TRUE(ui::drive::tap(*header().rowButton(0)));
    ui::drive::advance(1);
    ASSERT_EQ(navigation_->viewControllers().size(), 2u);
    auto* visitors = dynamic_cast<IMRemindMsgViewController*>(navigation_->topViewController());
    ASSERT_NE(visitors, nullptr);
    // The flag belongs on the pushed screen. The desk must keep it false, or the tab bar would be
    // hidden for the desk as well.
    EXPECT_TRUE(visitors->hidesBottomBarWhenPushed);
    EXPECT_FALSE(desk_->hidesBottomBarWhenPushed);
    // The recommended row is reported too, although it neither switches tabs nor pushes a screen.
    // The order is that of the taps: rows 1, 2, 0.
    EXPECT_EQ(recorder->texts, (std::vector<std::string>{"SwitchToRecommand", "SwitchToMsgViewCtr", "SwitchToVistorTrace"}));
}

// At level 3 the messages row is index 1, while at level 0 the same switch sits at index 2.
TEST_F(DeskTest, CompactHeaderSwitchesToMessagesFromItsSecondRow) {
    install(3);
    EXPECT_EQ(header().frame().height(), 128);
    ASSERT_TRUE(ui::drive::tap(*header().rowButton(1)));
    EXPECT_EQ(tabs_->selectedIndex(), 1u);
}

TEST_F(DeskTest, RowsOpenMyPostsAndTheToolPanelWhoseToolsPushTheirScreens) {
    install();
    ASSERT_TRUE(ui::drive::selectRow(list(), {0, 0}));
    ui::drive::advance(1);
    EXPECT_NE(dynamic_cast<IMMineMsgViewCtroller*>(navigation_->topViewController()), nullptr);
    EXPECT_TRUE(navigation_->topViewController()->hidesBottomBarWhenPushed);
    EXPECT_FALSE(list().indexPathForSelectedRow());
    // Its loading view goes with the post list's answer.
    ASSERT_TRUE(waitFor([&] {
        ui::drive::settle();
        return ui::drive::find<ui::ProgressHUD>(*window) == nullptr;
    }));
    navigation_->popViewController(false);
    ui::drive::advance(1);

    struct Case {
        int tag;
        std::function<bool(ui::ViewController*)> opened;
    } cases[] = {{400, [](ui::ViewController* s) { return dynamic_cast<IMSendImageViewCtr*>(s) != nullptr; }},
                 {401, [](ui::ViewController* s) { return dynamic_cast<IMExpenseComputeViewCtr*>(s) != nullptr; }},
                 {402, [](ui::ViewController* s) { return dynamic_cast<IMMortgageComputeViewController*>(s) != nullptr; }}};
    // The panel closes once a tool is chosen, so each round opens it again from the list's second
    // row and returns to the desk at the end.
    for (const auto& c : cases) {
        ASSERT_TRUE(ui::drive::selectRow(list(), {0, 1}));
        ui::drive::advance(0.06);
        auto* dim = window->viewWithTag(IMDeskViewController::kDimTag);
        auto* panel = window->viewWithTag(IMDeskViewController::kPanelTag);
        ASSERT_TRUE(dim && panel);
        // Dim layer and panel share the window without overlap: 458 + 110 = 568. A tap above y 458
        // therefore lands on the dim layer.
        EXPECT_EQ(dim->frame(), (ui::Rect{0, 0, 320, 458}));
        EXPECT_EQ(panel->frame(), (ui::Rect{0, 458, 320, 110}));
        auto* tool = dynamic_cast<IMImageButton*>(panel->viewWithTag(c.tag));
        ASSERT_NE(tool, nullptr);
        // Three tools, 90 wide with gaps of 12, at x 12, 114 and 216.
        EXPECT_EQ(tool->frame(), (ui::Rect{12 + (c.tag - 400) * 102.0, 0, 90, 110}));
        ASSERT_TRUE(ui::drive::tap(*tool));
        ui::drive::advance(1);
        EXPECT_TRUE(c.opened(navigation_->topViewController())) << c.tag;
        EXPECT_TRUE(navigation_->topViewController()->hidesBottomBarWhenPushed);
        EXPECT_EQ(window->viewWithTag(IMDeskViewController::kPanelTag), nullptr);
        EXPECT_EQ(window->viewWithTag(IMDeskViewController::kDimTag), nullptr);
        if (c.tag == 400) {
            // The desk pictures read their records on a background queue: let that land first.
            auto* top = navigation_->topViewController();
            ASSERT_TRUE(waitFor([&] {
                fd::RunLoop::main().runUntilIdle();
                return top->view()->viewWithTag(IMSendImageViewCtr::kEmptyViewTag) != nullptr;
            }));
        }
        navigation_->popViewController(false);
        ui::drive::advance(1);
    }
}

TEST_F(DeskTest, ToolPanelClosesOnTheDimLayerAndOnTheCloseAllNotice) {
    install();
    for (int way = 0; way < 2; ++way) {
        ASSERT_TRUE(ui::drive::selectRow(list(), {0, 1}));
        ui::drive::advance(0.06);
        auto* panel = window->viewWithTag(IMDeskViewController::kPanelTag);
        ASSERT_NE(panel, nullptr);
        // ASSERT_TRUE expands to a complete if/else, so the else below pairs with way == 0.
        if (way == 0) ASSERT_TRUE(ui::drive::tapAt({160, 100}));
        else fd::NotificationCenter::defaultCenter().post(IMDeskViewController::kDialogCloseNotification);
        // The dim layer must be gone before any time is advanced, while the panel is given 0.25
        // seconds to leave.
        EXPECT_EQ(window->viewWithTag(IMDeskViewController::kDimTag), nullptr) << way;
        ui::drive::advance(0.25);
        EXPECT_EQ(window->viewWithTag(IMDeskViewController::kPanelTag), nullptr) << way;
        EXPECT_EQ(navigation_->viewControllers().size(), 1u);
    }
}

TEST_F(DeskTest, RenderStripAndToolPanel) {
    startMessaging();
    messaging_.setRecommendCounts(4, 12);
    install();
    waitForCounts();
    barrier();
    auto& memory = IMMemMgr::sharedInstance();
    auto contact = std::make_shared<IMDataBaseContactObject>();
    contact->account = std::string("张三");
    memory.lastContactObj.set(contact);
    memory.noReadedCount.set(31);
    auto remind = std::make_shared<IMDataRemindMsgModelObject>();
    remind->setShowName(std::string("访客李四先生"));
    memory.lastRemindMsgObj.set(remind);
    memory.noReadRemindMsgCount.set(2);
    // The strip is 60 points high, so this offset shows it in full for the screenshot.
    pull(-60);
    ui::drive::advance(1);
    ui::Renderer::saveScreenshotIfRequested(*window, "workbench-strip");
    pull(0);
    ASSERT_TRUE(ui::drive::selectRow(list(), {0, 1}));
    ui::drive::advance(0.1);
    ui::Renderer::saveScreenshotIfRequested(*window, "workbench-tools");
    EXPECT_NE(window->viewWithTag(IMDeskViewController::kPanelTag), nullptr);
}
