/*
 * Exercises the screens that show a placement already in force, and the ways out of them: cancel,
 * prolong and edit. A test seeds the placement in the peer, then openHost() pushes a host that
 * fetches the record and passes it to its page, so the seeding has to come first. Cancel results
 * return to the host through the proxy, while prolong and edit push a further screen, commit, and
 * after a delay tell the opener and leave only the root. Alerts and the loading view are reached
 * through IMUIUtility and not through a screen, so tests look for them there.
 */
#include "tests/promotion/TopPlacementFixture.h"

#include "foundation/Bundle.h"
#include "foundation/DateFormatter.h"
#include "payment/service/PayQv.h"
#include "promotion/coupons/IMCouponSelectView.h"
#include "promotion/top/IMDataItemLabelView.h"
#include "promotion/top/IMStickyPostBaseViewController.h"
#include "promotion/top/IMStickyPostDataModel.h"
#include "promotion/top/IMStickyPostReqInfo.h"
#include "promotion/top/IMStickyPostStateDataModel.h"
#include "promotion/top/IMStickyPostStateWithNowAndFree.h"
#include "promotion/top/IMStickyPostStateWithPlan.h"
#include "promotion/top/IMStickyPostSubmitView.h"
#include "promotion/top/IMStickyPostWithNow.h"
#include "promotion/top/IMStickyPostWithPlan.h"
#include "promotion/top/IMStickyPostWithProlongViewController.h"
#include "promotion/top/IMStickyPostWtihEditPlanViewController.h"
#include "render/Renderer.h"
#include "ui/Button.h"
#include "ui/Label.h"
#include "ui/Screen.h"
#include "widgets/neighbours/IMReCharge.h"
#include "tests/support/RechargeRecord.h"

namespace {

// Milliseconds of a wall time in the device zone ("2026-12-18 15:30").
int64_t topStateMs(const char* wall) {
    // parse() gives seconds in an optional that is dereferenced directly, so wall must match the
    // pattern exactly.
    return static_cast<int64_t>(*fd::DateFormatter("yyyy-MM-dd HH:mm").parse(wall) * 1000);
}

// A host screen of the test's own: fetches the placement in force through its proxy, shows the
// page its state code calls for and hands the record on; notes the cancel outcome.
class TopStateHost : public IMStickyPostBaseViewController, public IMStickyPostProxyDelegate {
public:
    using IMStickyPostBaseViewController::IMStickyPostBaseViewController;
    // The host keeps the proxy alive. A page does not: the last test lets a proxy go and expects
    // its page to send nothing.
    std::shared_ptr<IMStickyPostProxy> proxy;
    // Held by the base type, so the shared parts work for both kinds of page; tests cast it down
    // to reach the labels and rows of one kind.
    std::shared_ptr<StickyPostStatePage> page;
    // State failures and cancel results as text, in order of arrival.
    std::vector<std::string> outcomes;

    // Builds and wires the page completely before viewDidLoad() sends the request, so the page is
    // there when the reply arrives. The base call comes first because the page is added to view()
    // at the end.
    void loadView() override {
        IMStickyPostBaseViewController::loadView();
        auto self = std::static_pointer_cast<TopStateHost>(shared_from_this());
        proxy = std::make_shared<IMStickyPostProxy>();
        // Shares ownership with self while pointing at the delegate base. A fresh shared_ptr made
        // from the raw pointer would start a second count and delete the host twice.
        proxy->delegate = std::shared_ptr<IMStickyPostProxyDelegate>(self, static_cast<IMStickyPostProxyDelegate*>(this));
        // Immediate and free placements share one page class; only a planned one has its own.
        if (stickyPostReqInfo->stickyPostState == IMStickyPostCode::kPlanned)
            page = IMStickyPostStateWithPlan::initWithStickyPostReqInfo(stickyPostReqInfo);
        else
            page = IMStickyPostStateWithNowAndFree::initWithStickyPostReqInfo(stickyPostReqInfo);
        const ui::Size screen = ui::Screen::main().size();
        page->setFrame({0, 0, screen.width, screen.height - 64});
        page->setViewController(self);
        // Copies the host's delegate as it is now. One set on the host after its view has loaded
        // would not reach the page.
        page->delegate = delegate;
        page->setStickyPostProxy(proxy);
        view()->addSubview(page);
    }
    void viewDidLoad() override {
        IMStickyPostBaseViewController::viewDidLoad();
        proxy->reqStickyPostStateInfoWithStickyPostReqInfo(*stickyPostReqInfo);
    }
    void reqStickyPostStateInfoSuccess(const std::shared_ptr<IMStickyPostStateDataModel>& state) override {
        page->setStickyPostStateDM(state);
    }
    void reqStickyPostStateInfoFail(const std::string& m) override { outcomes.push_back("state failed " + m); }
    // The loading view stays up until the outcome arrives.
    void cancelStickyPostSuccess(const std::string& m) override {
        // Has to look before hideLoading() runs, or the prefix would be missing every time. A
        // "loading, " entry thus proves that the view was still up when the result came.
        outcomes.push_back(std::string(IMUIUtility::loadingView() ? "loading, " : "") + "cancelled " + m);
        IMUIUtility::hideLoading();
    }
    void cancelStickyPostFail(const std::string& m) override {
        IMUIUtility::hideLoading();
        outcomes.push_back("cancel failed " + m);
    }
};

// Builds a record from JSON without a request, so a test can leave keys out and see what the page
// shows for missing values.
std::shared_ptr<IMStickyPostStateDataModel> topStateRecord(const std::string& json) {
    return IMBaseObjectModel::initWithDictionary<IMStickyPostStateDataModel>(fd::Value::parse(json));
}

}  // namespace

class TopPlacementStateTest : public TopPlacementTest {
protected:
    void SetUp() override {
        TopPlacementTest::SetUp();
        // The payment service, the recharge records and bCloseQvPay are shared by the process, so
        // what an earlier test left in them must be cleared.
        payqv::PayQv::payQvDefaultService().reset();
        recharge_record::orders().clear();
        IMMemMgr::sharedInstance().bCloseQvPay = false;
    }
    void TearDown() override {
        payqv::PayQv::payQvDefaultService().reset();
        TopPlacementTest::TearDown();
    }

    // The opener at the root and the host screen pushed over it for the post's state, its record
    // read from the local service.
    std::shared_ptr<TopStateHost> openHost(int64_t state) {
        // The root goes in first, so that the stack has one screen left when prolong or edit has
        // finished. The final settle() lets the state request complete, so callers get a host
        // whose page is already filled.
        showRoot();
        auto host = std::make_shared<TopStateHost>(topPlacementPost(state));
        // Has to come before the push, which loads the view and with it the page.
        host->delegate = opener;
        rootNav->pushViewController(host, false);
        settle();
        return host;
    }
    template <class Screen>
    std::shared_ptr<Screen> topScreen() const {
        // Gives null when the top screen is of another type, so the caller's ASSERT_TRUE also
        // checks that the right screen was pushed.
        return std::dynamic_pointer_cast<Screen>(rootNav->viewControllers().back());
    }
    std::string picture(const std::string& name) {
        // Brings pending layout up to date before drawing. Rendering is checked even when no file
        // is saved.
        window->layoutIfNeeded();
        EXPECT_TRUE(ui::Renderer::render(*window));
        return ui::Renderer::saveScreenshotIfRequested(*window, name);
    }

    // Kept by the fixture for the whole test; its events show when a finished prolong or edit was
    // reported, and with which post and state.
    std::shared_ptr<TopPlacementOpener> opener = std::make_shared<TopPlacementOpener>();
};

TEST_F(TopPlacementStateTest, ThePlanPageShowsThePlanFromItsProjectDay) {
    const int64_t start = topStateMs("2026-12-18 08:00"), end = topStateMs("2026-12-24 08:00");
    top.setPlacement(kDemoUid, "30001", IMStickyPostCode::kPlanned, start, end);
    auto host = openHost(IMStickyPostCode::kPlanned);
    auto page = std::dynamic_pointer_cast<IMStickyPostStateWithPlan>(host->page);
    ASSERT_TRUE(page);
    EXPECT_EQ(page->postTitleLabel->text(), "服务员");
    EXPECT_EQ(page->pageValueLabel->text(), "北京 餐饮");
    EXPECT_FALSE(page->pageSuffixLabel->isHidden());
    // Only the day is shown; the 08:00 of both times is dropped.
    EXPECT_EQ(page->startTimeValueLabel->text(), "2026-12-18");
    EXPECT_EQ(page->endTimeValueLabel->text(), "2026-12-24");
    EXPECT_EQ(page->timeValueLabel->text(), "每天 8:00-10:00");
    EXPECT_EQ(page->editPlanStickyPost->dataItemDescLabel->text(), topPlacementText("business_stickypost_state_editdesc"));
    picture("top-placement-state-plan");

    // The first day is the plan's, not the start of the record.
    page->setStickyPostStateDM(topStateRecord(R"({"cateDesc":"上海","projectTime":)" +
                                              std::to_string(topStateMs("2027-01-02 10:00")) + R"(,"startTime":)" +
                                              std::to_string(topStateMs("2026-12-30 10:00")) + "}"));
    EXPECT_EQ(page->startTimeValueLabel->text(), "2027-01-02");
    // The record has no endTime, which the page formats as time 0. The expected text comes from
    // the same formatter, so the check holds in any device zone.
    EXPECT_EQ(page->endTimeValueLabel->text(), fd::DateFormatter("yyyy-MM-dd").format(0));
    EXPECT_EQ(page->timeValueLabel->text(), "");
}

TEST_F(TopPlacementStateTest, TheImmediatePageJoinsTwelveHourTimesAndHidesProlongForAFreePlacement) {
    top.setPlacement(kDemoUid, "30001", IMStickyPostCode::kImmediate, topStateMs("2026-12-18 15:30"),
                     topStateMs("2026-12-21 09:05"));
    auto host = openHost(IMStickyPostCode::kImmediate);
    auto page = std::dynamic_pointer_cast<IMStickyPostStateWithNowAndFree>(host->page);
    ASSERT_TRUE(page);
    // The hour runs on a twelve-hour clock with no morning or afternoon mark: 15:30 shows as
    // 03:30, while 09:05 stays as it is.
    EXPECT_EQ(page->timeValueLabel->text(), "2026-12-18 03:30~2026-12-21 09:05");
    EXPECT_FALSE(page->continueStickyPost->isHidden());
    picture("top-placement-state-immediate");

    // Type 2 hides the prolong row, whether it comes as a number or a string; type 0 or no type
    // shows it. The cases run on one page, so going from the second to the third also proves that
    // a hidden row comes back.
    struct Case {
        std::string record;
        bool prolongHidden;
    } cases[] = {
        {R"({"toptype":2,"startTime":0,"endTime":0})", true},
        {R"({"toptype":"2"})", true},
        {R"({"toptype":0})", false},
        {R"({})", false},
    };
    for (const auto& c : cases) {
        page->setStickyPostStateDM(topStateRecord(c.record));
        EXPECT_EQ(page->continueStickyPost->isHidden(), c.prolongHidden) << c.record;
    }
    // The cancel button keeps its place when the row hides.
    const double cancelY = page->cancelStickyPostButton->frame().y();
    EXPECT_EQ(cancelY, page->continueStickyPost->frame().maxY() + 50);
}

TEST_F(TopPlacementStateTest, TheSuffixFollowsWherePostIsPlacedTenPointsOn) {
    // Built without a host or a request: layout of these labels depends only on the record. Until
    // one is set, the suffix stays hidden.
    auto page = IMStickyPostStateWithNowAndFree::initWithStickyPostReqInfo(topPlacementPost(0));
    EXPECT_TRUE(page->pageSuffixLabel->isHidden());
    double lastX = 0;
    // Each text is longer than the one before, so the suffix must move right every time; a frame
    // left over from the previous record would fail the comparison with lastX.
    for (const char* cateDesc : {"京", "北京 餐饮", "北京 餐饮 服务员 全职"}) {
        page->setStickyPostStateDM(topStateRecord(std::string(R"({"cateDesc":")") + cateDesc + "\"}"));
        const ui::Rect value = page->pageValueLabel->frame(), suffix = page->pageSuffixLabel->frame();
        EXPECT_EQ(value.x(), page->pageDescLabel->frame().maxX() + 10);
        // The suffix is placed from the end of the value. If the description ended at 80 and the
        // value were 60 wide, the value would start at 90 and end at 150, and the suffix would
        // start at 160.
        EXPECT_EQ(suffix, (ui::Rect{value.maxX() + 10, value.y(), 40, 20})) << cateDesc;
        EXPECT_GT(suffix.x(), lastX);
        lastX = suffix.x();
    }
}

TEST_F(TopPlacementStateTest, CancelAsksWithThePagesQuestionAndSendsOneRequestOnYes) {
    struct Case {
        int64_t state;
        std::string question;
    } cases[] = {
        {IMStickyPostCode::kPlanned, "确定取消计划置顶吗？未执行的天数将退回余额。"},
        {IMStickyPostCode::kFree, "确定取消置顶吗？"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.state);
        top.setPlacement(kDemoUid, "30001", c.state, topStateMs("2026-12-18 08:00"), topStateMs("2026-12-20 08:00"));
        auto host = openHost(c.state);
        // The request log grows across both cases, so the count is taken anew and only the
        // difference matters.
        const size_t before = http.requestsTo(IMStickyPostProxy::kCancelPath).size();
        ASSERT_TRUE(ui::drive::tap(*host->page->cancelStickyPostButton));
        ASSERT_TRUE(IMUIUtility::currentAlert());
        EXPECT_EQ(IMUIUtility::currentAlert()->title(), c.question);
        ASSERT_TRUE(ui::drive::tapAlertButton(topPlacementText("business_stickypost_tip_no")));
        settle();
        // Answering no must send nothing, and the placement stays for the second round below.
        EXPECT_EQ(http.requestsTo(IMStickyPostProxy::kCancelPath).size(), before);

        ASSERT_TRUE(ui::drive::tap(*host->page->cancelStickyPostButton));
        ASSERT_TRUE(ui::drive::tapAlertButton(topPlacementText("business_stickypost_tip_yes")));
        settle();
        EXPECT_EQ(http.requestsTo(IMStickyPostProxy::kCancelPath).size(), before + 1);
        // The request names the kind of placement as well as the post, so each page must pass on
        // its own state.
        EXPECT_EQ(topSent(IMStickyPostProxy::kCancelPath),
                  (std::vector<std::pair<std::string, std::string>>{{"infoId", "30001"}, {"topType", std::to_string(c.state)}}));
        // Each case has a fresh host, so exactly one entry also means that the refused first
        // question left no outcome.
        EXPECT_EQ(host->outcomes, std::vector<std::string>{"loading, cancelled " + topPlacementText("business_stickypost_state_cancelsuccess")});
        EXPECT_EQ(top.placement(kDemoUid, "30001"), "");
    }
}

TEST_F(TopPlacementStateTest, ProlongingTellsZeroAndLandsUnderTheStateScreen) {
    top.setPlacement(kDemoUid, "30001", IMStickyPostCode::kImmediate, topStateMs("2030-06-18 08:00"),
                     topStateMs("2030-06-19 08:00"));
    auto host = openHost(IMStickyPostCode::kImmediate);
    auto page = std::static_pointer_cast<IMStickyPostStateWithNowAndFree>(host->page);
    ASSERT_TRUE(ui::drive::tap(*page->continueStickyPost));
    settle();
    EXPECT_FALSE(IMUIUtility::loadingView());
    auto prolong = topScreen<IMStickyPostWithProlongViewController>();
    ASSERT_TRUE(prolong);
    EXPECT_EQ(prolong->title(), topPlacementText("business_stickypost_continue_title"));
    // Pushing this screen leaves the host's flag set, whereas opening the rules page from the
    // submit bar leaves it false.
    EXPECT_TRUE(host->hidesBottomBarWhenPushed);
    auto view = prolong->stickyPostView;
    // A change goes out as opType 2; the first purchases in the request tests send 1.
    EXPECT_EQ(view->optionType, IMStickyPostOption::kChange);
    EXPECT_EQ(pairValue(lastSent(IMStickyPostProxy::kHourListPath), "infoId"), "30001");
    EXPECT_EQ(pairValue(lastSent(IMStickyPostProxy::kHourListPath), "topType"), "0");
    ASSERT_EQ(view->immediatalyItems().size(), 3u);
    ASSERT_TRUE(view->selectItem);
    // The 72-hour offer, the middle one of three, is selected without any tap, so pressing submit
    // straight away sends setHour 72.
    EXPECT_EQ(view->selectItem->period, 72);
    picture("top-placement-prolong");

    ASSERT_TRUE(ui::drive::tap(*view->submitView->submitButton));
    settle();
    EXPECT_EQ(topSent(IMStickyPostProxy::kCommitPath),
              (std::vector<std::pair<std::string, std::string>>{{"infoId", "30001"}, {"opType", "2"}, {"setHour", "72"},
                                                                {"stateId", "0"}, {"topType", "0"},
                                                                {"userId", std::to_string(kDemoUid)}}));
    // The commit has already gone through, but the opener is told only after a delay, which the
    // two-second settle() below covers.
    EXPECT_TRUE(opener->events.empty());
    settle(2.0);
    EXPECT_EQ(opener->events, std::vector<std::string>{"prolong 30001 0"});
    settle();
    // Both the prolong screen and the state screen beneath it are gone, leaving the root.
    EXPECT_EQ(rootNav->viewControllers().size(), 1u);
    // The new hours are added to the old end, not to the present time: 72 x 3600000 ms is three
    // days, so 2030-06-19 08:00 becomes 2030-06-22 08:00. The test only looks for that number in
    // the peer's text, whatever surrounds it.
    EXPECT_NE(top.placement(kDemoUid, "30001").find(std::to_string(topStateMs("2030-06-19 08:00") + 72 * 3600000LL)),
              std::string::npos);
}

TEST_F(TopPlacementStateTest, EditingAPlanOffersNoCouponsTellsFourAndLandsUnderTheStateScreen) {
    top.setPlacement(kDemoUid, "30001", IMStickyPostCode::kPlanned, topStateMs("2026-12-18 08:00"),
                     topStateMs("2026-12-20 08:00"));
    auto host = openHost(IMStickyPostCode::kPlanned);
    auto page = std::static_pointer_cast<IMStickyPostStateWithPlan>(host->page);
    // Calls the page's method directly; the tap on the row that leads here is covered by the retry
    // test.
    page->goToEditPlanViewController();
    settle();
    auto edit = topScreen<IMStickyPostWtihEditPlanViewController>();
    ASSERT_TRUE(edit);
    EXPECT_EQ(edit->title(), topPlacementText("business_stickypost_editplan_title"));
    auto view = edit->stickyPostView;
    EXPECT_EQ(view->optionType, IMStickyPostOption::kChange);
    EXPECT_FALSE(view->isShowCoupon());
    EXPECT_TRUE(view->couponSelectView->isHidden());
    EXPECT_EQ(pairValue(lastSent(IMStickyPostProxy::kHourListPath), "topType"), "4");
    ASSERT_EQ(view->planItems().size(), 3u);
    // A cost is already there before any tap, so the view has picked a plan and asked for its
    // price by itself. The commit below shows that it was plan 1.
    EXPECT_GT(view->currentCost, 0);
    picture("top-placement-edit-plan");

    ASSERT_TRUE(ui::drive::tap(*view->submitView->submitButton));
    settle();
    const auto sent = topSent(IMStickyPostProxy::kCommitPath);
    EXPECT_EQ(pairValue(sent, "opType"), "2");
    EXPECT_EQ(pairValue(sent, "topType"), "4");
    EXPECT_EQ(pairValue(sent, "planType"), "1");
    EXPECT_EQ(pairValue(sent, "couponAmount"), "<none>");
    EXPECT_EQ(pairValue(sent, "couponPasswords"), "<none>");
    settle(2.0);
    EXPECT_EQ(opener->events, std::vector<std::string>{"edit 30001 4"});
    settle();
    EXPECT_EQ(rootNav->viewControllers().size(), 1u);
}

TEST_F(TopPlacementStateTest, AFailedHourListOffersARetryThatFillsTheViewOnce) {
    top.setPlacement(kDemoUid, "30001", IMStickyPostCode::kPlanned, topStateMs("2026-12-18 08:00"),
                     topStateMs("2026-12-20 08:00"));
    auto host = openHost(IMStickyPostCode::kPlanned);
    // Switched on only once the state screen is up, so the edit screen's own first request is the
    // one that fails.
    top.setFailure(IMStickyPostProxy::kHourListPath, true);
    ASSERT_TRUE(ui::drive::tap(*std::static_pointer_cast<IMStickyPostStateWithPlan>(host->page)->editPlanStickyPost));
    settle();
    auto edit = topScreen<IMStickyPostWtihEditPlanViewController>();
    ASSERT_TRUE(edit);
    // The edit screen stays up after the failure, with the loading view gone and an alert in its
    // place.
    EXPECT_FALSE(IMUIUtility::loadingView());
    ASSERT_TRUE(IMUIUtility::currentAlert());
    EXPECT_TRUE(edit->stickyPostView->planItems().empty());

    top.setFailure(IMStickyPostProxy::kHourListPath, false);
    ASSERT_TRUE(ui::drive::tapAlertButton("重试"));
    settle();
    EXPECT_FALSE(IMUIUtility::loadingView());
    EXPECT_EQ(edit->stickyPostView->planItems().size(), 3u);
    // One failed request and one retry.
    EXPECT_EQ(http.requestsTo(IMStickyPostProxy::kHourListPath).size(), 2u);
    // Filling the view triggers a price request, so a single one shows that the plans were set
    // once, not once per attempt.
    EXPECT_EQ(http.requestsTo(IMStickyPostProxy::kCostPath).size(), 1u);

    // Cancel on a second failure leaves the screen.
    top.setFailure(IMStickyPostProxy::kHourListPath, true);
    // Starts a further hour-list request without going through an alert button; its failure brings
    // up the alert that is cancelled next.
    edit->requestRetryWithUserData(fd::Value());
    settle();
    ASSERT_TRUE(ui::drive::tapAlertButton("取消"));
    settle();
    // Only the edit screen is popped; the state screen under it remains.
    EXPECT_EQ(rootNav->viewControllers().back(), std::static_pointer_cast<ui::ViewController>(host));
}

TEST_F(TopPlacementStateTest, APageWhoseStateScreenHasGoneSendsNothingAndShowsNoLoadingView) {
    showRoot();
    auto page = IMStickyPostStateWithPlan::initWithStickyPostReqInfo(topPlacementPost(IMStickyPostCode::kPlanned));
    {
        // The block holds the only strong reference outside the page, so the proxy is destroyed at
        // its end, as it would be when a host screen goes away.
        auto proxy = std::make_shared<IMStickyPostProxy>();
        page->setStickyPostProxy(proxy);
    }
    page->setStickyPostStateDM(topStateRecord(R"({"cancelMsg":"确定取消吗？"})"));
    page->cancelStickyPostHander();
    // The question can still be asked and answered without a proxy. The loading view must not go
    // up in that case, because no reply would come to take it down.
    ASSERT_TRUE(ui::drive::tapAlertButton(topPlacementText("business_stickypost_tip_yes")));
    settle();
    EXPECT_FALSE(IMUIUtility::loadingView());
    EXPECT_TRUE(http.requestsTo(IMStickyPostProxy::kCancelPath).empty());
    // Nor does a row push anything without a host.
    page->goToEditPlanViewController();
    settle();
    EXPECT_EQ(rootNav->viewControllers().size(), 1u);
}
