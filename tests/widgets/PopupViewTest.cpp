/*
 * Tests a pop-up whose own frame is the sheet: how its height follows from the content, and how it
 * opens and closes. Each test attaches it to a view controller and, where it is shown, steps the
 * clock by the slide's duration. The controller is held by the test, so its link to the pop-up can
 * still be looked up after closing.
 */
#include "WidgetTest.h"

#include "foundation/NotificationCenter.h"
#include "ui/Screen.h"
#include "widgets/IMPopupView.h"

class PopupViewTest : public WidgetTest {};

TEST_F(PopupViewTest, HeightIsContentPlusTitleBarUpToFourFifthsOfTheScreen) {
    const double screen = ui::Screen::main().bounds().height();  // 568
    struct Case {
        double content;
        double height;
    } cases[] = {{129, 173}, {0, screen * 0.8}, {-5, screen * 0.8}, {500, screen * 0.8}, {410.4, 454.4}};
    // 129 + 44 = 173 is used as it is, while 500 + 44 = 544 is cut to 454.4. The last case, 410.4
    // + 44, lands exactly on the limit, and zero or less takes the limit too.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.content);
        auto popup = IMPopupView::initWithViewControllerTitleContentHeight(std::make_shared<ui::ViewController>(),
                                                                            "账号选择", c.content);
        EXPECT_DOUBLE_EQ(popup->frame().height(), c.height);
        EXPECT_DOUBLE_EQ(popup->contentViewController()->view()->frame().y(), IMPopupView::kTitleBarHeight);
    }
}

TEST_F(PopupViewTest, SlidesUpAndClosesAtOnceOnTheCloseAllDialogsNotification) {
    auto content = std::make_shared<ui::ViewController>();
    auto popup = IMPopupView::initWithViewControllerTitleContentHeight(content, "账号选择", 129);
    EXPECT_EQ(IMPopupView::imPopupView(*content), popup);
    popup->popupView();
    EXPECT_TRUE(popup->isShown());
    ui::drive::advance(IMPopupView::kSlideDuration);
    EXPECT_DOUBLE_EQ(ui::drive::frameInWindow(*popup).y(), 568 - 173);
    EXPECT_NE(ui::drive::findByText(*window, "账号选择"), nullptr);

    fd::NotificationCenter::defaultCenter().post(IMPopupView::kDialogCloseNotification, nullptr);
    // Checked with no clock step: unlike the animated dismissal, this way of closing does not wait
    // for a slide.
    EXPECT_FALSE(popup->isShown());
    EXPECT_EQ(popup->superview(), nullptr);
    EXPECT_EQ(IMPopupView::imPopupView(*content), nullptr);
    EXPECT_EQ(ui::drive::findByText(*window, "账号选择"), nullptr);
}

TEST_F(PopupViewTest, AnimatedDismissSlidesDownFirst) {
    auto content = std::make_shared<ui::ViewController>();
    auto popup = IMPopupView::initWithViewControllerTitleContentHeight(content, "标题", 100);
    popup->popupView();
    ui::drive::advance(IMPopupView::kSlideDuration);
    popup->dissmisPopupViewWithAnimated(true);
    // The pop-up counts as shown until the slide has ended, and only then is the controller's link
    // gone.
    EXPECT_TRUE(popup->isShown());
    ui::drive::advance(IMPopupView::kSlideDuration);
    EXPECT_FALSE(popup->isShown());
    EXPECT_EQ(IMPopupView::imPopupView(*content), nullptr);
}
