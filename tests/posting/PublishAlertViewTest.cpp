/*
 * Takes one progress panel through layout, progress changes, drawing and a tap on its cancel
 * button. It works without the posting fixture, since it needs a window but no peer.
 */
#include "PostingTestSupport.h"

#include "posting/screens/IMPublishAlertView.h"
#include "render/Renderer.h"
#include "ui/Application.h"
#include "ui/Driver.h"
#include "ui/Window.h"

namespace {
struct CancelReceiver : IMPublishAlertViewDelegate {
    int cancels = 0;
    void alertViewOnCancel() override { ++cancels; }
};
}  // namespace

TEST(PublishAlertView, LaysOutDrawsProgressAndCancels) {
    auto window = ui::drive::resetForTesting();
    auto panel = IMPublishAlertView::initWithFrame(ui::Rect(20, 200, 280, 110));
    auto receiver = std::make_shared<CancelReceiver>();
    panel->delegate = receiver;
    window->addSubview(panel);
    panel->setText("正在保存公司资料，请稍候……很长的提示不会换行");
    panel->layoutIfNeeded();
    // The button is centred in the 280-point panel: (280 - 60) / 2 = 110.
    EXPECT_EQ(panel->cancelButton->frame(), ui::Rect(110, 75, 60, 25));
    EXPECT_EQ(panel->promptLabel->frame().origin, ui::Point(20, 35));
    EXPECT_GT(panel->promptLabel->frame().width(), 260);  // not wrapped

    // The bar runs from x 20 to x 260, so its end is 20 + 240 * progress, and 0.5 gives 140.
    // Ending on 0.0 after 1.0 shows that the bar can also shrink.
    for (auto [progress, end] : {std::pair{0.5, 140.0}, std::pair{1.0, 260.0}, std::pair{0.0, 20.0}}) {
        panel->setProgress(progress);
        EXPECT_DOUBLE_EQ(panel->barEndX(), end);
    }
    panel->setProgress(0.5);
    auto image = ui::Renderer::render(*panel);
    ASSERT_TRUE(image);
    ui::drive::tap(*panel->cancelButton);
    EXPECT_EQ(receiver->cancels, 1);
}
