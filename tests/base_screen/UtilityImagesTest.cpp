/*
 * Checks the two bitmap helpers, one that turns an image grey and one that stretches it to a given
 * size, by reading size, scale and single pixels from the result.
 */
#include "base/screen/IMUtilityImages.h"

#include <gtest/gtest.h>

using ui::Color;
using ui::Image;

TEST(UtilityImagesTest, GrayImageIsOpaqueGreyOfTheWholePointSize)
{
    // Fractions of a point are cut off: 3.7 by 2.2 gives 3 by 2.
    auto red = Image::filled({3.7, 2.2}, 2, Color::red());
    auto grey = IMUtilityImages::grayImage(*red);
    ASSERT_TRUE(grey);
    EXPECT_EQ(grey->size().width, 3);
    EXPECT_EQ(grey->size().height, 2);
    auto pixel = grey->pixel(1, 1);
    ASSERT_TRUE(pixel);
    EXPECT_NEAR(pixel->r * 255, 76, 1);  // red's luminance
    EXPECT_DOUBLE_EQ(pixel->r, pixel->g);
    EXPECT_DOUBLE_EQ(pixel->g, pixel->b);
    EXPECT_DOUBLE_EQ(pixel->a, 1);

    auto missing = Image::placeholder("missing");
    EXPECT_FALSE(IMUtilityImages::grayImage(*missing));  // no pixels: no bitmap
}

TEST(UtilityImagesTest, ScaleToSizeStretchesWithoutKeepingTheRatio)
{
    auto blue = Image::filled({10, 10}, 2, Color::rgba(0, 0, 1));
    auto wide = IMUtilityImages::scaleToSizeSize(*blue, {40, 5});
    ASSERT_TRUE(wide);
    EXPECT_EQ(wide->size().width, 40);
    EXPECT_EQ(wide->size().height, 5);
    // At scale 1 pixels equal points, so x 39 is the last column of 40 and y 2 the middle row of
    // 5.
    EXPECT_EQ(wide->scale(), 1);
    for (int x : {0, 20, 39})
        EXPECT_NEAR(wide->pixel(x, 2)->b, 1, 0.01) << x;  // filled edge to edge, no letterbox
    // A side of zero gives no image.
    EXPECT_FALSE(IMUtilityImages::scaleToSizeSize(*blue, {0, 5}));
}
