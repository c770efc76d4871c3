/*
 * Checks where a picture view places its picture and when its progress ring shows. Pictures are
 * handed over in memory, so the frame is already set when setPhoto returns and no run loop is
 * needed. One test goes through a table of shapes, the other follows a single view from its
 * creation to its first picture.
 */
#include "PicturesTest.h"

#include "pictures/neighbours/IMMyselfDynamicImageView.h"

class MyselfImageViewTest : public PicturesTest {};

TEST_F(MyselfImageViewTest, PictureFitsWholeAndCentred) {
    struct Case {
        double viewW, viewH;
        int pictureW, pictureH;
        ui::Rect shown;
    };
    // The smaller of the two side ratios sets the scale. For 300 x 200 in 101 x 101 it is 101 /
    // 300, giving 101 x 67.33 and an offset of (101 - 67.33) / 2 = 16.83, floored to 16. The
    // offset is floored but the size is not.
    const Case cases[] = {
        {100, 100, 200, 100, {0, 25, 100, 50}},            // wide: full width, centred down
        {100, 100, 100, 300, {33, 0, 100.0 / 3, 100}},     // tall: the offset floored
        {100, 100, 50, 25, {0, 25, 100, 50}},              // small: scaled up
        {320, 320, 320, 320, {0, 0, 320, 320}},            // same shape: the whole view
        {101, 101, 300, 200, {0, 16, 101, 101.0 * 2 / 3}}, // 16.83 floored
        {80, 120, 30, 70, {14, 0, 30 * 120.0 / 70, 120}},  // 14.29 floored
    };
    for (const auto& c : cases) {
        auto view = ui::make<IMMyselfDynamicImageView>(ui::Rect{0, 0, c.viewW, c.viewH});
        root->view()->addSubview(view);
        auto photo = std::make_shared<MyPhoto>();
        photo->photo = quadrants(c.pictureW, c.pictureH);
        view->setPhoto(photo);
        const ui::Rect got = view->imageView()->frame();
        const std::string name = std::to_string(c.pictureW) + "x" + std::to_string(c.pictureH);
        // Thirds and sevenths have no exact double, so a tiny tolerance replaces equality.
        EXPECT_NEAR(got.x(), c.shown.x(), 1e-9) << name;
        EXPECT_NEAR(got.y(), c.shown.y(), 1e-9) << name;
        EXPECT_NEAR(got.width(), c.shown.width(), 1e-9) << name;
        EXPECT_NEAR(got.height(), c.shown.height(), 1e-9) << name;
        EXPECT_TRUE(view->loadingView()->isHidden()) << "a picture in memory never shows the ring: " << name;
        // A layout pass leaves the fitted frame alone.
        view->setNeedsLayout();
        view->layoutIfNeeded();
        EXPECT_EQ(view->imageView()->frame(), got) << name;
        view->removeFromSuperview();
    }
}

TEST_F(MyselfImageViewTest, MadeWithTheRingHiddenInTheMiddleAndNoFrameYet) {
    auto view = ui::make<IMMyselfDynamicImageView>(ui::Rect{0, 0, 80, 60});
    // The ring is 50 points square: (80 - 50) / 2 = 15 and (60 - 50) / 2 = 5.
    EXPECT_EQ(view->loadingView()->frame(), (ui::Rect{15, 5, 50, 50}));
    EXPECT_TRUE(view->loadingView()->isHidden());
    EXPECT_DOUBLE_EQ(view->loadingView()->progress(), 0.9);
    EXPECT_EQ(view->imageView()->contentMode(), ui::ContentMode::ScaleAspectFit);
    EXPECT_TRUE(view->imageView()->frame().size.width == 0 && view->imageView()->frame().size.height == 0)
        << "only adjustFrame places the picture";
    // Called while there is no picture yet, a state the view has to accept.
    view->adjustFrame();
    auto photo = std::make_shared<MyPhoto>();
    photo->photo = quadrants(40, 20);
    view->setPhoto(photo);
    EXPECT_EQ(view->photo(), photo);
    // The ratios are 80 / 40 = 2 and 60 / 20 = 3. The smaller gives 80 x 40, with (60 - 40) / 2 =
    // 10 above.
    EXPECT_EQ(view->imageView()->frame(), (ui::Rect{0, 10, 80, 40}));
}
