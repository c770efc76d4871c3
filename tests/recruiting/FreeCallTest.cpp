#include "RecruitingFixture.h"

#include "recruiting/hub/freecall/JobFreePhoneViewController.h"
#include "recruiting/fasthire/JobFastRecruitProxy.h"
#include "ui/Layer.h"
#include "render/Renderer.h"
#include "ui/NavigationController.h"

namespace {
// The candidate detail's part: it cancels the call with what the screen hands over.
class FreeCallCandidate : public JobFreePhoneDelegate {
public:
    void cancelFreePhoneWithRequestIdCallId(const std::optional<std::string>& requestId,
                                            const std::optional<std::string>& callId) override {
        cancels.emplace_back(requestId, callId);
    }
    std::vector<std::pair<std::optional<std::string>, std::optional<std::string>>> cancels;
};
}  // namespace

class FreeCallTest : public RecruitingTest {
protected:
    void SetUp() override {
        RecruitingTest::SetUp();
        JobFastRecruitProxy::requests().clear();
        nav = std::make_shared<ui::NavigationController>(std::make_shared<IMBaseViewController>());
        window->setRootViewController(nav);
        ui::drive::advance(0.1);
    }
    void TearDown() override {
        JobFastRecruitProxy::requests().clear();
        RecruitingTest::TearDown();
    }
    std::shared_ptr<JobFreePhoneViewController> push() {
        auto screen = JobFreePhoneViewController::initWithEntPhonePhone(std::string("01088886666"), std::string("13800138000"));
        screen->delegate = candidate;
        nav->pushViewController(screen, true);
        ui::drive::advance(0.5);
        return screen;
    }
    size_t ringUps() { return JobFastRecruitProxy::requestsTo(JobFastRecruitProxy::kRingUpPath).size(); }
    bool shown(const std::shared_ptr<JobFreePhoneViewController>& screen) {
        return nav->viewControllers().back() == screen;
    }

    std::shared_ptr<ui::NavigationController> nav;
    std::shared_ptr<FreeCallCandidate> candidate = std::make_shared<FreeCallCandidate>();
};

// The call starts when the screen shows (and again when it shows again); the identifiers of the
// answer go to the delegate when the employer leaves.
TEST_F(FreeCallTest, RingsUpOnEachAppearanceAndCancelsWithTheCallsIdentifiers) {
    auto screen = push();
    EXPECT_EQ(screen->title(), "免费致电求职者");
    EXPECT_EQ(screen->stateLabel->text(), "请准备接听...");
    auto waiting = JobFastRecruitProxy::requestsTo(JobFastRecruitProxy::kRingUpPath);
    ASSERT_EQ(waiting.size(), 1u);
    EXPECT_EQ(waiting[0].params, (fd::Value{{"src", "01088886666"}, {"dst", "13800138000"}, {"uid", "700"}}));
    ASSERT_TRUE(JobFastRecruitProxy::answer(JobFastRecruitProxy::kRingUpPath,
                                            {{"requestId", "r-1"}, {"callId", 4711}}, true));
    ASSERT_TRUE(screen->jobFreePhoneModel);
    EXPECT_TRUE(shown(screen));
    EXPECT_EQ(screen->stateLabel->text(), "请准备接听...");
    // The phone shakes while the screen is there.
    EXPECT_TRUE(screen->phoneView->layer().animationForKey(JobFreePhoneViewController::kShakeKey));
    ui::drive::advance(3.0);
    EXPECT_TRUE(screen->phoneView->layer().animationForKey(JobFreePhoneViewController::kShakeKey));
    ui::Renderer::saveScreenshotIfRequested(*window, "recruiting-free-call");

    // A screen pushed over it and popped: the call is asked for again.
    nav->pushViewController(std::make_shared<IMBaseViewController>(), true);
    ui::drive::advance(0.5);
    nav->popViewController(true);
    ui::drive::advance(0.5);
    EXPECT_EQ(ringUps(), 1u);  // the first was answered; this one waits
    EXPECT_TRUE(screen->phoneView->layer().animationForKey(JobFreePhoneViewController::kShakeKey));
    JobFastRecruitProxy::answer(JobFastRecruitProxy::kRingUpPath, {{"requestId", "r-2"}, {"callId", "c-2"}}, true);

    screen->backAction();
    ui::drive::advance(0.5);
    ASSERT_EQ(candidate->cancels.size(), 1u);
    EXPECT_EQ(candidate->cancels[0].first, "r-2");
    EXPECT_EQ(candidate->cancels[0].second, "c-2");
    EXPECT_FALSE(shown(screen));
    EXPECT_FALSE(screen->phoneView->layer().animationForKey(JobFreePhoneViewController::kShakeKey));
}

TEST_F(FreeCallTest, LeavingBeforeTheAnswerCancelsWithoutIdentifiers) {
    auto screen = push();
    screen->backAction();
    ui::drive::advance(0.5);
    ASSERT_EQ(candidate->cancels.size(), 1u);
    EXPECT_EQ(candidate->cancels[0].first, std::nullopt);
    EXPECT_EQ(candidate->cancels[0].second, std::nullopt);
}

// A refusal, a failure, or a success without a dictionary: the hint, and the screen leaves.
TEST_F(FreeCallTest, AnAnswerWithoutACallLeavesWithAHint) {
    struct Case {
        fd::Value result;
        bool success;
        const char* hint;
    };
    const Case cases[] = {
        {fd::Value("余额不足"), true, "余额不足"},
        {fd::Value(5), true, "呼叫失败，请稍后重试"},
        {fd::Value("对方忙"), false, "对方忙"},
        {fd::Value(), false, "呼叫失败，请稍后重试"},
    };
    for (const auto& c : cases) {
        IMUIUtility::resetForTesting();
        auto screen = push();
        ASSERT_TRUE(JobFastRecruitProxy::answer(JobFastRecruitProxy::kRingUpPath, c.result, c.success));
        ui::drive::advance(0.5);
        ASSERT_TRUE(IMUIUtility::hintView()) << c.result.dump();
        EXPECT_EQ(IMUIUtility::hintView()->detailsLabelText(), c.hint);
        EXPECT_FALSE(shown(screen)) << c.result.dump();
        EXPECT_TRUE(candidate->cancels.empty());
    }
}
