/*
 * Steps the radar loading view and a looping frame animation through simulated time and checks
 * what they show, when they move and when they leave the screen. The fixture puts a host view over
 * the window and seeds the random source; shownRadar then builds a radar, attaches it and starts
 * it, and ui::drive::advance supplies the ticks. The completion flag is read through a static
 * method, so it is shared between radars, and the tests that start one end with it hidden.
 */
#include "RecruitingFixture.h"

#include "foundation/SystemRandom.h"
#include "resumes/radar/JobPreferRadarLoadingView.h"
#include "resumes/radar/JobPreferRootAnimationView.h"
#include "ui/Label.h"
#include "render/Renderer.h"

#include <cmath>

namespace {

// Finds the dots by four consecutive tags and keeps tag order, so two results can be compared
// element by element. The dots must exist once the radar is constructed, because the lookup is
// dereferenced unchecked and one test calls this before showing the radar.
std::vector<ui::Point> radarDotCentres(JobPreferRadarLoadingView& radar) {
    std::vector<ui::Point> out;
    for (int i = 0; i < 4; ++i) out.push_back(radar.backImageView->viewWithTag(JobPreferRadarLoadingView::kFirstDotTag + i)->center());
    return out;
}

}  // namespace

class PreferRadarTest : public RecruitingTest {
protected:
    // The base set-up comes first because it creates the window that host is sized from and added
    // to. Seeding happens before a test can build a radar, so the dot positions are repeatable.
    void SetUp() override {
        RecruitingTest::SetUp();
        fd::seedSystemRandom(28);
        host = ui::make<ui::View>(window->bounds());
        window->addSubview(host);
    }
    // Undoes SetUp in reverse, with the base last because it resets the shared state.
    void TearDown() override {
        fd::unseedSystemRandom();
        host->removeFromSuperview();
        RecruitingTest::TearDown();
    }
    // Attaches the radar before starting it, so that superview() can later tell whether a hide has
    // removed it.
    std::shared_ptr<JobPreferRadarLoadingView> shownRadar(int64_t people) {
        auto radar = JobPreferRadarLoadingView::initWithFrame(host->bounds());
        host->addSubview(radar);
        radar->showRadarLoadingViewWithNearPeople(people);
        return radar;
    }
    std::shared_ptr<ui::View> host;
};

TEST_F(PreferRadarTest, AGentleHideWaitsForTwoTicksAndAnImmediateOneDoesNot) {
    auto radar = shownRadar(0);
    EXPECT_FALSE(JobPreferRadarLoadingView::isCompleteAnimation());
    // Just past the first one-second tick, hence a time of 1.
    ui::drive::advance(1.05);
    EXPECT_EQ(radar->time, 1);
    radar->hideRadarLoadingView(false);
    EXPECT_EQ(radar->superview(), host.get());
    ui::drive::advance(0.9);
    EXPECT_EQ(radar->superview(), host.get());
    EXPECT_FALSE(JobPreferRadarLoadingView::isCompleteAnimation());
    // Total time goes from 1.95 s to 2.15 s, so the second tick falls in this step and carries out
    // the hide asked for at 1.05 s.
    ui::drive::advance(0.2);
    EXPECT_EQ(radar->superview(), nullptr);
    EXPECT_TRUE(JobPreferRadarLoadingView::isCompleteAnimation());
    EXPECT_FALSE(radar->timer);

    // At once.
    auto second = shownRadar(0);
    // Showing a radar clears the flag that the previous hide set.
    EXPECT_FALSE(JobPreferRadarLoadingView::isCompleteAnimation());
    second->hideRadarLoadingView(true);
    EXPECT_EQ(second->superview(), nullptr);
    EXPECT_TRUE(JobPreferRadarLoadingView::isCompleteAnimation());
    for (int i = 0; i < 4; ++i) {
        // The test still holds the radar after its removal, so its dots and pointer can be checked
        // for leftover animations.
        auto* dot = second->backImageView->viewWithTag(JobPreferRadarLoadingView::kFirstDotTag + i);
        EXPECT_TRUE(dot->isHidden());
        EXPECT_FALSE(dot->layer().animationForKey("opacityAnimation"));
    }
    EXPECT_FALSE(second->pointerImageView->layer().animationForKey("rotationAnimation"));

    // Shown a while: the gentle hide goes at once too.
    auto third = shownRadar(0);
    // Two ticks have already passed at 2.05 s, so there is nothing left to wait for.
    ui::drive::advance(2.05);
    third->hideRadarLoadingView(false);
    EXPECT_EQ(third->superview(), nullptr);
}

TEST_F(PreferRadarTest, ARadarNeverShownStaysAndOnlyTheFlagIsSet) {
    // Starting this radar puts the flag to false, which makes the change caused by the idle
    // radar's hide visible.
    auto shown = shownRadar(0);
    EXPECT_FALSE(JobPreferRadarLoadingView::isCompleteAnimation());
    auto idle = JobPreferRadarLoadingView::initWithFrame(host->bounds());
    host->addSubview(idle);
    idle->hideRadarLoadingView(false);
    EXPECT_EQ(idle->superview(), host.get());
    EXPECT_TRUE(JobPreferRadarLoadingView::isCompleteAnimation());
    // Longer than the two-tick wait, so a delayed removal would have shown by now.
    ui::drive::advance(3);
    EXPECT_EQ(idle->superview(), host.get());
    shown->hideRadarLoadingView(true);
}

TEST_F(PreferRadarTest, ThePeopleLineShowsForAnyCountButZero) {
    auto none = shownRadar(0);
    EXPECT_TRUE(none->rtLabel->isHidden());
    auto some = shownRadar(12);
    EXPECT_FALSE(some->rtLabel->isHidden());
    ASSERT_TRUE(some->rtLabel->attributedText());
    EXPECT_NE(some->rtLabel->attributedText()->string().find("12"), std::string::npos);
    some->setTipLabelText("正在搜索附近求职者");
    auto* tip = dynamic_cast<ui::Label*>(some->viewWithTag(JobPreferRadarLoadingView::kTipTag));
    ASSERT_TRUE(tip);
    EXPECT_EQ(tip->text(), "正在搜索附近求职者");
    EXPECT_EQ(tip->frame().y(), some->rtLabel->frame().maxY() + 15);
    // Centred across the 320-wide host: (320 − 102) / 2 = 109 on each side.
    EXPECT_EQ(some->backImageView->frame(), ui::Rect((320 - 102) / 2.0, 136.5, 102, 102));
    none->hideRadarLoadingView(true);
    some->hideRadarLoadingView(true);
}

TEST_F(PreferRadarTest, SeededDotsLandOnTheRadarAndJumpEachTick) {
    // The same seed before each construction gives the same draws. The centres match before either
    // radar is shown, so the first positions are chosen during initialisation.
    fd::seedSystemRandom(5);
    auto first = JobPreferRadarLoadingView::initWithFrame(host->bounds());
    fd::seedSystemRandom(5);
    auto again = JobPreferRadarLoadingView::initWithFrame(host->bounds());
    EXPECT_EQ(radarDotCentres(*first), radarDotCentres(*again));

    host->addSubview(first);
    first->showRadarLoadingViewWithNearPeople(3);
    const auto before = radarDotCentres(*first);
    for (const auto& centre : before) {
        // 51 is half of the 102-point back image, so this is the distance from its middle.
        const double distance = std::hypot(centre.x - 51, centre.y - 51);
        // floor(v × 51) − 2: at most 49 from the middle, and whole radians of angle.
        EXPECT_LE(distance, 49.0001);
    }
    for (int i = 0; i < 4; ++i) {
        auto* dot = first->backImageView->viewWithTag(JobPreferRadarLoadingView::kFirstDotTag + i);
        EXPECT_FALSE(dot->isHidden());
        EXPECT_EQ(dot->frame().size, ui::Size(4, 4));
        EXPECT_TRUE(dot->layer().animationForKey("opacityAnimation"));
    }
    EXPECT_TRUE(first->pointerImageView->layer().animationForKey("rotationAnimation"));
    ui::drive::advance(1.05);
    // Compares the four centres as a whole, so one moved dot is enough to pass.
    EXPECT_NE(radarDotCentres(*first), before);
    // The sweep keeps turning after its first turn.
    ui::drive::advance(1.5);
    EXPECT_TRUE(first->pointerImageView->layer().animationForKey("rotationAnimation"));
    ui::Renderer::saveScreenshotIfRequested(*window, "picture-chat-radar");
    first->hideRadarLoadingView(true);
}

TEST_F(PreferRadarTest, TheRootAnimationLoopsItsFourFramesAndStopsVisible) {
    // The size and origin passed in are not kept: the view takes its own fixed frame at 0, 0.
    auto root = JobPreferRootAnimationView::initWithFrame(ui::Rect(10, 10, 200, 200));
    EXPECT_EQ(root->frame(), ui::Rect(0, 0, 66.5, 44.5));
    EXPECT_FALSE(root->isUserInteractionEnabled());
    ASSERT_EQ(root->animationImageArray.size(), 4u);
    EXPECT_TRUE(root->progressImageView->isHidden());
    root->startProgressAnimating();
    EXPECT_FALSE(root->progressImageView->isHidden());
    std::vector<ui::Image*> shown;
    for (int i = 0; i < 5; ++i) {
        // Samples before advancing, so shown[0] is the frame set by the start itself. Five samples
        // one frame time apart give frames 0, 1, 2, 3 and then 0 again.
        shown.push_back(root->progressImageView->image().get());
        ui::drive::advance(JobPreferRootAnimationView::kFrameTime);
    }
    for (int i = 0; i < 4; ++i) EXPECT_EQ(shown[size_t(i)], root->animationImageArray[size_t(i)].get());
    EXPECT_EQ(shown[4], shown[0]);
    root->stopProgressAnimating();
    // Stopping freezes the current frame instead of hiding the view, so the same image must still
    // be there a second later.
    auto* stoppedOn = root->progressImageView->image().get();
    ui::drive::advance(1);
    EXPECT_EQ(root->progressImageView->image().get(), stoppedOn);
    EXPECT_FALSE(root->progressImageView->isHidden());
}
