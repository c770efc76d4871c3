/*
 * Checks the map page: its title, the pin on the given place, the dot for the user's own location
 * and what happens when the page is left. The fixture's show() makes a page, gives it the title
 * and place, and only then pushes it. Location fixes come from a shared simulator, which is reset
 * before and after each test so that no service or fix carries over.
 */
#include "workbench/map/IMMapServiceViewController.h"

#include "foundation/RunLoop.h"
#include "render/Renderer.h"
#include "services/LocationServiceSimulator.h"
#include "ui/Driver.h"
#include "ui/NavigationController.h"
#include "ui/Screen.h"
#include "ui/Window.h"

#include <gtest/gtest.h>

class MapPageTest : public ::testing::Test {
protected:
    void SetUp() override {
        ui::Screen::main().setSize({320, 568});
        ui::Screen::main().setScale(2);
        window = ui::drive::resetForTesting();
        fd::LocationServiceSimulator::shared().reset();
        navigation = std::make_shared<ui::NavigationController>(std::make_shared<ui::ViewController>());
        window->setRootViewController(navigation);
    }
    void TearDown() override {
        navigation.reset();
        window.reset();
        fd::LocationServiceSimulator::shared().reset();
        fd::RunLoop::main().resetForTesting();
    }
    // An absent title is still passed on, since the page chooses its fallback itself; an absent
    // place means that the setter is not called at all.
    std::shared_ptr<IMMapServiceViewController> show(std::optional<std::string> title,
                                                     std::optional<fd::LocationCoordinate> where) {
        auto page = IMMapServiceViewController::init();
        page->setTitleText(std::move(title));
        if (where) page->setCoordinate(*where);
        navigation->pushViewController(page, false);
        ui::drive::settle();
        return page;
    }
    std::shared_ptr<ui::Window> window;
    std::shared_ptr<ui::NavigationController> navigation;
};

TEST_F(MapPageTest, TitleFallsBackForUnusableTexts) {
    struct Case {
        std::optional<std::string> given;
        const char* shown;
    } cases[] = {{std::nullopt, "地址详情"}, {"", "地址详情"}, {"null", "地址详情"}, {"NuLL", "地址详情"},
                 {"(null)", "地址详情"}, {"公司地址", "公司地址"}};
    // "null" is matched whatever its case, as "NuLL" shows. Popping to the root gives each text a
    // page pushed on a bare stack.
    for (const auto& c : cases) {
        auto page = show(c.given, fd::LocationCoordinate{39.9, 116.4});
        EXPECT_EQ(page->title(), c.shown) << c.given.value_or("<none>");
        navigation->popToRootViewController(false);
    }
}

TEST_F(MapPageTest, PinAtThePlaceAndTheUsersOwnLocation) {
    // This pointer keeps the page alive after it is popped, so the map can still be read at the
    // end of the test.
    auto page = show(std::nullopt, fd::LocationCoordinate{39.91, 116.45});
    auto& map = *page->mapView;
    EXPECT_EQ(map.frame(), (ui::Rect{0, 0, 320, 568 - 64}));
    EXPECT_EQ(map.zoomLevel, 15);
    EXPECT_TRUE(map.zoomEnabled && map.scrollEnabled && map.changeCenterWithDoubleTouchPointEnabled);
    EXPECT_DOUBLE_EQ(map.centerCoordinate().latitude, 39.91);
    EXPECT_DOUBLE_EQ(map.centerCoordinate().longitude, 116.45);
    EXPECT_TRUE(map.visible);
    ASSERT_TRUE(map.annotation());
    EXPECT_DOUBLE_EQ(map.annotation()->coordinate.latitude, 39.91);
    auto* pin = map.annotationView();
    ASSERT_TRUE(pin);
    EXPECT_EQ(pin->reuseIdentifier, IMMapServiceViewController::kAnnotationIdentifier);
    EXPECT_TRUE(pin->draggable && pin->selected && pin->canShowCallout);
    // The pin's foot stands on the place, the middle of the map.
    EXPECT_DOUBLE_EQ(pin->frame().maxY(), map.bounds().size.height / 2);
    // On a 320 x 504 map the foot is at (160, 252): the frame's lower edge is used, not its
    // centre, because the tip marks the spot.
    EXPECT_DOUBLE_EQ(pin->frame().midX(), map.bounds().size.width / 2);

    // The user's location: none until a fix comes, then a dot where it is.
    EXPECT_TRUE(map.showsUserLocation());
    EXPECT_FALSE(map.userLocation());
    EXPECT_EQ(fd::LocationServiceSimulator::shared().runningServiceCount(), 1u);
    fd::LocationServiceSimulator::shared().reportLocation(39.91, 116.45);
    // The reported fix equals the map's centre, so the dot must fall on the middle point. The
    // small tolerance allows for rounding when degrees become points.
    ASSERT_TRUE(map.userLocation());
    auto dot = map.userLocationPoint();
    ASSERT_TRUE(dot);
    EXPECT_NEAR(dot->x, 160, 0.01);
    EXPECT_NEAR(dot->y, map.bounds().size.height / 2, 0.01);
    ui::Renderer::saveScreenshotIfRequested(*window, "map-page");

    // Leaving: the map is told and the page is no longer its delegate.
    navigation->popViewController(false);
    ui::drive::settle();
    EXPECT_FALSE(map.visible);
    // The page is still owned by this test, so an expired delegate means that it was cleared on
    // leaving, not that the page died.
    EXPECT_TRUE(map.delegate.expired());
}

// A page that was given no place still shows a pin, at zero like the centre.
TEST_F(MapPageTest, WithoutACoordinateTheMapCentresOnZero) {
    auto page = show("地址", std::nullopt);
    EXPECT_EQ(page->mapView->centerCoordinate().latitude, 0);
    EXPECT_EQ(page->mapView->centerCoordinate().longitude, 0);
    EXPECT_EQ(page->mapView->annotation()->coordinate.longitude, 0);
    // Turning the user's location off stops its service and forgets the fix.
    fd::LocationServiceSimulator::shared().reportLocation(1, 2);
    // A fix was reported first, so the empty location below results from switching off and not
    // from a fix that never came.
    page->mapView->setShowsUserLocation(false);
    EXPECT_FALSE(page->mapView->userLocation());
    EXPECT_EQ(fd::LocationServiceSimulator::shared().runningServiceCount(), 0u);
}
