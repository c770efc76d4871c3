/*
 * Checks how small widgets lay themselves out, draw and hand on touches. The layout tests set a
 * frame, title and image, force a layout pass without a window and compare exact rectangles. The
 * drawing test renders views to an image and samples single pixels through colourAt, whose factor
 * of 2 has to match the scale of the rendered image. The scroll view test does need the window,
 * because its touches are driven through the view tree.
 */
#include "WidgetTest.h"

#include "base/screen/ColorAdditions.h"
#include "render/Renderer.h"
#include "ui/Image.h"
#include "ui/ImageView.h"
#include "widgets/buttons/IMButtons.h"

#include <cmath>

namespace {

// Records the touches that travel past the scroll view.
class TouchHost : public ui::View {
public:
    using ui::View::View;
    int began = 0, ended = 0;
    void touchesBegan(const ui::Touch&) override { ++began; }
    void touchesEnded(const ui::Touch&) override { ++ended; }
};

// The colour at a point (screen scale 2), within 1/255 of `want`.
bool colourAt(const ui::Image& image, double x, double y, const ui::Color& want) {
    // Truncation picks the pixel that holds the point: y 19.75 becomes 39, the last of the 40 rows
    // of a view 20 points high, and y 0.25 becomes row 0.
    auto c = image.pixel(static_cast<int>(x * 2), static_cast<int>(y * 2));
    if (!c) return false;
    // One 8-bit step of rounding passes and two do not; the extra half step absorbs floating-point
    // error.
    auto near = [](double a, double b) { return std::fabs(a - b) <= 1.5 / 255; };
    return near(c->r, want.r) && near(c->g, want.g) && near(c->b, want.b) && near(c->a, want.a);
}

}  // namespace

using ButtonsAndCellsTest = WidgetTest;

TEST_F(ButtonsAndCellsTest, ArrowButtonPlacesItsIconAtTheRight) {
    for (bool compact : {false, true}) {
        auto b = ui::make<IMRightArrowButton>();
        b->contentCompact = compact;
        b->setFrame(ui::Rect(0, 0, 300, 44));
        b->setTitle("工作地点");
        b->setImage(ui::Image::filled({10, 16}, 2, ui::Color::gray()));
        b->layoutIfNeeded();
        // The icon is 10 wide, so x 290 puts it flush with the right edge at 300, while x 280
        // leaves a margin of 10. The title ends 2 points before the icon when compact and 7 before
        // it otherwise.
        double x = compact ? 290 : 280;
        EXPECT_EQ(b->imageView().frame(), ui::Rect(x, 14, 10, 16)) << compact;
        EXPECT_EQ(b->titleLabel().frame(), ui::Rect(0, 0, compact ? 288 : 273, 44)) << compact;
        EXPECT_EQ(b->titleLabel().textAlignment(), ui::TextAlignment::Right);
        EXPECT_EQ(b->titleLabel().lineBreakMode(), ui::LineBreakMode::TruncatingTail);
    }
}

TEST_F(ButtonsAndCellsTest, ImageButtonTitleSitsOnTheBottom) {
    for (long delta : {0L, 12L}) {
        auto b = ui::make<IMImageButton>();
        b->deltaRangeValue = delta;
        b->setFrame(ui::Rect(0, 0, 70, 60));
        b->setTitle("电话");
        b->setImage(ui::Image::filled({24, 24}, 2, ui::Color::gray()));
        b->layoutIfNeeded();
        // The height depends on the font's metrics, so it is read back from the label and only the
        // position is pinned.
        double th = b->titleLabel().frame().height();
        EXPECT_EQ(b->titleLabel().font(), ui::Font::systemFont(10));
        // The title leaves 2 points free on either side (70 - 4 = 66). Its gap to the bottom is
        // the delta, with 0 replaced by 2.
        EXPECT_EQ(b->titleLabel().frame(), ui::Rect(2, 60 - th - (delta == 12 ? 12 : 2), 66, th)) << delta;
        EXPECT_EQ(b->imageView().frame(), ui::Rect(23, 10, 24, 24));
        EXPECT_EQ(b->deltaRangeValue, delta == 12 ? 12 : 2);
    }
}

TEST_F(ButtonsAndCellsTest, CustomButtonsByType) {
    auto orange = IMCustomButton::buttonWithCUstomTypeWithFrameWithTitle(2, ui::Rect(10, 10, 100, 40), "邀请");
    EXPECT_EQ(orange->frame(), ui::Rect(10, 10, 100, 40));
    EXPECT_EQ(orange->title(ui::StateNormal), "邀请");
    EXPECT_EQ(orange->titleColor(ui::StateNormal), ui::Color::whiteColor());
    EXPECT_EQ(orange->titleLabel().font(), ui::Font::boldSystemFont(18));
    EXPECT_EQ(orange->layer().cornerRadius(), 5);
    auto clear = IMCustomButton::buttonWithCUstomTypeWithFrameWithTitle(1, ui::Rect(0, 0, 50, 30), "取消");
    EXPECT_EQ(clear->backgroundColor(), ui::Color::clear());
    // Type 3 still yields a button rather than null, but the frame and title passed in do not
    // reach it.
    auto other = IMCustomButton::buttonWithCUstomTypeWithFrameWithTitle(3, ui::Rect(0, 0, 50, 30), "无");
    EXPECT_EQ(other->title(ui::StateNormal), "");
    EXPECT_EQ(other->frame(), ui::Rect());
}

TEST_F(ButtonsAndCellsTest, SelectedCellAndSectionGapsDrawTheirColours) {
    auto cell = ui::make<IMTableViewCell>(ui::TableViewCellStyle::Default, "c");
    cell->setFrame(ui::Rect(0, 0, 320, 44));
    cell->setSelected(true);
    auto shot = ui::Renderer::render(*cell);
    EXPECT_TRUE(colourAt(*shot, 100, 20, ColorAdditions::imCellSelectedColor()));

    auto header = ui::make<IMUITableViewSectionHeaderView>(ui::Rect(0, 0, 320, 20));
    auto img = ui::Renderer::render(*header);
    EXPECT_TRUE(colourAt(*img, 100, 5, ColorAdditions::colorWithStringColorAlpha("#EDEFF1", 1)));
    // The header's line is on its bottom pixel row; the footer mirrors this with the line on its
    // top row.
    EXPECT_TRUE(colourAt(*img, 100, 19.75, ColorAdditions::colorWithStringColorAlpha("#E2E2E4", 1)));
    auto footer = ui::make<IMUITableViewSectionFooterView>(ui::Rect(0, 0, 320, 20));
    auto fimg = ui::Renderer::render(*footer);
    EXPECT_TRUE(colourAt(*fimg, 100, 0.25, ColorAdditions::colorWithStringColorAlpha("#E2E2E4", 1)));
    EXPECT_TRUE(colourAt(*fimg, 100, 19.75, ColorAdditions::colorWithStringColorAlpha("#EDEFF1", 1)));
}

TEST_F(ButtonsAndCellsTest, ScrollViewPassesTouchesOnOnlyWhenNotDragged) {
    auto host = ui::make<TouchHost>(ui::Rect(0, 0, 320, 568));
    window->addSubview(host);
    auto scroll = ui::make<IMScrollView>(ui::Rect(0, 0, 320, 400));
    scroll->setContentSize({320, 1000});
    host->addSubview(scroll);
    ui::drive::settle();
    ASSERT_TRUE(ui::drive::tap(*scroll));
    EXPECT_EQ(host->began, 1);
    EXPECT_EQ(host->ended, 1);
    // Only the end of the touch is pinned for a drag: the count stays at the 1 left by the tap.
    ASSERT_TRUE(ui::drive::drag(*scroll, {0, -100}));
    EXPECT_EQ(host->ended, 1);
}

