#include "tests/recruiting/RecruitingFixture.h"

#include "resumes/radar/CircleView.h"
#include "render/Renderer.h"
#include "ui/Image.h"

#include <cmath>

namespace {
constexpr double kRadarPi = 3.14159265358979323846;

// The strongest alpha within one point of a point (points; the picture is at scale 2).
double sweepAlphaNear(const ui::Image& picture, double x, double y) {
    double best = 0;
    for (int py = int(std::floor((y - 1) * 2)); py <= int(std::ceil((y + 1) * 2)); ++py)
        for (int px = int(std::floor((x - 1) * 2)); px <= int(std::ceil((x + 1) * 2)); ++px)
            if (auto c = picture.pixel(px, py)) best = std::max(best, c->a);
    return best;
}

// The point at `fraction` of the radius in a direction (degrees, clockwise from the x axis).
ui::Point sweepPoint(double degrees, double radius, double fraction) {
    const double a = degrees * kRadarPi / 180;
    return {100 + radius * fraction * std::cos(a), 50 + radius * fraction * std::sin(a)};
}
}  // namespace

using RadarSweepTest = RecruitingTest;

TEST_F(RadarSweepTest, AFanOfWhiteLinesFadingInFromTheTrailingEdge) {
    auto sweep = CircleView::initWithFrame(ui::Rect(0, 0, 200, 100));
    auto picture = ui::Renderer::render(*sweep, 2);
    ASSERT_TRUE(picture);
    ASSERT_EQ(picture->pixelWidth(), 400);

    // Radius 50 around (100, 50): the last line (40 %) ends near (125, 6.7), the first
    // (clear) near (64.6, 14.6).
    auto alpha = [&](ui::Point p) { return sweepAlphaNear(*picture, p.x, p.y); };
    EXPECT_GT(alpha({123.7, 8.9}), 0.3);
    EXPECT_LT(alpha({66.4, 16.4}), 0.05);
    auto lit = picture->pixel(int(sweepPoint(-62, 50, 0.8).x * 2), int(sweepPoint(-62, 50, 0.8).y * 2));
    ASSERT_TRUE(lit);
    EXPECT_NEAR(lit->r, 1, 0.02);
    EXPECT_NEAR(lit->g, 1, 0.02);
    EXPECT_NEAR(lit->b, 1, 0.02);

    // Brighter towards the leading edge.
    double previous = -1;
    for (double degrees : {-130.0, -115.0, -100.0, -85.0, -70.0}) {
        double a = alpha(sweepPoint(degrees, 50, 0.6));
        EXPECT_GT(a, previous) << degrees;
        previous = a;
    }
    // Nothing beyond the leading edge, behind the trailing one or past the radius.
    EXPECT_EQ(alpha(sweepPoint(-50, 50, 0.8)), 0);
    EXPECT_EQ(alpha(sweepPoint(-150, 50, 0.8)), 0);
    EXPECT_EQ(alpha(sweepPoint(-120, 50, 1.12)), 0);
    EXPECT_EQ(alpha({100, 90}), 0);
}

TEST_F(RadarSweepTest, AViewWithoutSizeDrawsNothing) {
    auto holder = ui::make<ui::View>(ui::Rect(0, 0, 40, 40));
    holder->addSubview(CircleView::initWithFrame(ui::Rect(20, 20, 0, 0)));
    auto picture = ui::Renderer::render(*holder, 2);
    ASSERT_TRUE(picture);
    double most = 0;
    for (int y = 0; y < picture->pixelHeight(); ++y)
        for (int x = 0; x < picture->pixelWidth(); ++x) most = std::max(most, picture->pixel(x, y)->a);
    EXPECT_EQ(most, 0);
}
