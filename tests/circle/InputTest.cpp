#include "circle/feed/JobCircleReplyInputView.h"
#include "circle/support/CircleTextLimit.h"
#include "foundation/RunLoop.h"
#include "ui/Driver.h"
#include "ui/Keyboard.h"
#include "ui/Screen.h"
#include "ui/Window.h"

#include <gtest/gtest.h>

TEST(CircleTextLimit, CutsKeepWholeCharacters) {
    const std::string family = "👨‍👩‍👧";  // 8 units, one character
    struct Case {
        std::string text;
        size_t limit;
        std::string kept;
    } cases[] = {
        {"abc", 5, "abc"},
        {"abcdef", 3, "abc"},
        {"招聘服务员", 2, "招聘"},
        {"ab😀", 3, "ab"},        // the emoji's second half would pass the limit
        {"ab😀", 4, "ab😀"},
        {"a" + family + "b", 8, "a"},
        {"a" + family + "b", 9, "a" + family},
        {"👍🏽x", 3, ""},          // a thumb with its skin tone is one character of 4 units
        {"e\u0301e", 1, ""},      // a letter with its combining accent stays together
        {"", 0, ""},
    };
    for (const auto& c : cases) EXPECT_EQ(CircleTextLimit::prefix(c.text, c.limit), c.kept) << c.text << " " << c.limit;

    // Changes: typing at the limit, pasting over it, replacing a selection.
    const std::string full(100, 'a');
    EXPECT_EQ(CircleTextLimit::overflow(std::string(99, 'a'), {99, 0}, "b", 100), std::nullopt);
    EXPECT_EQ(CircleTextLimit::overflow(std::string(99, 'a'), {99, 0}, "😀", 100), std::string(99, 'a'));
    EXPECT_EQ(CircleTextLimit::overflow(std::string(95, 'a'), {95, 0}, std::string(10, 'b'), 100),
              std::string(95, 'a') + "bbbbb");
    EXPECT_EQ(CircleTextLimit::overflow(full, {0, 2}, "😀", 100), std::nullopt);
    EXPECT_EQ(CircleTextLimit::overflow(full, {0, 1}, "😀", 100), "😀" + std::string(98, 'a'));
}

// The reply bar rises with the keyboard and tells its owner the keyboard's height; it goes back
// down, reporting 0, when the keyboard leaves.
TEST(CircleReplyInput, FollowsTheKeyboard) {
    ui::Screen::main().setSize({320, 568});
    ui::Screen::main().setScale(2);
    auto window = ui::drive::resetForTesting();
    auto host = std::make_shared<ui::View>(ui::Rect{0, 0, 320, 504});
    window->addSubview(host);
    ui::Keyboard::shared().setHeight(258);
    auto bar = JobCircleReplyInputView::create({0, 460, 320, 44}, host.get());
    std::vector<double> heights;
    bar->keyBoardChangeBlock = [&](double height) { heights.push_back(height); };
    host->addSubview(bar);
    bar->showCommentView();
    ui::drive::advance(1);
    ui::drive::settle();
    EXPECT_EQ(heights, std::vector<double>{258});
    EXPECT_DOUBLE_EQ(bar->keyboardHeight, 258);
    EXPECT_DOUBLE_EQ(bar->transform().ty, -258);
    EXPECT_FALSE(bar->tapView().isHidden());
    EXPECT_DOUBLE_EQ(bar->tapView().alpha(), 0.3);

    // Growing text keeps the bar's bottom edge where it is.
    const double bottom = bar->frame().maxY();
    bar->setText(std::string(200, 'x'));
    ui::drive::advance(1);
    EXPECT_DOUBLE_EQ(bar->frame().size.height, 78);
    EXPECT_DOUBLE_EQ(bar->frame().maxY(), bottom);

    bar->textView().resignFirstResponder();
    ui::drive::advance(1);
    ui::drive::settle();
    EXPECT_EQ(heights, (std::vector<double>{258, 0}));
    EXPECT_DOUBLE_EQ(bar->transform().ty, 0);
    ui::Keyboard::shared().resetForTesting();
    bar->removeFromSuperview();
    fd::RunLoop::main().resetForTesting();
}
