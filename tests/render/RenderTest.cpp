/*
 * Builds small screens, draws them into pictures and checks the colours found at chosen points.
 * Each test starts from a fresh white window, so a translucent colour can be worked out as a mix
 * with white. Flat areas are sampled at single points, while text and icons, whose exact shapes
 * are not fixed here, are checked by counting the pixels that stand out from their background.
 * Where a place depends on layout, it is read from the view itself after layout or animation has
 * been brought to a known state.
 */
#include "base/screen/ButtonAdditions.h"
#include "base/screen/ColorAdditions.h"
#include "render/Renderer.h"
#include "ui/AlertView.h"
#include "ui/Button.h"
#include "ui/Driver.h"
#include "ui/Label.h"
#include "ui/NavigationController.h"
#include "ui/TabBarController.h"
#include "ui/TableView.h"
#include "ui/Window.h"
#include "widgets/IMUIUtility.h"
#include "tests/support/TestFolder.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>

#include <unistd.h>

using ui::Color;
using ui::Rect;

namespace {
// Colour at a point (in points) of a picture drawn at scale 2.
Color at(const ui::Image& img, double x, double y) { return img.pixel(int(x * 2), int(y * 2)).value_or(Color::clear()); }
// Each channel, alpha included, must be closer than `tol`; the default 0.02 is about 5 steps of
// 255.
bool near(Color a, Color b, double tol = 0.02) {
    return std::abs(a.r - b.r) < tol && std::abs(a.g - b.g) < tol && std::abs(a.b - b.b) < tol && std::abs(a.a - b.a) < tol;
}
// Pixels in a rectangle that differ clearly from `background`.
int inked(const ui::Image& img, Rect r, Color background) {
    // Works in pixels, with the far edges left out: a 200 by 30 point label is 400 * 60 = 24000
    // pixels. The wide tolerance of 0.2 leaves out faint edge pixels. A pixel outside the picture
    // reads as clear and would count as ink on an opaque background.
    int n = 0;
    for (int y = int(r.y() * 2); y < int(r.maxY() * 2); ++y)
        for (int x = int(r.x() * 2); x < int(r.maxX() * 2); ++x)
            if (!near(img.pixel(x, y).value_or(Color::clear()), background, 0.2)) ++n;
    return n;
}
}  // namespace

class RenderTest : public ::testing::Test {
protected:
    // The expected colours below are worked out over white, so the background is set here for
    // every test.
    void SetUp() override {
        window = ui::drive::resetForTesting();
        window->setBackgroundColor(Color::whiteColor());
    }
    std::shared_ptr<ui::Window> window;
};

TEST_F(RenderTest, ScreenWithLabelButtonAndAlert) {
    auto label = ui::make<ui::Label>(Rect(20, 40, 200, 30));
    label->setText("招聘信息 Jobs");
    label->setTextColor(Color::black());
    // Has no text and must leave no ink, which shows that the ink counted in the other label comes
    // from its text.
    auto empty = ui::make<ui::Label>(Rect(20, 80, 200, 30));
    auto button = ButtonAdditions::imButtonWithYellowColor();
    button->setFrame(Rect(20, 120, 280, 44));
    button->setTitle("发布");
    auto card = ui::make<ui::View>(Rect(20, 200, 100, 60));
    card->setBackgroundColor(Color::blue());
    card->layer().setCornerRadius(10);
    // The border covers the card's outer 4 points, 200 to 204 at the top, so the sample at 201 is
    // red and the one in the middle, at 230, is blue.
    card->layer().setBorderWidth(4);
    card->layer().setBorderColor(Color::red());
    window->addSubview(label);
    window->addSubview(empty);
    window->addSubview(button);
    window->addSubview(card);

    auto before = ui::Renderer::render(*window);
    ASSERT_TRUE(before);
    // The window's 320 by 568 points at 2 pixels a point, the scale that at() and inked() take for
    // granted.
    EXPECT_EQ(before->pixelWidth(), 640);
    EXPECT_EQ(before->pixelHeight(), 1136);
    EXPECT_TRUE(near(at(*before, 300, 10), Color::whiteColor()));
    EXPECT_GT(inked(*before, label->frame(), Color::whiteColor()), 200);  // text was drawn
    EXPECT_EQ(inked(*before, empty->frame(), Color::whiteColor()), 0);
    EXPECT_TRUE(near(at(*before, 25, 125), ColorAdditions::imQvOrangeColor()));
    // A strip around the button's middle, at 160 points across, where its title is centred.
    EXPECT_GT(inked(*before, Rect(140, 125, 40, 34), ColorAdditions::imQvOrangeColor()), 50);  // white title
    EXPECT_TRUE(near(at(*before, 70, 230), Color::blue()));
    EXPECT_TRUE(near(at(*before, 70, 201), Color::red()));    // the border
    // Half a point in from both edges, this is about 13.4 points from the centre of the 10-point
    // corner, so the window shows there and not the border.
    EXPECT_TRUE(near(at(*before, 20.5, 200.5), Color::whiteColor(), 0.1));  // cut by the corner

    auto alert = ui::make<ui::AlertView>("提示", "确定要删除这个职位吗？", std::weak_ptr<ui::AlertViewDelegate>(),
                                         std::string("取消"), std::vector<std::string>{"确定"});
    alert->show();
    auto shot = ui::Renderer::render(*window);
    // Dimmed white outside the box, the box's panel in the middle, text on it.
    EXPECT_TRUE(near(at(*shot, 5, 5), Color::white(0.6)));
    // The dimming that turns white into 0.6 turns full blue into 0.6 blue. The point lies below
    // the card's 4-point border.
    EXPECT_TRUE(near(at(*shot, 70, 210), Color{0, 0, 0.6, 1}));  // the card, dimmed
    // Found by its text, so the check doesn't depend on where the alert lays out its message.
    Rect box = ui::drive::frameInWindow(*ui::drive::findByText(*alert, "确定要删除这个职位吗？"));
    EXPECT_GT(inked(*shot, box, Color::white(0.97)), 100);
    ui::View* ok = ui::drive::findByText(*alert, "确定");
    // Just inside the corner of the button's text view, where the panel shows and no letter is
    // expected.
    EXPECT_TRUE(near(at(*shot, ui::drive::frameInWindow(*ok).x() + 3, ui::drive::frameInWindow(*ok).y() + 3), Color::white(0.97)));

    // The process number keeps test programs that run at the same time out of each other's folder.
    const TestFolder folder("tessel_render_test_" + std::to_string(::getpid()));
    const std::string dir = folder.string();
    ASSERT_TRUE(ui::Renderer::writePNG(*window, dir + "/screen.png"));
    auto back = ui::Image::fromFile(dir + "/screen.png");
    ASSERT_TRUE(back);
    EXPECT_EQ(back->pixelWidth(), 640);
    // pixel() counts in pixels, so (10, 10) is the point (5, 5) that was checked before saving.
    EXPECT_TRUE(near(*back->pixel(10, 10), Color::white(0.6)));
    // Missing folders are not made on the way: the write just reports that it failed.
    EXPECT_FALSE(ui::Renderer::writePNG(*window, dir + "/no/such/folder/x.png"));

    // A developer's own screenshot folder, if set, gets this screen and stays set for the
    // tests that follow.
    const char* given = std::getenv("TESSEL_SCREENSHOT_DIR");
    // Copied into a string, because the pointer from getenv() may no longer hold once setenv()
    // changes the variable.
    std::optional<std::string> developerDir = given ? std::optional<std::string>(given) : std::nullopt;
    ui::Renderer::saveScreenshotIfRequested(*window, "label-button-alert");
    setenv("TESSEL_SCREENSHOT_DIR", dir.c_str(), 1);
    EXPECT_EQ(ui::Renderer::saveScreenshotIfRequested(*window, "alert"), dir + "/alert.png");
    EXPECT_TRUE(std::filesystem::exists(dir + "/alert.png"));
    unsetenv("TESSEL_SCREENSHOT_DIR");
    EXPECT_EQ(ui::Renderer::saveScreenshotIfRequested(*window, "alert2"), "");
    // Nothing but EXPECTs stands between the change and this line, so a failed check still gets
    // here and the folder is restored.
    if (developerDir) setenv("TESSEL_SCREENSHOT_DIR", developerDir->c_str(), 1);
}

TEST_F(RenderTest, AnimationsAreCaughtMidWayAndMissingImagesShowGrey) {
    auto v = ui::make<ui::View>(Rect(0, 0, 100, 100));
    v->setBackgroundColor(Color::black());
    window->addSubview(v);
    // Linear, so halfway through the black view has opacity 0.5 and gives 0.5 grey over white; at
    // the end only the white is left.
    ui::View::animate(1.0, 0, ui::AnimationCurve::Linear, [&] { v->setAlpha(0); });
    ui::drive::advance(0.5);
    EXPECT_TRUE(near(at(*ui::Renderer::render(*window), 50, 50), Color::white(0.5)));
    ui::drive::advance(0.5);
    EXPECT_TRUE(near(at(*ui::Renderer::render(*window), 50, 50), Color::whiteColor()));

    auto missing = ui::make<ui::ImageView>(Rect(200, 200, 50, 50));
    missing->setImage(ui::Image::named("no_such_image_anywhere"));
    window->addSubview(missing);
    Color c = at(*ui::Renderer::render(*window), 225, 225);
    // Darker than the white window, so something is drawn in place of the missing image.
    EXPECT_LT(c.r, 0.95);
    EXPECT_NEAR(c.r, c.b, 0.01);  // neutral
}

namespace {
struct JobRows : ui::TableViewDataSource {
    int numberOfRowsInSection(ui::TableView&, int) override { return 20; }
    std::shared_ptr<ui::TableViewCell> cellForRowAtIndexPath(ui::TableView& t, ui::IndexPath p) override {
        // A reused cell may come from another row, so its texts are set again each time.
        auto c = t.dequeueReusableCellWithIdentifier("job");
        if (!c) c = ui::make<ui::TableViewCell>(ui::TableViewCellStyle::Value1, "job");
        c->textLabel().setText("职位 " + std::to_string(p.row));
        c->detailTextLabel().setText("北京");
        c->accessoryType = ui::TableViewCellAccessoryType::DisclosureIndicator;
        return c;
    }
};
}  // namespace

TEST_F(RenderTest, NavigationListAndTabsDrawWhereTheyAre) {
    auto list = std::make_shared<ui::ViewController>();
    list->setTitle("职位管理");
    auto table = ui::make<ui::TableView>(ui::TableViewStyle::Plain);
    auto rows = std::make_shared<JobRows>();
    table->dataSource = rows;
    list->setView(table);
    auto nav = std::make_shared<ui::NavigationController>(list);
    nav->navigationBar().setBarTintColor(ColorAdditions::imLightBkgColor());
    list->navigationItem().setRightBarButtonItem(
        std::make_shared<ui::BarButtonItem>("发布", ui::BarButtonItemStyle::Plain, nullptr));
    nav->tabBarItem().title = "管理";
    nav->tabBarItem().badgeValue = "5";
    auto tabs = std::make_shared<ui::TabBarController>();
    auto other = std::make_shared<ui::ViewController>();
    other->tabBarItem().title = "我的";
    tabs->setViewControllers({nav, other});
    window->setRootViewController(tabs);
    ui::drive::settle();
    auto shot = ui::Renderer::render(*window);
    ui::Renderer::saveScreenshotIfRequested(*window, "navigation-list");
    ASSERT_TRUE(shot);
    EXPECT_TRUE(near(at(*shot, 5, 40), ColorAdditions::imLightBkgColor()));   // the bar
    // The middle of the bar, around 160 points across, where the title stands; the next check
    // takes its right end.
    EXPECT_GT(inked(*shot, Rect(100, 20, 120, 44), ColorAdditions::imLightBkgColor()), 100);  // its title
    EXPECT_GT(inked(*shot, Rect(250, 20, 70, 44), ColorAdditions::imLightBkgColor()), 30);    // the button
    EXPECT_GT(inked(*shot, Rect(0, 64, 200, 44), Color::whiteColor()), 100);   // first row's text
    EXPECT_TRUE(near(at(*shot, 5, 560), Color{247.0 / 255, 247.0 / 255, 247.0 / 255, 1}));  // tab bar
    ui::View* badge = ui::drive::findByText(tabs->tabBar(), "5");
    ASSERT_NE(badge, nullptr);
    Rect br = ui::drive::frameInWindow(*badge);
    EXPECT_GT(at(*shot, br.x() + 2, br.midY()).r, 0.9);  // red badge
}

TEST_F(RenderTest, FailureHintDrawsItsBoxIconAndText) {
    IMUIUtility::showFailedHintCompletionBlock("网络不给力", nullptr);
    // Lets the fade-in finish; before that the box would be paler than the 0.2 grey expected
    // below.
    ui::drive::advance(ui::ProgressHUD::kFadeDuration);
    ui::ProgressHUD* hud = IMUIUtility::hintView();
    ASSERT_NE(hud, nullptr);
    auto shot = ui::Renderer::render(*window);
    ui::Renderer::saveScreenshotIfRequested(*window, "failure-hint");
    ASSERT_TRUE(shot);
    // The box's frame is in the hint's own coordinates, so it is converted to the window's before
    // the picture is sampled.
    Rect box = hud->convertRectTo(hud->boxFrame(), nullptr);
    // Black at 0.8 over white; the screen around it untouched.
    EXPECT_TRUE(near(at(*shot, box.x() + 12, box.midY()), Color::white(0.2)));
    EXPECT_TRUE(near(at(*shot, box.x() - 4, box.midY()), Color::whiteColor()));
    Rect icon = ui::drive::frameInWindow(*hud->customView());
    EXPECT_GT(icon.width(), 0);
    EXPECT_GT(inked(*shot, icon, Color::white(0.2)), 100);  // the warning icon
    Rect text = ui::drive::frameInWindow(hud->detailsLabel());
    EXPECT_GT(inked(*shot, text, Color::white(0.2)), 100);  // white text on the box
    // The hint is reached through static calls and would otherwise still be there for the next
    // test. It comes last because `hud` is used up to here.
    IMUIUtility::resetForTesting();
}

TEST_F(RenderTest, CheckMarkTakesTheCellsTint) {
    // With two tints, a mark drawn in one fixed colour would fail for at least one of them.
    for (Color tint : {ColorAdditions::imQvGreenColor(), Color::systemBlue()}) {
        auto cell = ui::make<ui::TableViewCell>(ui::TableViewCellStyle::Default, "c");
        cell->setFrame(Rect(0, 0, 320, 44));
        cell->setBackgroundColor(Color::whiteColor());
        cell->accessoryType = ui::TableViewCellAccessoryType::Checkmark;
        cell->setTintColor(tint);
        auto img = ui::Renderer::render(*cell, 2);
        // The mark's stroke runs through (320 - 24 - 2.5, 22 + 2.5).
        std::optional<Color> mark;
        // Searches around (293.5, 24.5) in half points, one pixel at a time at scale 2, and stops
        // at the first match, since the thin stroke's soft edges may miss the tint at any single
        // point.
        for (double x = 292; x <= 295 && !mark; x += 0.5)
            for (double y = 23; y <= 26 && !mark; y += 0.5)
                if (near(at(*img, x, y), tint, 0.05)) mark = at(*img, x, y);
        EXPECT_TRUE(mark.has_value()) << tint.r << "," << tint.g << "," << tint.b;
    }
}

TEST_F(RenderTest, DisabledButtonDimsItsPicturesUnlessItHasItsOwn) {
    const Color orange = ColorAdditions::imQvOrangeColor();
    auto picture = ui::Image::filled({20, 20}, 2, orange);
    // `dimmed` is the result expected from the two settings before it: only a disabled button
    // without pictures of its own for that state is dimmed.
    struct Case {
        const char* name;
        bool enabled;
        bool ownDisabledPictures;
        bool dimmed;
    } cases[] = {
        {"enabled", true, false, false},
        {"disabled", false, false, true},
        {"disabled with its own pictures", false, true, false},
    };
    for (const Case& c : cases) {
        auto button = ui::Button::withType(ui::ButtonType::Custom);
        button->setFrame(Rect(0, 0, 200, 40));
        button->setBackgroundImage(picture);
        button->setImage(ui::Image::filled({10, 10}, 2, orange));
        if (c.ownDisabledPictures) {
            // The same orange as the normal pictures, so any paling seen in this case would come
            // from dimming.
            button->setBackgroundImage(picture, ui::StateDisabled);
            button->setImage(ui::Image::filled({10, 10}, 2, orange), ui::StateDisabled);
        }
        button->setEnabled(c.enabled);
        // White behind the button, so that a dimmed, partly see-through picture comes out paler.
        auto holder = ui::make<ui::View>(Rect(0, 0, 200, 40));
        holder->setBackgroundColor(Color::whiteColor());
        holder->addSubview(button);
        // The holder is never put into a window, so its layout is asked for here before it is
        // drawn.
        holder->layoutIfNeeded();
        auto img = ui::Renderer::render(*holder, 2);
        // The first point lies left of the small image, on the background picture; the second is
        // the button's centre, where the 10-point image sits.
        const Color background = at(*img, 20, 20), image = at(*img, 100, 20);
        EXPECT_EQ(near(background, orange), !c.dimmed) << c.name;
        EXPECT_EQ(near(image, orange), !c.dimmed) << c.name;
        // A changed colour could also be a darker one. Mixing with white raises green towards 1,
        // so a clear rise shows that the picture became paler.
        if (c.dimmed) EXPECT_GT(background.g, orange.g + 0.2) << c.name << ": paler on white";
    }
}
