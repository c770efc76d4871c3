/*
 * Puts the submit bar, the data row and the two buying views on a pushed host screen, then reads
 * back frames, enabled states and callbacks after simulated taps. Each test gets its host from
 * showPushed(), adds one widget to the host's view and calls settle() where layout or navigation
 * has to finish before the next check. The bar reports taps through a delegate object, the row
 * through a closure. The picture test feeds parsed records to the buying views and checks that the
 * window renders, not what the picture looks like.
 */
#include "tests/promotion/TopPlacementFixture.h"

#include "base/screen/FontAdditions.h"
#include "foundation/Bundle.h"
#include "base/screen/StringSizeAdditions.h"
#include "promotion/top/IMDataItemLabelView.h"
#include "promotion/top/IMStickyPostDataModel.h"
#include "promotion/top/IMStickyPostReqInfo.h"
#include "promotion/top/IMStickyPostRuleViewController.h"
#include "promotion/top/IMStickyPostSubmitView.h"
#include "promotion/top/IMStickyPostWithNow.h"
#include "shell/state/ServiceAddresses.h"
#include "promotion/top/IMStickyPostWithPlan.h"
#include "render/Renderer.h"
#include "ui/Button.h"
#include "ui/Label.h"
#include "ui/Screen.h"
#include "ui/WebView.h"

namespace {

// Counts instead of setting a flag, so a tap that got through the disabled button would show up as
// 2.
struct TopFrameSubmits : IMStickyPostSubmitDelegate {
    int taps = 0;
    void submitClickHander() override { ++taps; }
};

}  // namespace

using TopPlacementFrameTest = TopPlacementTest;

TEST_F(TopPlacementFrameTest, TheSubmitBarIs130HighAndWorksOnlyWhileTheRulesAreAccepted) {
    auto host = showPushed();
    const double S = ui::Screen::main().size().width;
    // Asks for a height of 140: the bar keeps the origin and width it is given but sets its own
    // height of 130.
    auto bar = IMStickyPostSubmitView::initWithFrameWithSubmitText({0, 200, S, 140}, "确认置顶");
    EXPECT_EQ(bar->frame(), (ui::Rect{0, 200, S, 130}));
    auto submits = std::make_shared<TopFrameSubmits>();
    bar->delegate = submits;
    bar->viewController = host;
    host->view()->addSubview(bar);
    settle();
    EXPECT_TRUE(bar->ruleCheckBox->selected());
    EXPECT_TRUE(ui::drive::tap(*bar->submitButton));
    EXPECT_EQ(submits->taps, 1);

    // Clears the box, which starts out ticked. The result of the tap on the disabled button is not
    // checked; the count staying at 1 is the proof.
    ui::drive::tap(*bar->ruleCheckBox);
    EXPECT_FALSE(bar->submitButton->isEnabled());
    ui::drive::tap(*bar->submitButton);
    EXPECT_EQ(submits->taps, 1);
    ui::drive::tap(*bar->ruleCheckBox);
    EXPECT_TRUE(bar->submitButton->isEnabled());

    // A short tip is centred, a long one left-aligned on up to two lines.
    bar->setTipText("需支付 30 元");
    EXPECT_EQ(bar->tipLabel->textAlignment(), ui::TextAlignment::Center);
    // The alignment is worked out again on each setTipText(), so the same label moves from centred
    // to left.
    bar->setTipText(std::string(60, 'W'));
    EXPECT_EQ(bar->tipLabel->textAlignment(), ui::TextAlignment::Left);
    EXPECT_EQ(bar->tipLabel->numberOfLines(), 2);

    // The rules text opens the rules page whatever the box shows.
    ui::drive::tap(*bar->ruleCheckBox);
    // Only the URL asked for is checked, so nothing has to answer at this address. The page name
    // and fragment are appended to the configured base.
    ServiceAddresses::shared().set(ServiceAddresses::kTopRules, "http://127.0.0.1:9");
    ASSERT_TRUE(ui::drive::tap(*bar->ruleLabel));
    settle();
    auto* rules = dynamic_cast<IMStickyPostRuleViewController*>(rootNav->topViewController());
    ASSERT_TRUE(rules);
    EXPECT_FALSE(host->hidesBottomBarWhenPushed);
    EXPECT_EQ(rules->title(), fd::Bundle::main().localizedString("business_stickypost_rule_title"));
    EXPECT_EQ(rules->ruleWebView->loads(), std::vector<std::string>{"http://127.0.0.1:9/337.html#h"});
    EXPECT_TRUE(rules->ruleWebView->scalesPageToFit);
    // The address table is shared by the whole process, so the entry is pointed back at the
    // fixture's server.
    ServiceAddresses::shared().set(ServiceAddresses::kTopRules, http.baseUrl());
}

TEST_F(TopPlacementFrameTest, ARowCutsALongValueBesideTheArrowAndIgnoresTapsWithoutAHandler) {
    auto host = showPushed();
    const double S = ui::Screen::main().size().width;
    auto row = IMDataItemLabelView::initWithSite({0, 100});
    host->view()->addSubview(row);
    EXPECT_EQ(row->frame(), (ui::Rect{0, 100, S, 40}));
    EXPECT_TRUE(ui::drive::tap(*row));  // nothing set: nothing happens

    row->setValueText("3天");
    // Measured with the font the label is expected to use, so the check does not depend on font
    // metrics. The label is right-aligned by its frame: its right edge is (S - w - 30) + w = S -
    // 30, which leaves 30 points for the arrow.
    const double w = StringSizeAdditions::imSizeWithFont("3天", FontAdditions::imSmallLevelOneFont()).width;
    EXPECT_EQ(row->dataItemValueLabel->frame(), (ui::Rect{S - w - 30, 10, w, 20}));
    row->setValueText(std::string(120, '8'));
    // A long value stops at x = 100 and keeps the same right edge: on a 375-point screen it is 245
    // wide and ends at 345.
    EXPECT_EQ(row->dataItemValueLabel->frame(), (ui::Rect{100, 10, S - 130, 20}));

    int taps = 0;
    row->tapHander = [&] { ++taps; };
    ui::drive::tap(*row);
    EXPECT_EQ(taps, 1);
}

// With TESSEL_SCREENSHOT_DIR set: the immediate and the planned view on their host screen.
TEST_F(TopPlacementFrameTest, PicturesOfTheBuyingViews) {
    auto host = showPushed();
    auto post = std::make_shared<IMStickyPostReqInfo>();
    post->postId = "30001";
    auto now = IMStickyPostWithNow::initWithStickyPostReqInfo(post);
    now->setFrame(host->view()->bounds());
    now->setViewController(host);
    host->view()->addSubview(now);
    std::vector<std::shared_ptr<IMStickyPostImmediatelyDataMoel>> offers;
    // Periods are in hours, here 1, 3 and 7 days; prices arrive as strings.
    for (const char* json : {R"({"period":24,"price":"9.9"})", R"({"period":72,"price":"25"})", R"({"period":168,"price":"50"})"})
        offers.push_back(IMBaseObjectModel::initWithDictionary<IMStickyPostImmediatelyDataMoel>(fd::Value::parse(json)));
    now->setImmediatalyItems(offers);
    settle();
    window->layoutIfNeeded();
    // Drawing is exercised here even when no screenshot was asked for.
    EXPECT_TRUE(ui::Renderer::render(*window));
    ui::Renderer::saveScreenshotIfRequested(*window, "top-placement-immediate");
    // Both views fill the host's bounds, so the first has to go before the second is pictured.
    now->removeFromSuperview();

    auto plan = IMStickyPostWithPlan::initWithStickyPostReqInfo(post);
    plan->setFrame(host->view()->bounds());
    plan->setViewController(host);
    host->view()->addSubview(plan);
    plan->setPlanItems({IMBaseObjectModel::initWithDictionary<IMStickyPostPlanDataModel>(
        fd::Value::parse(R"({"key":1,"value":"每天 8:00-10:00"})"))});
    settle();
    window->layoutIfNeeded();
    ui::Renderer::saveScreenshotIfRequested(*window, "top-placement-plan");
}
