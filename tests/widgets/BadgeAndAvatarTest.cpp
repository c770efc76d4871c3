/*
 * Checks the number badges, the star rating and the round avatar, partly by frames and texts and
 * partly by rendered pixels. Several tests reuse one view through a series of values, so they also
 * show that nothing from the previous value is left behind.
 */
#include "WidgetTest.h"

#include "base/screen/ColorAdditions.h"
#include "render/Renderer.h"
#include "ui/Image.h"
#include "ui/ImageView.h"
#include "widgets/avatar/IMUserHeaderView.h"
#include "widgets/badge/IMBadgeView.h"

using BadgeAndAvatarTest = WidgetTest;

TEST_F(BadgeAndAvatarTest, BadgeWidensWithTheDigitsAndHidesAtZero) {
    auto badge = IMBadgeView::badgeViewWithNum(5);
    EXPECT_EQ(badge->frame(), ui::Rect(0, 0, 17, 17));
    // One digit is 17 points wide, two are 27 and "99+" is 37; 99 is the last number shown as it
    // is. The order matters: after the wide values the badge has to shrink again.
    const std::tuple<int, double, std::string> cases[] = {{50, 27, "50"}, {150, 37, "99+"}, {100, 37, "99+"},
                                                          {99, 27, "99"},  {5, 17, "5"}};
    for (const auto& [n, w, text] : cases) {
        badge->setBadgeNumber(n);
        EXPECT_EQ(badge->frame().width(), w) << n;
        EXPECT_EQ(badge->displayedText(), text) << n;
        EXPECT_FALSE(badge->isHidden());
    }
    badge->setBadgeNumber(150);
    badge->setBadgeNumber(0);
    EXPECT_TRUE(badge->isHidden());
    EXPECT_EQ(badge->frame().width(), 37);  // the width stays
    badge->setBadgeNumber(3);
    EXPECT_EQ(badge->displayedText(), "3");
    EXPECT_FALSE(badge->isHidden());
}

TEST_F(BadgeAndAvatarTest, NumberTipsCapAndStars) {
    JobNumberTip tip(ui::Rect(0, 0, 40, 20));
    tip.setCount(250);
    // This tip also stops at 99, but without the plus sign of the badge.
    EXPECT_EQ(tip.countText(), "99");
    EXPECT_EQ(tip.bgColor, ui::Color::rgba(1, 149 / 255.0, 0));

    struct Case {
        double rating;
        int yellow, grey;
        double partial;  // width of the partial star, 0 for none
    };
    // A partial star is the fraction of 12.5 points: 4.2 leaves 0.2 x 12.5 = 2.5. It lies over a
    // grey star, so full and grey stars still add up to five.
    const Case cases[] = {{3.5, 3, 2, 6.25}, {0, 0, 5, 0}, {5, 5, 0, 0}, {4.2, 4, 1, 2.5}};
    for (const auto& c : cases) {
        IMStarView stars(ui::Rect(10, 20, 300, 300), c.rating);
        // Only the origin of the given rect is used. Five stars 15 points apart, each 12.5 wide,
        // take 4 x 15 + 12.5 = 72.5.
        EXPECT_EQ(stars.frame(), ui::Rect(10, 20, 72.5, 12));
        int yellow = 0, grey = 0;
        double partial = 0;
        for (auto& s : stars.subviews()) {
            auto* iv = static_cast<ui::ImageView*>(s.get());
            if (iv->frame().width() < 12.5) {
                partial = iv->frame().width();
                // The position checks use the running counts, so they rely on the full yellow
                // stars coming before the partial and grey ones among the subviews.
                EXPECT_EQ(iv->frame().x(), 15 * yellow);
                EXPECT_TRUE(iv->clipsToBounds());
            } else if (iv->image()->name() == "startyellow") {
                ++yellow;
            } else {
                EXPECT_EQ(iv->frame().x(), 15 * (yellow + grey));
                ++grey;
            }
        }
        EXPECT_EQ(yellow, c.yellow) << c.rating;
        EXPECT_EQ(grey, c.grey) << c.rating;
        EXPECT_NEAR(partial, c.partial, 1e-9) << c.rating;
    }
}

TEST_F(BadgeAndAvatarTest, ShortNamesFromEitherEnd) {
    const std::tuple<std::optional<std::string>, bool, std::optional<std::string>> cases[] = {
        {"王小明", true, "王"},   {"王小明", false, "明"}, {"Alex", true, "Al"}, {"Alex", false, "ex"},
        {"A王", true, "A王"},     {"王", true, "王"},     {"a", false, "a"},     {"", true, ""},
        {std::nullopt, true, std::nullopt},
    };
    // A Chinese character at the chosen end stands alone, otherwise two characters are taken. A
    // missing name stays missing and does not become an empty one.
    for (const auto& [name, left, want] : cases)
        EXPECT_EQ(IMUserHeaderView::getShortNameLeftOrder(name, left), want) << name.value_or("(nil)") << left;
}

TEST_F(BadgeAndAvatarTest, HeaderViewTakesOnlineAndOfflineColours) {
    auto v = ui::make<IMUserHeaderView>();
    EXPECT_EQ(v->backgroundColor(), ui::Color::clear());
    EXPECT_FALSE(v->clipsToBounds());
    v->setFrameUserNameIsOnLine(ui::Rect(0, 0, 45, 45), "王", true);
    EXPECT_EQ(v->frame(), ui::Rect(0, 0, 45, 45));
    EXPECT_EQ(v->bgColor, ColorAdditions::colorWithStringColorAlpha("#faebe8", 1));
    EXPECT_EQ(v->lblColor, ColorAdditions::colorWithStringColorAlpha("#f2977c", 1));
    // A 45-point square draws a full circle: the corners stay clear, the middle is the disc.
    auto shot = ui::Renderer::render(*v);
    auto corner = shot->pixel(1, 1);
    ASSERT_TRUE(corner);
    EXPECT_EQ(corner->a, 0);
    // The picture has two pixels per point, so the view is 90 pixels wide and row 45 is its
    // middle.
    auto edge = shot->pixel(4, 45);  // on the left edge, half way down
    ASSERT_TRUE(edge);
    EXPECT_GT(edge->a, 0.9);
    v->setFrameUserNameIsOnLine(ui::Rect(0, 0, 45, 45), "", true);
    EXPECT_EQ(ui::Renderer::render(*v)->pixel(45, 45)->a, 0);  // an empty name draws nothing
    // Offline, the name no longer affects the colours: the same name now gets the grey pair.
    v->setFrameUserNameIsOnLine(ui::Rect(0, 0, 45, 45), "王", false);
    EXPECT_EQ(v->bgColor, ColorAdditions::colorWithStringColorAlpha("#edeef1", 1));
    EXPECT_EQ(v->lblColor, ColorAdditions::colorWithStringColorAlpha("#cecfd1", 1));
}
