/*
 * Checks the ImageAdditions helpers for scaling, rounding corners, turning upright, shrinking for
 * sharing and loading resources. Pictures are made on the spot: solid ones compress well and
 * random ones badly, which decides the path the size-limited functions take. Results are judged by
 * pixel dimensions and by probing single pixels near an expected edge, without comparing whole
 * pictures. The sharing test also listens to the log through a sink that it removes again.
 */
#include "base/screen/ImageAdditions.h"
#include "foundation/Log.h"
#include "ui/Driver.h"

#include <cairo.h>
#include <gtest/gtest.h>

#include <random>

using ui::Color;
using ui::Image;

namespace {
// The scale of 1 makes points and pixels the same, so expected sizes can be given directly in
// pixels.
std::shared_ptr<Image> solid(int w, int h, Color c) { return Image::filled({double(w), double(h)}, 1, c); }

// A picture that compresses badly: random pixels.
std::shared_ptr<Image> noise(int w, int h) {
    ui::ImageContext ctx({double(w), double(h)}, 1, true);
    cairo_surface_t* s = cairo_get_target(ctx.context());
    // Cairo needs the flush before its memory is touched directly, and mark_dirty afterwards so
    // that it notices the new bytes.
    cairo_surface_flush(s);
    unsigned char* data = cairo_image_surface_get_data(s);
    // The fixed seed yields the same pixels in each run, which keeps the encoded size, and so the
    // branch taken, repeatable.
    std::mt19937 rng(7);
    for (int i = 0; i < cairo_image_surface_get_stride(s) * h; ++i) data[i] = static_cast<unsigned char>(rng());
    cairo_surface_mark_dirty(s);
    return ctx.image();
}

// A position without a pixel counts as transparent.
bool opaqueAt(const Image& img, int x, int y) { return img.pixel(x, y).value_or(Color::clear()).a > 0.5; }
}  // namespace

class ImageTest : public ::testing::Test {
protected:
    void SetUp() override { ui::drive::resetForTesting(); }
};

TEST_F(ImageTest, FittingKeepsTheAspectAndCentresOnTheShortSide) {
    // 1000 x 500 shrinks by ten to 100 x 50. Centred in 100 rows it leaves (100 - 50) / 2 = 25
    // empty rows above and below, so rows 25 to 74 are filled and the probes sit on both sides of
    // each edge.
    auto wide = ImageAdditions::scaleToSize(*solid(1000, 500, Color::red()), {100, 100});
    ASSERT_TRUE(wide);
    EXPECT_EQ(wide->pixelWidth(), 100);
    EXPECT_FALSE(opaqueAt(*wide, 50, 24));
    EXPECT_TRUE(opaqueAt(*wide, 50, 25));
    EXPECT_TRUE(opaqueAt(*wide, 50, 74));
    EXPECT_FALSE(opaqueAt(*wide, 50, 75));
    // Small pictures are enlarged: 50 x 50 doubles to 100 x 100 and fills rows 50 to 149 of 200.
    auto up = ImageAdditions::scaleWithSize(*solid(50, 50, Color::red()), {100, 200});
    EXPECT_FALSE(opaqueAt(*up, 50, 49));
    EXPECT_TRUE(opaqueAt(*up, 0, 50));
    EXPECT_TRUE(opaqueAt(*up, 99, 149));
    EXPECT_FALSE(opaqueAt(*up, 50, 150));
}

TEST_F(ImageTest, CornerRadiusIsTwiceTheNumberGiven) {
    auto round = ImageAdditions::cutImageWithRadius(*solid(40, 40, Color::blue()), 5);
    ASSERT_TRUE(round);
    // The pixel's centre at 1.5 lies about 12 from the corner circle's centre at (10, 10), so it
    // is cut off. With a radius of 5 it would lie about 4.95 from (5, 5) and remain, so this probe
    // tells the two radii apart.
    EXPECT_FALSE(opaqueAt(*round, 1, 1));   // outside a radius of 10
    EXPECT_TRUE(opaqueAt(*round, 4, 4));    // inside it
    EXPECT_TRUE(opaqueAt(*round, 20, 0));
    EXPECT_FALSE(opaqueAt(*round, 38, 38));
}

TEST_F(ImageTest, UprightPicturesStayAndTurnedOnesAreRedrawn) {
    auto up = solid(4, 4, Color::red());
    // Compares pointers: an upright picture is returned itself, not copied.
    EXPECT_EQ(ImageAdditions::fixOrientation(up), up);
    // Stored 400 x 300 with a red top-left corner, to be shown turned right: 300 x 400.
    ui::ImageContext ctx({400, 300}, 1);
    cairo_set_source_rgb(ctx.context(), 0, 0, 1);
    cairo_paint(ctx.context());
    cairo_set_source_rgb(ctx.context(), 1, 0, 0);
    // The 20 x 20 corner lands at columns 280 to 299 of the turned picture, which is why (295, 5)
    // must be red and (5, 5) blue.
    cairo_rectangle(ctx.context(), 0, 0, 20, 20);
    cairo_fill(ctx.context());
    auto turned = ctx.image()->withOrientation(ui::ImageOrientation::Right);
    EXPECT_EQ(turned->size(), (ui::Size{300, 400}));
    auto fixed = ImageAdditions::fixOrientation(turned);
    ASSERT_TRUE(fixed);
    EXPECT_EQ(fixed->orientation(), ui::ImageOrientation::Up);
    EXPECT_EQ(fixed->pixelWidth(), 300);
    EXPECT_EQ(fixed->pixelHeight(), 400);
    EXPECT_GT(fixed->pixel(295, 5)->r, 0.9);  // the corner turned to the top right
    EXPECT_GT(fixed->pixel(5, 5)->b, 0.9);
}

TEST_F(ImageTest, SharePicturesShrinkOnlyPastTheLimit) {
    std::vector<std::string> log;
    fd::Log::setEnabled(true);
    // The sink refers to the local log, so it has to be taken out before this test returns.
    fd::Log::setSink([&](const std::string& line) { log.push_back(line); });
    auto small = ImageAdditions::zipImageForShare(*solid(200, 100, Color::green()));
    ASSERT_TRUE(small);
    EXPECT_EQ(small->pixelWidth(), 200);
    ASSERT_FALSE(log.empty());
    EXPECT_NE(log.back().find("zipImage: ("), std::string::npos);
    // Past the limit the width becomes 440 and the height follows the aspect: 300 * 440 / 600 =
    // 220.
    auto big = ImageAdditions::zipImageForShare(*noise(600, 300));
    ASSERT_TRUE(big);
    EXPECT_EQ(big->pixelWidth(), 440);
    EXPECT_EQ(big->pixelHeight(), 220);
    // Noise stays too big at both qualities, so the last resort is taken: fitted to width 400.
    auto upload = ImageAdditions::zipImageGeometric(*noise(800, 600));
    ASSERT_TRUE(upload);
    EXPECT_EQ(upload->pixelWidth(), 400);
    EXPECT_EQ(upload->pixelHeight(), 300);
    // Narrower than 400: fitted into a 400-wide box of its own height, so it is not enlarged.
    auto narrow = ImageAdditions::zipImageGeometric(*noise(390, 1200));
    ASSERT_TRUE(narrow);
    EXPECT_EQ(narrow->pixelWidth(), 400);
    EXPECT_EQ(narrow->pixelHeight(), 1200);
    // A small clean picture needs no re-encoding at a lower quality or size.
    auto clean = ImageAdditions::zipImageGeometric(*solid(800, 600, Color::red()));
    ASSERT_TRUE(clean);
    EXPECT_EQ(clean->pixelWidth(), 800);
    // zipImage falls back to the given size (400 x 300 by default).
    auto sized = ImageAdditions::zipImage(*noise(1000, 1000));
    ASSERT_TRUE(sized);
    EXPECT_EQ(sized->pixelWidth(), 400);
    EXPECT_EQ(sized->pixelHeight(), 300);
    fd::Log::setSink(nullptr);
    fd::Log::setEnabled(false);
    // Nothing to encode: no image.
    EXPECT_EQ(ImageAdditions::zipImage(*Image::placeholder("none")), nullptr);
}

TEST_F(ImageTest, ResourcesByNameAndStretchableCaps) {
    EXPECT_EQ(ImageAdditions::imageFromSourceType("no_such_picture", "png"), nullptr);
    auto icon = ImageAdditions::imageFromSourceType("common_icon_info@2x", "png");
    ASSERT_TRUE(icon);
    EXPECT_EQ(icon->pixelWidth(), 74);
    // The bare name finds the picture loaded above as "@2x": its 74 pixels show as 37 points. The
    // insets are passed as top, left, bottom, right, and four different numbers reveal any mix-up.
    auto stretch = ImageAdditions::vertorImageWithNameWithTopWithLeftWithBottomWithRight("common_icon_info", 5, 6, 7, 8);
    EXPECT_EQ(stretch->capInsets(), (ui::EdgeInsets{5, 6, 7, 8}));
    EXPECT_EQ(stretch->size(), (ui::Size{37, 37}));
    EXPECT_TRUE(ImageAdditions::imageFromColor(Color::red())->pixel(1, 1).has_value());
}
