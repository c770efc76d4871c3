/*
 * Submits the feedback form and checks both what the user sees and what reaches the service. A
 * local HTTP peer stands in for the service, and setup points the shared hosts at it before the
 * screen is pushed. The submit helper fills both fields and taps the button; the outcome is either
 * a hint, with nothing sent, or a thank-you alert while the request runs in the background.
 * Because the alert doesn't wait for the reply, tests that look at the request have to wait for
 * the peer to receive it.
 */
#include "net/HttpTransport.h"
#include "tests/support/Nowhere.h"
#include "net/ServiceHosts.h"
#include "foundation/RunLoop.h"
#include "peers/http/messages/FeedbackService.h"
#include "peers/http/server/HttpPeer.h"
#include "render/Renderer.h"
#include "settings/feedback/IMFeedBackViewController.h"
#include "shell/state/IMVersionManager.h"
#include "ui/Label.h"
#include "ui/NavigationController.h"
#include "ui/ProgressHUD.h"
#include "ui/Screen.h"
#include "ui/TextField.h"
#include "widgets/IMAlertView.h"

#include "tests/settings/SettingsFixture.h"

#include <map>

// The feedback screen pushed over a base screen, the feedback service on the local peer.
class FeedbackTest : public SettingsTest {
protected:
    // The service is installed and the peer started before its base address is handed to
    // ServiceHosts. If the start fails, the assertion ends the setup and the test body is not run.
    void SetUp() override {
        SettingsTest::SetUp();
        feedbackService.install(http);
        ASSERT_GT(http.start(), 0);
        ServiceHosts::shared().pointAllAt(http.baseUrl());
        nav = std::make_shared<ui::NavigationController>(std::make_shared<IMBaseViewController>());
        window->setRootViewController(nav);
        ui::drive::advance(0.5);
        screen = std::make_shared<IMFeedBackViewController>();
        nav->pushViewController(screen, false);
        ui::drive::advance(0.5);
    }
    // A test may end with its request still under way, as the alert comes first. Waiting for the
    // running count to reach zero keeps the peer from being stopped in the middle of an exchange.
    void TearDown() override {
        fd::RunLoop::main().runUntil([] { return HttpTransport::shared().runningCount() == 0; });
        http.stop();
        SettingsTest::TearDown();
    }

    // Types the comment and the phone, then taps "提交".
    void submit(const std::string& comment, const std::string& phone = "") {
        // The same screen can be submitted several times, so text from the last round is emptied
        // first. An empty comment is then left untyped. The assertions below leave just this
        // helper, so the calling test carries on after a failure.
        screen->textView->setText("");
        if (!comment.empty()) ui::drive::type(*screen->textView, comment);
        screen->phoneTextField->setText(phone);
        auto* button = ui::drive::findByText(*window, "提交");
        ASSERT_TRUE(button);
        ASSERT_TRUE(ui::drive::tap(*button));
    }
    // An empty result means that no hint view exists, or that it has no text.
    std::string hint() { return IMUIUtility::hintView() ? IMUIUtility::hintView()->detailsLabelText() : ""; }
    size_t sent() { return http.requestsTo(peer::FeedbackService::kPath).size(); }
    // Waits up to 10 for a first submission and returns the latest one as a map, where a repeated
    // name keeps its last value. With an earlier submission already recorded it returns without
    // waiting for a new one, so it suits tests that send once. After a timeout the map is empty.
    std::map<std::string, std::string> lastFields() {
        EXPECT_TRUE(fd::RunLoop::main().runUntil([&] { return !feedbackService.submissions().empty(); }, 10));
        std::map<std::string, std::string> fields;
        const auto all = feedbackService.submissions();
        if (all.empty()) return fields;
        for (const auto& [name, value] : all.back()) fields[name] = value;
        return fields;
    }
    // Repeats a whole string because "好" and the emoji take several bytes each in UTF-8 and can't
    // be given as a single char.
    static std::string repeated(const std::string& unit, size_t count) {
        std::string out;
        for (size_t i = 0; i < count; ++i) out += unit;
        return out;
    }

    peer::HttpPeer http;
    peer::FeedbackService feedbackService;
    std::shared_ptr<ui::NavigationController> nav;
    std::shared_ptr<IMFeedBackViewController> screen;
};

TEST_F(FeedbackTest, CommentLengthIsCountedInUtf16Units) {
    // The limits are 15 and 380, both included. "好" is one unit, so 14 are refused and 15 sent,
    // 380 sent and 381 refused. Blanks count like letters. Seven emoji and a letter make 15 and
    // pass, while 190 emoji and a letter make 381 and fail.
    struct Case {
        std::string comment;
        std::string refusal;  // "" when sent
    };
    const std::vector<Case> cases = {
        {"", "请输入反馈内容"},
        {repeated("好", 14), "反馈内容不能少于15个字"},
        {repeated("好", 15), ""},
        {repeated(" ", 15), ""},
        {repeated("好", 380), ""},
        {repeated("好", 381), "反馈内容不能超过380个字"},
        // Each of these is two units: seven are 14, with one more letter 15.
        {repeated("😀", 7), "反馈内容不能少于15个字"},
        {repeated("😀", 7) + "a", ""},
        {repeated("😀", 190) + "a", "反馈内容不能超过380个字"},
    };
    // Running total of accepted comments; the peer keeps earlier requests, so the count is
    // compared with this sum and ends at 4.
    size_t expected = 0;
    for (const auto& c : cases) {
        IMUIUtility::resetForTesting();
        submit(c.comment);
        ui::drive::advance(0.1);
        if (c.refusal.empty()) {
            ++expected;
            EXPECT_TRUE(IMUIUtility::currentAlert()) << c.comment.size();
            if (IMUIUtility::currentAlert()) ASSERT_TRUE(ui::drive::tapAlertButton("好的"));
            ui::drive::advance(1);
            // Confirming the alert closes the feedback screen and leaves the base screen alone.
            // The same object, kept alive by the fixture, is pushed again for the next comment.
            EXPECT_EQ(nav->viewControllers().size(), 1u);
            nav->pushViewController(screen, false);
            ui::drive::advance(0.5);
        } else {
            EXPECT_EQ(hint(), c.refusal) << c.comment.size();
            EXPECT_FALSE(IMUIUtility::currentAlert());
            // When the hint has gone, editing goes back to the comment.
            ui::drive::advance(3);
            EXPECT_TRUE(screen->textView->isFirstResponder());
        }
        // For an accepted comment this waits until its request arrives. For a refused one the
        // condition already holds, and the equality below shows that nothing extra was sent.
        ASSERT_TRUE(fd::RunLoop::main().runUntil([&] { return sent() >= expected; }, 10));
        EXPECT_EQ(sent(), expected) << c.comment.size();
    }
}

TEST_F(FeedbackTest, PhoneIsCheckedOnlyWhenGiven) {
    // At 17 units the comment passes the length check, so the phone number alone decides the
    // outcome. A refused number moves editing to the phone field, not to the comment.
    const std::string comment = "这个应用很好用，希望增加更多功能。";
    submit(comment, "12345");
    ui::drive::advance(0.1);
    EXPECT_EQ(hint(), "请输入正确的手机号码");
    EXPECT_FALSE(IMUIUtility::currentAlert());
    ui::drive::advance(3);
    EXPECT_TRUE(screen->phoneTextField->isFirstResponder());
    EXPECT_EQ(sent(), 0u);

    submit(comment, "13800138000");
    ASSERT_TRUE(ui::drive::tapAlertButton("好的"));
    auto fields = lastFields();
    EXPECT_EQ(fields["txtPhone"], "13800138000");
}

TEST_F(FeedbackTest, SendsTheFormAndThanksAtOnce) {
    // The alert is up at once, without waiting for the reply (the request may or may not have
    // reached the peer yet).
    const std::string comment = "这个应用很好用，希望增加更多功能。";
    submit(comment);
    auto* alert = IMUIUtility::currentAlert();
    ASSERT_TRUE(alert);
    EXPECT_EQ(alert->title(), "提交成功");
    EXPECT_EQ(alert->message(), "感谢您的反馈，我们会尽快处理");
    // The feedback screen stays on the stack under the alert, and goes when the button is tapped.
    EXPECT_EQ(nav->viewControllers().size(), 2u);
    ASSERT_TRUE(ui::drive::tapAlertButton("好的"));
    ui::drive::advance(1);
    EXPECT_EQ(nav->viewControllers().size(), 1u);

    auto fields = lastFields();
    const std::string version = IMVersionManager::shareInstance().nativeVersion();
    EXPECT_EQ(fields["ddlCate"], "172");
    EXPECT_EQ(fields["subCate"], "25");
    EXPECT_EQ(fields["termsource"], "203");
    EXPECT_EQ(fields["version"], version);
    // The version is appended after the length check: a comment of exactly 380 units is accepted
    // although the text sent is longer.
    EXPECT_EQ(fields["txtContent"], comment + "[版本号:" + version + "]");
    EXPECT_EQ(fields["hfxx"], "phone");
    EXPECT_EQ(fields["replyType"], "phone");
    // Has to come before the lookup below, because operator[] on a map adds a missing name with an
    // empty value and would hide an absent field.
    EXPECT_TRUE(fields.count("txtPhone"));
    EXPECT_EQ(fields["txtPhone"], "");
    // The token is the sending time as text; a margin of 5 allows for the time that passes before
    // this comparison.
    EXPECT_NEAR(std::stod(fields["token"]), fd::clock().now(), 5);
}

TEST_F(FeedbackTest, FailedServiceStillThanksAndCloses) {
    // Replaces the peer's address from setup, so the request has no service to reach. Alert and
    // closing must not depend on the outcome.
    ServiceHosts::shared().pointAllAt(kNowhere);
    submit("这个应用很好用，希望增加更多功能。");
    ASSERT_TRUE(IMUIUtility::currentAlert());
    ASSERT_TRUE(ui::drive::tapAlertButton("好的"));
    ui::drive::advance(1);
    EXPECT_EQ(nav->viewControllers().size(), 1u);
}

TEST_F(FeedbackTest, HintAndLayout) {
    const double w = ui::Screen::main().bounds().width();
    EXPECT_EQ(screen->title(), "意见反馈");
    // The heights add up: the text view ends at 30 + 160 = 190, its container's height, and the
    // phone row ends at 210 + 40 = 250, the scroll view's height. The 20 between 190 and 210 is
    // the gap.
    EXPECT_EQ(screen->scrollView->frame(), ui::Rect(0, 0, w, 250));
    EXPECT_EQ(screen->textContainerView->frame(), ui::Rect(0, 0, w, 190));
    EXPECT_EQ(screen->textView->frame(), ui::Rect(10, 30, w - 20, 160));
    EXPECT_EQ(screen->phoneContainerView->frame(), ui::Rect(0, 210, w, 40));
    EXPECT_EQ(screen->phoneTextField->frame(), ui::Rect(80, 10, w - 80, 20));
    EXPECT_EQ(screen->phoneTextField->keyboardType(), ui::KeyboardType::NumbersAndPunctuation);
    const std::string hintText = screen->placeHolderView->text();
    EXPECT_FALSE(hintText.empty());
    ui::drive::type(*screen->textView, "好");
    EXPECT_EQ(screen->placeHolderView->text(), "");
    ui::Renderer::saveScreenshotIfRequested(*window, "settings_feedback");
    screen->textView->setText("");
    // Called directly after setText, so the hint's return doesn't depend on whether a change made
    // in code notifies the screen.
    screen->textViewDidChange(*screen->textView);
    EXPECT_EQ(screen->placeHolderView->text(), hintText);
}
