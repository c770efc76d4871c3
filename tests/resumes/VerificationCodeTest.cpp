/*
 * Checks the pop-up that requests a verification code by text message and hands the typed code to
 * a delegate. A test scripts the reply to the code request first and then shows the pop-up, which
 * sends that request by itself; a successful reply starts the countdown that hides the code
 * button. Taps, typing and time are driven by the test, and results are read from the pop-up's
 * views, the requests sent and the codes the delegate recorded. Fixture and pop-up share one model
 * object, so a confirmed code can be read back from it.
 */
#include "DetailFixture.h"

#include "resumes/download/JobResumeAuthcodeView.h"
#include "render/Renderer.h"
#include "ui/Button.h"
#include "ui/Label.h"

namespace {
constexpr const char* kCodePath = "/tessel/ajax/resumeSendChk";
}  // namespace

struct CodeHeard : JobResumeAuthcodeDelegate {
    std::vector<std::string> codes;
    void resumeAuthcodeConfirmPressedWithModel(const std::shared_ptr<JobResumeDownloadModel>& model) override {
        codes.push_back(model->code.value_or("<none>"));
    }
};

class VerificationCodeTest : public DetailTest {
protected:
    void SetUp() override {
        DetailTest::SetUp();
        heardCodes = std::make_shared<CodeHeard>();
        record = std::make_shared<JobResumeDownloadModel>();
        record->cid = "c1";
        // The two signatures differ on purpose: the request's "sign" parameter is expected to be
        // "s1", so sending the other one, "g1", would fail the test.
        record->sendSign = "s1";
        record->sign = "g1";
        record->showMobile = "138****0000";
    }
    // Shows the pop-up over the navigation controller's view and lets its code request finish.
    std::shared_ptr<JobResumeAuthcodeView> show(size_t requestsBefore = 0) {
        // requestsBefore is the number of code requests already sent in this test. The wait is for
        // one more, so a request left over from an earlier pop-up cannot end it too soon.
        auto popup = JobResumeAuthcodeView::showFromSuperViewDelegateModel(nav->view(), heardCodes, record);
        waitFor(kCodePath, requestsBefore + 1);
        return popup;
    }
    // Folds two views into one string: the label's text while it is visible, otherwise "button".
    static std::string countdown(const JobResumeAuthcodeView& p) {
        return p.countDownLabel->isHidden() ? "button" : p.countDownLabel->text();
    }

    std::shared_ptr<CodeHeard> heardCodes;
    std::shared_ptr<JobResumeDownloadModel> record;
};

TEST_F(VerificationCodeTest, ShowingAsksOneCodeAndCountsDownFromSixty) {
    http.on("GET", kCodePath, peer::HttpReply::json(R"({"resultcode":0,"resultmsg":"success"})"));
    // Events are compared with a count taken beforehand, so the check holds whatever was logged
    // earlier.
    size_t shown = events("tjob_resume_download_check_show").size();
    // Called directly instead of through show(), because the state before the reply arrives has to
    // be seen as well.
    auto popup = JobResumeAuthcodeView::showFromSuperViewDelegateModel(nav->view(), heardCodes, record);
    // The countdown starts only once the code request succeeded, at 60 and at once 59.
    EXPECT_EQ(countdown(*popup), "button");
    fd::RunLoop::main().runUntil([&] { return countdown(*popup) != "button"; }, 10);
    EXPECT_EQ(countdown(*popup), "59s 重发");
    EXPECT_TRUE(popup->getCodeButton->isHidden());
    // Less than one tick, so the label must still read 59 further down.
    ui::drive::advance(0.6);
    auto asked = sent(kCodePath);
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_EQ(query(asked[0], "cid"), "c1");
    EXPECT_EQ(query(asked[0], "sign"), "s1");
    EXPECT_EQ(events("tjob_resume_download_check_show").size(), shown + 1);

    // The panel over a dimming layer as large as the host.
    ASSERT_TRUE(popup->backgroundView.lock());
    EXPECT_EQ(popup->backgroundView.lock()->superview(), nav->view().get());
    EXPECT_EQ(popup->backgroundView.lock()->frame(), nav->view()->frame());
    EXPECT_EQ(popup->backgroundView.lock()->backgroundColor(), ui::Color::rgba(0, 0, 0, 0.7));
    EXPECT_EQ(popup->frame(), ui::Rect(21, 100, 278, 185));
    EXPECT_EQ(popup->textTelNumber->text(), "138****0000");
    EXPECT_FALSE(popup->textTelNumber->isEnabled());
    EXPECT_EQ(popup->textTelNumber->keyboardType(), ui::KeyboardType::PhonePad);
    EXPECT_EQ(popup->textAuthcode->keyboardType(), ui::KeyboardType::NumberPad);
    EXPECT_TRUE(shows("手机号验证"));
    EXPECT_TRUE(shows("验证短信中的数字"));

    // The button comes back 59 ticks later.
    EXPECT_EQ(countdown(*popup), "59s 重发");
    ui::Renderer::saveScreenshotIfRequested(*window, "resume-sms-code");
    // With the 0.6 above this makes 58.0 seconds, and 58 ticks take the label from 59 to 1. One
    // more second brings the button back.
    ui::drive::advance(57.4);
    EXPECT_EQ(countdown(*popup), "1s 重发");
    EXPECT_EQ(popup->countDownTime, 1);
    ui::drive::advance(1.0);
    EXPECT_EQ(countdown(*popup), "button");
    EXPECT_FALSE(popup->getCodeButton->isHidden());
    // The counter is already back at its starting value, which lets the next request count from
    // the top again.
    EXPECT_EQ(popup->countDownTime, 60);
    EXPECT_FALSE(popup->countDownTimer);
    // Running out does not ask for a new code; that takes a tap on the button.
    EXPECT_EQ(sent(kCodePath).size(), 1u);
}

TEST_F(VerificationCodeTest, AFailedCodeRequestHintsAndLeavesTheButton) {
    peer::HttpReply notJson = peer::HttpReply::text("ok", "text/plain");
    // Success needs a JSON object with resultcode 0 and resultmsg "success" together. The replies
    // break this in turn: no answer, a wrong code, a wrong message, an array instead of an object,
    // and plain text.
    const std::vector<peer::HttpReply> failures{
        detailDropped(), peer::HttpReply::json(R"({"resultcode":1,"resultmsg":"success"})"),
        peer::HttpReply::json(R"({"resultcode":0,"resultmsg":"sent"})"), peer::HttpReply::json(R"(["success"])"), notJson};
    for (size_t i = 0; i < failures.size(); ++i) {
        // Reset in each round, so the hint checked below belongs to this round's reply.
        IMUIUtility::resetForTesting();
        http.enqueue("GET", kCodePath, failures[i]);
        // Each earlier round sent one request, so i is also the count so far: the round with i = 2
        // waits for the third request.
        auto popup = show(i);
        EXPECT_EQ(hint(), JobResumeAuthcodeView::kNetworkFailure) << i;
        EXPECT_EQ(countdown(*popup), "button") << i;
        EXPECT_FALSE(popup->countDownTimer) << i;
        popup->dismiss();
    }
}

TEST_F(VerificationCodeTest, ConfirmHandsOnAnyTypedCodeAndRefusesAnEmptyOne) {
    http.on("GET", kCodePath, peer::HttpReply::json(R"({"resultcode":0,"resultmsg":"success"})"));
    auto popup = show();
    // Nothing has been typed yet. The tap is refused with a hint, the delegate is not called, and
    // the focus moves to the code field.
    ASSERT_TRUE(ui::drive::tap(*popup->confirmButton));
    EXPECT_EQ(hint(), JobResumeAuthcodeView::kEmptyCode);
    EXPECT_TRUE(heardCodes->codes.empty());
    EXPECT_EQ(window->firstResponder(), popup->textAuthcode.get());
    ui::drive::advance(2.5);  // the hint goes

    // Passed on unchanged, no trimming or digit check; the pop-up stays open.
    ui::drive::type(*popup->textAuthcode, "12a ");
    ASSERT_TRUE(ui::drive::tap(*popup->confirmButton));
    // A single entry also shows that the refused tap above added nothing.
    EXPECT_EQ(heardCodes->codes, (std::vector<std::string>{"12a "}));
    EXPECT_EQ(record->code, "12a ");
    EXPECT_NE(window->firstResponder(), popup->textAuthcode.get());
    EXPECT_TRUE(popup->superview());

    // A wrong code's message stays until the next tap on the code button, which clears it
    // before asking again.
    popup->appearFeedbackErrorMsg("验证码错误");
    EXPECT_TRUE(shows("验证码错误"));
    // Longer than the 59 ticks of the countdown, so the code button is visible again for the tap
    // below, and the message is seen to outlast the countdown.
    ui::drive::advance(60.0);
    EXPECT_TRUE(shows("验证码错误"));
    ASSERT_TRUE(ui::drive::tap(*popup->getCodeButton));
    EXPECT_FALSE(shows("验证码错误"));
    EXPECT_EQ(popup->feedbackLabel->text(), "");
    fd::RunLoop::main().runUntil([&] { return countdown(*popup) != "button"; }, 10);
    EXPECT_EQ(countdown(*popup), "59s 重发");
    // One request came from showing the pop-up, the other from the tap.
    EXPECT_EQ(sent(kCodePath).size(), 2u);
}

TEST_F(VerificationCodeTest, TheDimmedAreaOnlyClosesTheKeyboardAndCancelStopsTheCountdown) {
    http.on("GET", kCodePath, peer::HttpReply::json(R"({"resultcode":0,"resultmsg":"success"})"));
    auto popup = show();
    ui::drive::tap(*popup->textAuthcode);
    EXPECT_EQ(window->firstResponder(), popup->textAuthcode.get());
    // The panel's frame ends at y = 100 + 185 = 285, so this point lies well below it, on the
    // dimming layer.
    ASSERT_TRUE(ui::drive::tapAt(ui::Point{160, 500}));
    settle();
    EXPECT_EQ(window->firstResponder(), nullptr);
    EXPECT_TRUE(popup->superview());
    // The text is captured instead of assuming "59s", since only its staying the same matters
    // later. It must not be "button", or there would be no running countdown to stop.
    const std::string atDismissal = countdown(*popup);
    EXPECT_NE(atDismissal, "button");

    size_t cancels = events("tjob_resume_download_check_cancell_click").size();
    ASSERT_TRUE(ui::drive::tap(*popup->cancelButton));
    EXPECT_EQ(events("tjob_resume_download_check_cancell_click").size(), cancels + 1);
    EXPECT_FALSE(popup->superview());
    // Expired means the layer was destroyed, not just taken off the screen. The pop-up itself
    // lives on through the local pointer, so its members can still be read.
    EXPECT_TRUE(popup->backgroundView.expired());
    EXPECT_FALSE(shows("手机号验证"));
    // Dismissed, the countdown no longer runs.
    EXPECT_FALSE(popup->countDownTimer);
    // Enough time for a running countdown to finish and show the button again; the unchanged label
    // proves that no tick arrived.
    ui::drive::advance(60.0);
    EXPECT_EQ(countdown(*popup), atDismissal);
    EXPECT_TRUE(popup->getCodeButton->isHidden());
}
