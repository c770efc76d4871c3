/*
 * Presents a message composer from a root screen, works it by taps and typing, and checks what it
 * shows, what it reports and when it leaves. Each test fills in the composer's fields before
 * presenting it and then looks up views by their text. A composer that ends reports to the
 * Presenter, which keeps the outcome and dismisses it; with no delegate it has to leave by itself.
 * After an animated step the tests move the clock on with drive::advance before checking, after an
 * unanimated one they only settle.
 */
#include "UiTest.h"

#include "ui/Control.h"
#include "ui/Keyboard.h"
#include "ui/MessageComposeViewController.h"
#include "ui/TextView.h"

using namespace ui;

namespace {
// Results pile up over the rounds while bodySent keeps only the latest body, so a test can check
// each round's outcome and also that no round reported twice.
struct Presenter : ViewController, MessageComposeViewControllerDelegate {
    std::vector<MessageComposeResult> results;
    std::string bodySent;
    void messageComposeViewControllerDidFinishWithResult(MessageComposeViewController& composer,
                                                         MessageComposeResult result) override {
        results.push_back(result);
        bodySent = composer.body;
        dismissViewController(true);
    }
};
}  // namespace

using ComposerTest = UiTest;

// The composer shows its recipients and body, and its "取消" and "发送" each end it through the
// delegate, which dismisses it; the body sent is what the person made of it.
TEST_F(ComposerTest, CancelAndSendEachEndTheComposer) {
    auto presenter = std::make_shared<Presenter>();
    window->setRootViewController(presenter);
    drive::settle();
    // One presenter serves both rounds, so results.back() belongs to the current round and the
    // list must hold exactly two at the end.
    for (const auto& [button, result] :
         {std::pair("取消", MessageComposeResult::Cancelled), std::pair("发送", MessageComposeResult::Sent)}) {
        auto composer = std::make_shared<MessageComposeViewController>();
        composer->messageComposeDelegate = presenter;
        composer->recipients = {"13900008101", "13900008102"};
        composer->body = "我为您推荐:";
        presenter->presentViewController(composer, true);
        drive::advance(0.5);
        EXPECT_TRUE(drive::findByText(*composer->view(), "收件人：13900008101, 13900008102"));
        // The cast gives null both when no view has this text and when the view found is not a
        // text field, so one assertion covers both.
        auto* body = dynamic_cast<TextView*>(drive::findByText(*composer->view(), "我为您推荐:"));
        ASSERT_NE(body, nullptr);
        ASSERT_TRUE(drive::tap(*body));
        // Typing adds at the end: "我为您推荐:" becomes "我为您推荐:服务员", which the composer's body must
        // hold by the time the delegate is told.
        drive::type(*body, "服务员");
        View* shown = drive::findByText(*composer->view(), button);
        ASSERT_NE(shown, nullptr) << button;
        ASSERT_TRUE(drive::tap(*shown)) << button;
        drive::advance(0.5);
        EXPECT_EQ(presenter->results.back(), result) << button;
        EXPECT_EQ(presenter->bodySent, "我为您推荐:服务员");
        EXPECT_EQ(presenter->presentedViewController(), nullptr) << button;
    }
    EXPECT_EQ(presenter->results.size(), 2u);
}

// With its delegate gone, "取消" still takes the composer away.
TEST_F(ComposerTest, WithNoDelegateLeftTheComposerDismissesItself) {
    auto presenter = std::make_shared<ViewController>();
    window->setRootViewController(presenter);
    drive::settle();
    // No delegate is set here, so nothing but the composer itself can dismiss it.
    auto composer = std::make_shared<MessageComposeViewController>();
    composer->recipients = {"13900008101"};
    presenter->presentViewController(composer, true);
    drive::advance(0.5);
    ASSERT_TRUE(drive::tap(*drive::findByText(*composer->view(), "取消")));
    drive::advance(0.5);
    EXPECT_EQ(presenter->presentedViewController(), nullptr);
}

// A long body shows whole: the field grows upward with its lines from the foot, and stands above
// the keyboard while it shows.
TEST_F(ComposerTest, TheBodyShowsItsWholeTextAboveTheKeyboard) {
    auto presenter = std::make_shared<Presenter>();
    window->setRootViewController(presenter);
    drive::settle();
    auto composer = std::make_shared<MessageComposeViewController>();
    composer->messageComposeDelegate = presenter;
    composer->body = "我为您推荐:招聘收银员 五险一金 包吃包住 月薪面议 地址在北京市东城区东长安街1号 "
                     "http://127.0.0.1:8080/job/detail?infoid=1234567890&from=share";
    presenter->presentViewController(composer, true);
    drive::advance(0.5);
    auto* body = dynamic_cast<TextView*>(drive::findByText(*composer->view(), composer->body));
    ASSERT_NE(body, nullptr);
    const TextView::Lines lines = body->visibleLines();
    // Guards the premise: a body of one or two lines would not show that the field grows.
    EXPECT_GT(lines.total, 2);
    EXPECT_EQ(int(lines.shown.size()), lines.total);
    const double height = composer->view()->bounds().height();
    // The foot of the field lies 5 points above the foot of the view. A window coordinate is
    // compared with the view's own height, which agrees only while the view starts at the top of
    // the window.
    EXPECT_NEAR(drive::frameInWindow(*body).maxY(), height - 5, 0.5);

    ASSERT_TRUE(drive::tap(*body));
    drive::advance(0.5);
    ASSERT_TRUE(Keyboard::shared().isVisible());
    // Y grows downward, so a bottom edge no greater than the keyboard's top edge means the field
    // is clear of it.
    EXPECT_LE(drive::frameInWindow(*body).maxY(), Keyboard::shared().frame().minY());
    // Moving up for the keyboard must not cost the field any of its lines.
    EXPECT_EQ(int(body->visibleLines().shown.size()), body->visibleLines().total);
    View* send = drive::findByText(*composer->view(), "发送");
    ASSERT_NE(send, nullptr);
    EXPECT_TRUE(drive::isVisible(*send));
    EXPECT_LE(drive::frameInWindow(*send).maxY(), Keyboard::shared().frame().minY());
}

// "发送" is disabled while the body and the recipients are empty, and enabled by either.
TEST_F(ComposerTest, SendWaitsForABodyOrARecipient) {
    auto presenter = std::make_shared<Presenter>();
    window->setRootViewController(presenter);
    drive::settle();
    struct Case {
        std::vector<std::string> recipients;
        std::string body;
        bool enabled;
    };
    for (const Case& c : {Case{{}, "", false}, Case{{"13900008101"}, "", true}, Case{{}, "你好", true}}) {
        auto composer = std::make_shared<MessageComposeViewController>();
        composer->messageComposeDelegate = presenter;
        composer->recipients = c.recipients;
        composer->body = c.body;
        presenter->presentViewController(composer, false);
        drive::settle();
        auto* send = dynamic_cast<Control*>(drive::findByText(*composer->view(), "发送"));
        ASSERT_NE(send, nullptr);
        EXPECT_EQ(send->isEnabled(), c.enabled) << c.body;
        if (!c.enabled) {
            // The tap on the disabled button must end nothing, so the composer is still the
            // presented screen afterwards.
            drive::tap(*send);
            EXPECT_EQ(presenter->presentedViewController(), composer.get());
            // The body is empty in this case, so the field is looked up by its type instead of its
            // text.
            auto* body = drive::findAll<TextView>(*composer->view()).front();
            ASSERT_TRUE(drive::tap(*body));
            drive::type(*body, "好");
            // The same button object is asked again, so its state has to follow the typing without
            // a new presentation.
            EXPECT_TRUE(send->isEnabled());
        }
        // A presenter shows one screen at a time, so each round's composer has to go before the
        // next is presented.
        presenter->dismissViewController(false);
        drive::settle();
    }
}
