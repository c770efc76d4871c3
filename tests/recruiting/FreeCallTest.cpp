/*
 * Drives the free call screen against a local HTTP peer and checks what it requests, what it shows
 * and what it hands to its delegate. SetUp puts a navigation controller in the window, and push()
 * lays the screen on it with the fixture's FreeCallCandidate as delegate. An answer has to be
 * queued before the screen appears, because appearing is what sends the ring-up. The tests then
 * move the run loop and the UI time forward, and read the requests back from the peer and the
 * cancels from the candidate's list.
 */
#include "RecruitingFixture.h"

#include "peers/http/publishing/FastHireService.h"
#include "peers/http/server/HttpPeer.h"
#include "peers/http/publishing/PublishService.h"
#include "hub/freecall/JobFreePhoneViewController.h"
#include "tests/support/PairValue.h"
#include "ui/Layer.h"
#include "render/Renderer.h"
#include "ui/NavigationController.h"

namespace {
// The candidate detail's part: it cancels the call with what the screen hands over.
class FreeCallCandidate : public JobFreePhoneDelegate {
public:
    void cancelFreePhoneWithRequestIdCallId(const std::optional<std::string>& requestId,
                                            const std::optional<std::string>& callId) override {
        // Each call adds an entry, even one with no identifiers, so a list size of 1 proves that
        // the screen cancelled exactly once.
        cancels.emplace_back(requestId, callId);
    }
    std::vector<std::pair<std::optional<std::string>, std::optional<std::string>>> cancels;
};

// The fast-hire host's answer to the next ring-up.
peer::HttpReply freeCallAnswer(const fd::Value& reply, bool hold = false) {
    // A held reply stays with the peer until releaseHeld(), which lets a test act while the
    // ring-up is still pending.
    auto answer = peer::HttpReply::json(reply.dump());
    answer.hold = hold;
    return answer;
}
}  // namespace

class FreeCallTest : public RecruitingTest {
protected:
    void SetUp() override {
        RecruitingTest::SetUp();
        // A fatal failure here returns from SetUp at once and leaves nav null; gtest then skips
        // the test body.
        ASSERT_TRUE(serveFrom(http));
        giveTicket();
        fastHire.install(http);
        // The plain controller at the bottom gives the call screen something to go back to, and
        // keeps the stack that shown() reads from being empty.
        nav = std::make_shared<ui::NavigationController>(std::make_shared<IMBaseViewController>());
        window->setRootViewController(nav);
        ui::drive::advance(0.1);
    }
    void TearDown() override {
        // Held replies go out before the base fixture is taken down, and the peer stops only after
        // that.
        http.releaseHeld();
        RecruitingTest::TearDown();
        http.stop();
    }
    void answered() {
        requestsAnswered();
        ui::drive::advance(0.1);
    }
    std::shared_ptr<JobFreePhoneViewController> push() {
        auto screen = JobFreePhoneViewController::initWithEntPhonePhone(std::string("01088886666"), std::string("13800138000"));
        // The delegate is set before the push, since the push already starts the call.
        screen->delegate = candidate;
        nav->pushViewController(screen, true);
        ui::drive::advance(0.5);
        return screen;
    }
    size_t ringUps() { return http.requestsTo(peer::FastHireService::kCallPath).size(); }
    bool shown(const std::shared_ptr<JobFreePhoneViewController>& screen) {
        // Compares with the top of the stack, so a screen that is merely covered by another counts
        // as not shown, just like a popped one.
        return nav->viewControllers().back() == screen;
    }

    std::shared_ptr<ui::NavigationController> nav;
    std::shared_ptr<FreeCallCandidate> candidate = std::make_shared<FreeCallCandidate>();
    peer::PublishService fastHirePublish;
    // Members are built in the order they are declared, so fastHirePublish must stay above the
    // service that takes it.
    peer::FastHireService fastHire{fastHirePublish};
    peer::HttpPeer http;
};

// The call starts when the screen shows (and again when it shows again); the identifiers of the
// answer go to the delegate when the employer leaves.
TEST_F(FreeCallTest, RingsUpOnEachAppearanceAndCancelsWithTheCallsIdentifiers) {
    http.enqueue("GET", peer::FastHireService::kCallPath,
                 freeCallAnswer({{"resultcode", 0}, {"result", {{"requestId", "r-1"}, {"callId", 4711}}}}));
    auto screen = push();
    EXPECT_EQ(screen->title(), "免费致电求职者");
    EXPECT_EQ(screen->stateLabel->text(), "请准备接听...");
    answered();
    auto waiting = http.requestsTo(peer::FastHireService::kCallPath);
    ASSERT_EQ(waiting.size(), 1u);
    const auto query = waiting[0].queryPairs();
    // src is the first argument push() gives the screen, dst the second.
    EXPECT_EQ(pairValue(query, "src"), "01088886666");
    EXPECT_EQ(pairValue(query, "dst"), "13800138000");
    EXPECT_EQ(pairValue(query, "uid"), "700");
    ASSERT_TRUE(screen->jobFreePhoneModel);
    EXPECT_TRUE(shown(screen));
    EXPECT_EQ(screen->stateLabel->text(), "请准备接听...");
    // The phone shakes while the screen is there.
    EXPECT_TRUE(screen->phoneView->layer().animationForKey(JobFreePhoneViewController::kShakeKey));
    // Three more seconds pass to show that the shake does not run out by itself.
    ui::drive::advance(3.0);
    EXPECT_TRUE(screen->phoneView->layer().animationForKey(JobFreePhoneViewController::kShakeKey));
    ui::Renderer::saveScreenshotIfRequested(*window, "recruiting-free-call");

    // A screen pushed over it and popped: the call is asked for again.
    http.enqueue("GET", peer::FastHireService::kCallPath,
                 freeCallAnswer({{"resultcode", -98}, {"result", {{"requestId", "r-2"}, {"callId", "c-2"}}}}));
    nav->pushViewController(std::make_shared<IMBaseViewController>(), true);
    ui::drive::advance(0.5);
    nav->popViewController(true);
    ui::drive::advance(0.5);
    EXPECT_TRUE(screen->phoneView->layer().animationForKey(JobFreePhoneViewController::kShakeKey));
    answered();
    EXPECT_EQ(ringUps(), 2u);

    screen->backAction();
    ui::drive::advance(0.5);
    ASSERT_EQ(candidate->cancels.size(), 1u);
    // The second answer replaced "r-1" and 4711. It came with resultcode -98, yet its identifiers
    // are the ones cancelled, so with a dictionary this code counts as a call just as 0 does.
    EXPECT_EQ(candidate->cancels[0].first, "r-2");
    EXPECT_EQ(candidate->cancels[0].second, "c-2");
    EXPECT_FALSE(shown(screen));
    EXPECT_FALSE(screen->phoneView->layer().animationForKey(JobFreePhoneViewController::kShakeKey));
}

TEST_F(FreeCallTest, LeavingBeforeTheAnswerCancelsWithoutIdentifiers) {
    http.enqueue("GET", peer::FastHireService::kCallPath,
                 freeCallAnswer({{"resultcode", 0}, {"result", {{"requestId", "r-1"}, {"callId", "c-1"}}}}, true));
    auto screen = push();
    // Waits only until the peer has the request; the reply is held, so waiting for an answer would
    // not end here.
    ASSERT_TRUE(fd::RunLoop::main().runUntil([&] { return ringUps() == 1; }, 10));
    screen->backAction();
    ui::drive::advance(0.5);
    ASSERT_EQ(candidate->cancels.size(), 1u);
    // Missing identifiers are handed over as nullopt, not as empty strings.
    EXPECT_EQ(candidate->cancels[0].first, std::nullopt);
    EXPECT_EQ(candidate->cancels[0].second, std::nullopt);
    // The answer now reaches a screen that has already left, which has to pass quietly.
    http.releaseHeld();
    answered();
}

// A refusal, a failure, or a success without a dictionary: the hint, and the screen leaves.
TEST_F(FreeCallTest, AnAnswerWithoutACallLeavesWithAHint) {
    struct Case {
        fd::Value reply;
        const char* hint;
    };
    // With resultcode 0, a text as result is itself the hint, while the number 5 gives the general
    // failure text. With resultcode 1, resultmsg is the hint, and the general text stands in when
    // it is missing.
    const Case cases[] = {
        {{{"resultcode", 0}, {"result", "余额不足"}}, "余额不足"},
        {{{"resultcode", 0}, {"result", 5}}, "呼叫失败，请稍后重试"},
        {{{"resultcode", 1}, {"resultmsg", "对方忙"}}, "对方忙"},
        {{{"resultcode", 1}}, "呼叫失败，请稍后重试"},
    };
    for (const auto& c : cases) {
        // Drops the hint of the case before, which could otherwise satisfy the check below.
        IMUIUtility::resetForTesting();
        http.enqueue("GET", peer::FastHireService::kCallPath, freeCallAnswer(c.reply));
        auto screen = push();
        answered();
        ui::drive::advance(0.5);
        ASSERT_TRUE(IMUIUtility::hintView()) << c.reply.dump();
        EXPECT_EQ(IMUIUtility::hintView()->detailsLabelText(), c.hint);
        EXPECT_FALSE(shown(screen)) << c.reply.dump();
        // The screen leaves by itself here, and that sends no cancel; the candidate is shared by
        // the cases, so one stray cancel would fail the later ones too.
        EXPECT_TRUE(candidate->cancels.empty());
    }
}
