/*
 * Checks how the drawn alert box lays out its title, message, input and buttons, and how it opens,
 * closes and gives way to the keyboard. Tests build boxes through the fixture's make, which passes
 * one Recorder as delegate, so a tap comes back as strings in call order. Animations are stepped
 * by hand with ui::drive::advance. The showing state and the keyboard are shared between boxes,
 * which is why SetUp resets both before each test.
 */
#include "WidgetTest.h"

#include "foundation/NotificationCenter.h"
#include "render/Renderer.h"
#include "ui/Keyboard.h"
#include "widgets/IMAlertView2.h"

namespace {

// The suffix reads superview() at the moment of the call, so an entry such as "will 1 shown" also
// proves that the box was still in the window then.
struct Recorder : IMAlertView2Delegate {
    std::vector<std::string> calls;
    void willDismissWithAlertViewWithButtonIndex(IMAlertView2& a, int i) override {
        calls.push_back("will " + std::to_string(i) + (a.superview() ? " shown" : " gone"));
    }
    void didDismissWithAlertViewWithButtonIndex(IMAlertView2& a, int i) override {
        calls.push_back("did " + std::to_string(i) + (a.superview() ? " shown" : " gone"));
    }
};

class AlertBoxTest : public WidgetTest {
protected:
    void SetUp() override {
        WidgetTest::SetUp();
        IMAlertView2::resetForTesting();
        ui::Keyboard::shared().resetForTesting();
    }
    // The cancel button comes first, so it has index 0 and others[0] has index 1. Type 1 adds a
    // text input, type 0 has none.
    std::shared_ptr<IMAlertView2> make(unsigned type, std::optional<std::string> title,
                                       std::optional<std::string> message, std::vector<std::string> others = {}) {
        return IMAlertView2::create(type, title, message, recorder, "取消", others);
    }
    std::shared_ptr<Recorder> recorder = std::make_shared<Recorder>();
};

TEST_F(AlertBoxTest, BoxHeightsAndPlacesFollowTheContent) {
    const double w = 280;
    // The smallest box is an 80-point body over a 40-point button row. Centred in a height of 568
    // it starts at y = 224.
    EXPECT_EQ(make(0, std::nullopt, std::nullopt)->showRect, (ui::Rect{20, (568 - 120) / 2.0, w, 120}));
    EXPECT_EQ(IMAlertView2::boxWidth(), w);

    // An empty message makes no label at all, just as a missing one does. The 20-point title is
    // then centred in the body: (80 - 20) / 2 = 30.
    auto titled = make(0, "提示", "");
    EXPECT_EQ(titled->titleLabel->frame(), (ui::Rect{10, 30, w - 20, 20}));
    EXPECT_EQ(titled->messageLabel, nullptr);

    auto oneLine = make(0, std::nullopt, "确定删除？");
    double h = oneLine->messageLabel->frame().height();
    EXPECT_LT(h, 60);
    EXPECT_DOUBLE_EQ(oneLine->messageLabel->frame().y(), (80 - h) / 2);
    EXPECT_EQ(oneLine->messageLabel->font().pointSize, 16);
    EXPECT_EQ(oneLine->showRect.height(), 120);

    auto input = make(1, std::nullopt, std::nullopt, {"确定"});
    EXPECT_EQ(input->textInput->frame(), (ui::Rect{10, 35, w - 20, 30}));
    EXPECT_EQ(input->showRect.height(), 120);
    // The two halves share half a point: the first runs from -0.5 to 140 and the second from 139.5
    // to 280.
    EXPECT_EQ(input->buttonInstances[0]->frame(), (ui::Rect{-0.5, 80, w / 2 + 0.5, 40}));
    EXPECT_EQ(input->buttonInstances[1]->frame(), (ui::Rect{w / 2 - 0.5, 80, w / 2 + 0.5, 40}));

    // A title pushes the input down by 25 points and makes the box 40 points taller.
    auto titledInput = make(1, "备注", std::nullopt);
    EXPECT_EQ(titledInput->textInput->frame().y(), 60);
    EXPECT_EQ(titledInput->showRect.height(), 160);

    // From three buttons on they are stacked. Each starts 39.5 below the last, so 40-point rows
    // overlap by half a point, and the box ends at 159 + 39.5 = 198.5.
    auto three = make(0, std::nullopt, std::nullopt, {"一", "二"});
    ASSERT_EQ(three->buttonInstances.size(), 3u);
    double ys[] = {80, 119.5, 159};
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(three->buttonInstances[size_t(i)]->frame(), (ui::Rect{0.5, ys[i], w + 1, 40}));
    EXPECT_EQ(three->showRect.height(), 198.5);

    // A long message without a title grows the box.
    std::string longText(200, 'x');
    // Spaces split the text into ten-letter words, which gives the label places to wrap.
    for (size_t i = 10; i < longText.size(); i += 11) longText[i] = ' ';
    auto tall = make(0, std::nullopt, longText);
    double th = tall->messageLabel->frame().height();
    ASSERT_GT(th, 60);
    EXPECT_EQ(tall->messageLabel->frame(), (ui::Rect{10, 10, w - 20, th}));
    EXPECT_DOUBLE_EQ(tall->showRect.height(), th + 20 + 40);
}

TEST_F(AlertBoxTest, ShowSlidesUpAndASecondShowIsIgnored) {
    auto first = make(0, "提示", "内容", {"确定"});
    auto second = make(0, "另一个", "", {});
    first->show();
    // While the first box is still sliding in, show on another returns without adding it, and
    // nothing is queued for later.
    second->show();
    EXPECT_EQ(second->superview(), nullptr);
    ui::drive::advance(0.15);
    // Half way through the slide the presentation frame is still lower on the screen than the
    // final place.
    EXPECT_GT(first->alertBox->presentationFrame().y(), first->showRect.y());
    ui::drive::advance(0.15);
    EXPECT_EQ(first->alertBox->frame(), first->showRect);
    ui::Renderer::saveScreenshotIfRequested(*window, "alert_box");
    // The first box was never dismissed, yet now that its slide is over the same call goes
    // through.
    second->show();
    EXPECT_EQ(second->superview(), window.get());
}

TEST_F(AlertBoxTest, ButtonTellsTheDelegateAroundTheClosing) {
    auto alert = make(0, "提示", "内容", {"确定"});
    alert->show();
    ui::drive::advance(0.3);
    ASSERT_TRUE(ui::drive::tap(*alert->buttonInstances[1]));
    // Both calls arrive with the tap itself, before any time passes. Even in the "did" call the
    // box is still in the window; it leaves during the following 0.3 seconds.
    EXPECT_EQ(recorder->calls, (std::vector<std::string>{"will 1 shown", "did 1 shown"}));
    ui::drive::advance(0.3);
    EXPECT_EQ(alert->superview(), nullptr);
    EXPECT_FALSE(IMAlertView2::isShowing());
}

// Like the platform's alerts, the box sits above the app's content: a loading view or hint
// shown after it, or brought to the front, covers neither the box nor its buttons.
TEST_F(AlertBoxTest, BoxStaysAboveLoadingViewsAndHints) {
    auto alert = make(0, "提示", "确定退出？", {"确定"});
    alert->show();
    ui::drive::advance(0.3);
    IMUIUtility::showLoading("");
    IMUIUtility::showSucceedHintCompletionBlock("", nullptr);
    ui::drive::advance(0.5);
    // The last subview is drawn on top and is hit first.
    EXPECT_EQ(window->subviews().back().get(), alert.get());
    window->bringSubviewToFront(IMUIUtility::loadingView());
    EXPECT_EQ(window->subviews().back().get(), alert.get());
    ui::Renderer::saveScreenshotIfRequested(*window, "alert_box_above_loading");
    ASSERT_TRUE(ui::drive::tap(*alert->buttonInstances[1]));
    EXPECT_EQ(recorder->calls, (std::vector<std::string>{"will 1 shown", "did 1 shown"}));
}

TEST_F(AlertBoxTest, KickoutRemovesWithoutTellingAnyone) {
    auto alert = make(0, "提示", "内容");
    alert->show();
    fd::NotificationCenter::defaultCenter().post("im_dialog_close");
    // No time is advanced here: the box must be gone by the time post returns.
    EXPECT_EQ(alert->superview(), nullptr);
    EXPECT_TRUE(recorder->calls.empty());
}

TEST_F(AlertBoxTest, InputBoxKeepsAboveTheKeyboard) {
    auto alert = make(1, "备注", "请输入备注", {"确定"});
    alert->show();
    ui::drive::advance(0.3);
    ui::Keyboard::shared().show();
    double boxHeight = alert->showRect.height();
    // The bottom edge of the box rests on the top of the 216-point keyboard.
    EXPECT_DOUBLE_EQ(alert->alertBox->frame().y(), 568 - boxHeight - 216);
    ui::Keyboard::shared().hide();
    EXPECT_EQ(alert->alertBox->frame(), alert->showRect);
    // A keyboard that does not reach the box leaves it in place.
    ui::Keyboard::shared().setHeight(20);
    ui::Keyboard::shared().show();
    EXPECT_EQ(alert->alertBox->frame(), alert->showRect);
}
}  // namespace
