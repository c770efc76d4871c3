/*
 * Checks the optimise banner, its button, the table header that carries it and the count-up
 * animation in a bare window. One recorder stands in for the delegates and turns each callback
 * into a string, so order and content are compared together. Banner tests change a property, let
 * the driver settle so that layout runs, and then read frames or pixels. Animation tests depend on
 * exact elapsed time: the figure climbs to 90 in three seconds and goes no further until an
 * outcome is given.
 */
#include "foundation/Clock.h"
#include "positions/optimize/views/JobBaseTableView.h"
#include "positions/optimize/views/JobCustomOptimizeButton.h"
#include "positions/optimize/views/JobOptimizeButton.h"
#include "positions/optimize/views/JobOptimizeTitleItemView.h"
#include "positions/optimize/views/JobOptimizeView.h"
#include "positions/optimize/views/JobTagUILabel.h"
#include "positions/optimize/views/OptimizationAnimationView.h"
#include "positions/optimize/views/TextAnimationView.h"
#include "render/Renderer.h"
#include "ui/Driver.h"
#include "ui/Label.h"
#include "ui/TextLayer.h"
#include "ui/Window.h"
#include "widgets/halo/PulsingHaloView.h"
#include "widgets/layout/HBox.h"

#include <gtest/gtest.h>

namespace {

// Implements both delegate interfaces, so a single object can be given to the banner and to the
// text animation. The number after "complete" is the outcome: 1 for success, 2 for failure.
struct BannerRecorder : JobOptimizeViewDelegate, OptimizetionAnimationDelegate {
    std::vector<std::string> events;
    void optimizeButtonTapHandlerWithOptimizeView(JobBaseOptimizeView& view) override {
        events.push_back("optimize " + view.titleText());
    }
    void customOptimizeButtonOnTouchWithOptimizeView(JobOptimizeView& view) override {
        events.push_back("custom " + view.titleText());
    }
    void completeAnimation(uint64_t type) override { events.push_back("complete " + std::to_string(type)); }
};

// The item titles in the banner's row, left to right.
std::vector<std::string> bannerItems(JobOptimizeView& banner) {
    // Children of the row that are not title items are skipped by the cast. Title and count are
    // joined without a space, so a count of 12 reads "刷新职位12".
    std::vector<std::string> out;
    for (const auto& child : banner.itemViewBox()->subviews())
        if (auto* item = dynamic_cast<JobOptimizeTitleItemView*>(child.get()))
            out.push_back(item->titleText() + item->countText());
    return out;
}

}  // namespace

class OptimizeBannerTest : public ::testing::Test {
protected:
    void SetUp() override {
        window = ui::drive::resetForTesting();
        recorder = std::make_shared<BannerRecorder>();
    }
    // The clock is set through a free function, so one left installed would outlive this fixture
    // and reach the next test.
    void TearDown() override { fd::setClock(nullptr); }

    // The banner sits at y = 64, so the window positions expected in the tests are 64 plus the
    // offset inside the banner. Settling before the return means that callers start from a
    // finished layout.
    std::shared_ptr<JobOptimizeView> shownBanner() {
        auto banner = JobOptimizeView::initWithFrame(ui::Rect(0, 64, 320, 159));
        banner->setDelegate(recorder);
        banner->setOptimizeDelegate(recorder);
        banner->setTitleText("您的招聘效果可以优化！");
        window->addSubview(banner);
        ui::drive::settle();
        return banner;
    }

    std::shared_ptr<ui::Window> window;
    std::shared_ptr<BannerRecorder> recorder;
};

TEST_F(OptimizeBannerTest, ItemsStandInTheOrderTheyWereShown) {
    auto banner = shownBanner();
    EXPECT_TRUE(bannerItems(*banner).empty());
    banner->setShowPostItem(true);
    banner->setShowPostItem(true);  // one copy
    banner->setShowBoutiqueItem(false);  // not shown: nothing
    EXPECT_EQ(bannerItems(*banner), std::vector<std::string>{"刷新职位0"});
    banner->setPostNumber(12);
    // Hiding takes the item out of the row but keeps its number. When shown again it joins at the
    // end, so the setting item now stands before it and the count still reads 12.
    banner->setShowPostItem(false);
    banner->setShowSettingItem(true);
    banner->setShowPostItem(true);
    banner->setSettingNumber(2);
    EXPECT_EQ(bannerItems(*banner), (std::vector<std::string>{"设置精品2", "刷新职位12"}));
    EXPECT_TRUE(banner->showPostItem() && banner->showSettingItem());
    EXPECT_FALSE(banner->showBoutiqueItem() || banner->showMessage());

    banner->setShowPostItem(false);
    banner->setShowSettingItem(false);
    banner->setMessageText("持续优化，招聘效果最多提升");
    banner->setMessageNum("120％");
    banner->setShowMessage(true);
    EXPECT_EQ(bannerItems(*banner), std::vector<std::string>{"持续优化，招聘效果最多提升120％"});

    // The row is centred 40 points down; the count follows its title 2 points after it.
    ui::drive::settle();
    // Measured in window coordinates, hence the 64 added to the 40 and the centre at 160, half of
    // the 320-point width.
    const ui::Rect row = ui::drive::frameInWindow(*banner->itemViewBox());
    EXPECT_DOUBLE_EQ(row.y(), 64 + 40);
    EXPECT_NEAR(row.x() + row.width() / 2, 160, 0.5);
    auto message = banner->messageItemView();
    EXPECT_NEAR(message->countLabel->frame().x(), message->titleLabel->frame().width() + 2, 0.01);
}

TEST_F(OptimizeBannerTest, TheButtonFollowsItsState) {
    const ui::Color orange = ui::Color::rgba(1, 0x77 / 255.0, 0);
    const ui::Color green = ui::Color::rgba(0x2e / 255.0, 0xcc / 255.0, 0x71 / 255.0);
    // States 1 to 3 are orange and 4 to 6 green. 0 and 7 lie outside that range and must give an
    // empty text and no background at all.
    struct Case {
        uint64_t state;
        const char* text;
        std::optional<ui::Color> colour;
    } cases[] = {{0, "", std::nullopt},    {1, "一键优化", orange}, {2, "检测中...", orange}, {3, "优化中...", orange},
                 {4, "优化完成", green},   {5, "再次检测", green},  {6, "再次检测", green},   {7, "", std::nullopt}};
    auto banner = shownBanner();
    auto& button = *banner->optimizeButton();
    EXPECT_EQ(button.buttonState(), 1u);
    EXPECT_EQ(button.frame().size, (ui::Size{250, 44}));
    for (const auto& c : cases) {
        button.setButtonState(c.state);
        ui::drive::settle();
        EXPECT_EQ(button.textLabel->text(), c.text) << c.state;
        const auto bg = button.bgImageView->backgroundColor();
        EXPECT_EQ(bg.has_value(), c.colour.has_value()) << c.state;
        // Comparing the green channel alone is enough to tell the two colours apart: 0x77 is about
        // 0.47 and 0xcc is 0.8. If just one side has a colour, the line above has already reported
        // it.
        if (bg && c.colour) EXPECT_NEAR(bg->g, c.colour->g, 0.01) << c.state;
    }
    // The loop ended on state 7 and settled, so no layout is pending here. Setting 7 again must
    // not ask for one, while changing to 1 must.
    button.setButtonState(7);
    EXPECT_FALSE(button.needsLayout());  // the same state: nothing to redo
    button.setButtonState(1);
    EXPECT_TRUE(button.needsLayout());
    // Centred 70 points down.
    ui::drive::settle();
    // The button is 250 wide, so x = (320 - 250) / 2 = 35.
    const ui::Rect shown = ui::drive::frameInWindow(button);
    EXPECT_DOUBLE_EQ(shown.x(), 35);
    EXPECT_DOUBLE_EQ(shown.y(), 64 + 70);
}

TEST_F(OptimizeBannerTest, TapsGoToTheDelegatesThatAnswerThem) {
    auto banner = shownBanner();
    // The link has to be shown and laid out before it can be tapped.
    banner->setShowCustomOptimizeButton(true);
    ui::drive::settle();
    EXPECT_TRUE(ui::drive::tap(*banner->optimizeButton()));
    EXPECT_TRUE(ui::drive::tap(*banner->customOptimizeButton()));
    EXPECT_EQ(recorder->events, (std::vector<std::string>{"optimize 您的招聘效果可以优化！", "custom 您的招聘效果可以优化！"}));
    EXPECT_EQ(banner->customOptimizeButton()->labelText(), "定制优化");
    EXPECT_DOUBLE_EQ(banner->customOptimizeButton()->frame().height(), 45);
    // A height of 45 ending at 159 puts the top of the link at 114, exactly where the button ends
    // (70 + 44).
    EXPECT_DOUBLE_EQ(banner->customOptimizeButton()->frame().maxY(), 159);

    // A delegate that does not take the tap: nothing happens, nothing breaks.
    auto silent = std::make_shared<JobBaseOptimizeViewDelegate>();
    banner->setDelegate(silent);
    banner->setOptimizeDelegate({});
    // The tap itself still lands, as the control is there and enabled to receive it; only the
    // recorder hears nothing, so its list stays at two events.
    EXPECT_TRUE(ui::drive::tap(*banner->optimizeButton()));
    EXPECT_TRUE(ui::drive::tap(*banner->customOptimizeButton()));
    EXPECT_EQ(recorder->events.size(), 2u);
    banner->setShowCustomOptimizeButton(false);
    EXPECT_FALSE(banner->showCustomOptimizeButton());
}

TEST_F(OptimizeBannerTest, TheTitleCarriesARedDotOnlyWhenAsked) {
    auto banner = shownBanner();
    auto& title = *banner->titleLabel();
    // Renders the title afresh on each call at two pixels per point and samples one pixel 3.5
    // points in from the right and the top, where the dot is expected. A pixel outside the image
    // counts as not red.
    auto redAtTopRight = [&] {
        auto shot = ui::Renderer::render(title, 2);
        auto px = shot->pixel(int((title.bounds().width() - 3.5) * 2), 7);
        return px && px->r > 0.9 && px->g < 0.2 && px->b < 0.2;
    };
    EXPECT_FALSE(redAtTopRight());
    banner->setShowTag(true);
    EXPECT_TRUE(banner->showTag());
    EXPECT_TRUE(redAtTopRight());
    EXPECT_DOUBLE_EQ(ui::drive::frameInWindow(title).y(), 64 + 16);
    // The line along the bottom.
    auto shot = ui::Renderer::render(*banner, 2);
    // At two pixels per point the banner is 318 rows high, so row 317 is the very last one. Red
    // below 0.95 shows that something darker than white is drawn there.
    auto line = shot->pixel(20, int(159 * 2 - 1));
    ASSERT_TRUE(line);
    EXPECT_LT(line->r, 0.95);
    ui::Renderer::saveScreenshotIfRequested(*window, "optimize-banner");
}

TEST_F(OptimizeBannerTest, TheBaseTableCarriesTheBannerInItsHeader) {
    auto table = JobBaseTableView::initWithFrame(ui::Rect(0, 0, 320, 400));
    auto header = table->tableHeaderView();
    ASSERT_TRUE(header);
    // The header is 130 high, not the 159 used for the banner elsewhere in these tests, and the
    // custom link is off by default. After layout the banner must fill the header exactly.
    EXPECT_EQ(header->frame().size, (ui::Size{320, 130}));
    auto& banner = *table->optimizeView();
    EXPECT_EQ(banner.titleText(), "您的招聘效果可以优化！");
    EXPECT_EQ(banner.optimizeButton()->buttonState(), 1u);
    EXPECT_FALSE(banner.showCustomOptimizeButton());
    window->addSubview(table);
    ui::drive::settle();
    EXPECT_EQ(banner.frame(), ui::Rect(0, 0, 320, 130));
}

// Reuses the window and the recorder of the banner fixture, but none of its tests, which are
// registered for the base class.
class OptimizeAnimationTest : public OptimizeBannerTest {
protected:
    // The delegate is set and the layout settled before showAnimation(), so the count starts from
    // zero when the caller gets the view. Times in the tests are measured from that moment.
    std::shared_ptr<OptimizationAnimationView> shownAnimation() {
        auto view = OptimizationAnimationView::initWithFrame(ui::Rect(0, 20, 320, 180));
        view->textAnimationView->setDelegate(recorder);
        window->addSubview(view);
        ui::drive::settle();
        view->showAnimation();
        return view;
    }
    static std::string shown(const OptimizationAnimationView& view) { return view.textAnimationView->shownText(); }
};

TEST_F(OptimizeAnimationTest, TheViewsAreCentredBelowTheBar) {
    auto view = shownAnimation();
    // Halo and text share the centre (160, 112): 107 + 53 and 59 + 53 for the halo, 82.5 + 77.5
    // and 34.5 + 77.5 for the text. That is 22 points below the middle of the 180-point view.
    EXPECT_EQ(view->pulsingHaloView->frame(), ui::Rect(107, 59, 106, 106));
    EXPECT_EQ(view->textAnimationView->frame(), ui::Rect(82.5, 34.5, 155, 155));
    EXPECT_EQ(view->textAnimationView->textLayer()->frame(), ui::Rect(24, 60.5, 96, 53));
    EXPECT_TRUE(view->isOpenHalo);
    EXPECT_TRUE(view->pulsingHaloView->isRunning());
}

TEST_F(OptimizeAnimationTest, AnOutcomeDuringTheCountShowsWhenTheCountEnds) {
    auto view = shownAnimation();
    EXPECT_EQ(shown(*view), "0％");
    ui::drive::advance(1.5);
    // The count gains 30 a second: 1.5 s gives 45, and 2.5 s gives the 75 expected below.
    EXPECT_EQ(shown(*view), "45％");
    ui::Renderer::saveScreenshotIfRequested(*window, "optimize-course-counting");
    view->stopAnimation(TextAnimationView::kSuccess);
    ui::drive::advance(1.0);
    EXPECT_EQ(shown(*view), "75％");  // the outcome waits for the count
    EXPECT_TRUE(recorder->events.empty());
    ui::drive::advance(0.55);  // 3.05 s: the count has ended, the last 10 run
    // animationStop() turns true when the count to 90 ends, not when 100 is reached. The
    // completion is reported only after the last 10 have run.
    EXPECT_TRUE(view->textAnimationView->animationStop());
    EXPECT_NE(shown(*view), "100％");
    EXPECT_TRUE(recorder->events.empty());
    ui::drive::advance(0.3);
    EXPECT_EQ(shown(*view), "100％");
    EXPECT_EQ(recorder->events, std::vector<std::string>{"complete 1"});
    EXPECT_TRUE(view->pulsingHaloView->isRunning());
    ui::Renderer::saveScreenshotIfRequested(*window, "optimize-course-success");
}

TEST_F(OptimizeAnimationTest, AFailureAfterTheCountShowsAtOnceAndTellsAtOnce) {
    auto view = shownAnimation();
    ui::drive::advance(3.2);
    EXPECT_EQ(shown(*view), "90％");  // never past 90 before the outcome
    EXPECT_TRUE(recorder->events.empty());
    view->stopAnimation(TextAnimationView::kFailure);
    // No time passes between stopAnimation() and these checks, so text, colour, font and callback
    // must all change within the call. A failure has no closing run as success does.
    EXPECT_EQ(shown(*view), "优化失败");
    EXPECT_EQ(view->textAnimationView->textLayer()->foregroundColor(), ui::Color::red());
    EXPECT_DOUBLE_EQ(view->textAnimationView->textLayer()->font().pointSize, 22);
    EXPECT_EQ(recorder->events, std::vector<std::string>{"complete 2"});
    ui::Renderer::saveScreenshotIfRequested(*window, "optimize-course-failure");

    // Started again: the count runs from 0 and the halo is not started twice.
    recorder->events.clear();
    // Restarting must also undo the failure look: the font goes from 22 back to 35 points, and one
    // second later the count stands at 30 again.
    view->showAnimation();
    EXPECT_EQ(shown(*view), "0％");
    EXPECT_DOUBLE_EQ(view->textAnimationView->textLayer()->font().pointSize, 35);
    ui::drive::advance(1.0);
    EXPECT_EQ(shown(*view), "30％");
}
