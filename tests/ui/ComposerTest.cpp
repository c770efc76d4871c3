#include "UiTest.h"

#include "ui/MessageComposeViewController.h"
#include "ui/TextView.h"

using namespace ui;

namespace {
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
    for (const auto& [button, result] :
         {std::pair("取消", MessageComposeResult::Cancelled), std::pair("发送", MessageComposeResult::Sent)}) {
        auto composer = std::make_shared<MessageComposeViewController>();
        composer->messageComposeDelegate = presenter;
        composer->recipients = {"13900008101", "13900008102"};
        composer->body = "我为您推荐:";
        presenter->presentViewController(composer, true);
        drive::advance(0.5);
        EXPECT_TRUE(drive::findByText(*composer->view(), "收件人：13900008101, 13900008102"));
        auto* body = dynamic_cast<TextView*>(drive::findByText(*composer->view(), "我为您推荐:"));
        ASSERT_NE(body, nullptr);
        ASSERT_TRUE(drive::tap(*body));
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
    auto composer = std::make_shared<MessageComposeViewController>();
    composer->recipients = {"13900008101"};
    presenter->presentViewController(composer, true);
    drive::advance(0.5);
    ASSERT_TRUE(drive::tap(*drive::findByText(*composer->view(), "取消")));
    drive::advance(0.5);
    EXPECT_EQ(presenter->presentedViewController(), nullptr);
}
