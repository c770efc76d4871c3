#include "foundation/RunLoop.h"
#include "services/LocationService.h"
#include "services/LocationServiceSimulator.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace {

// What a location service's delegate heard, one line per report.
struct Heard : fd::LocationServiceDelegate {
    std::vector<std::string> lines;
    void didUpdateUserLocation(const fd::UserLocation& location) override {
        lines.push_back("at " + std::to_string(location.coordinate.latitude) + " " +
                        std::to_string(location.coordinate.longitude));
    }
    void didFailToLocateUserWithError(int code) override { lines.push_back("failed " + std::to_string(code)); }
};

class LocationServiceTest : public ::testing::Test {
protected:
    void SetUp() override { fd::LocationServiceSimulator::shared().reset(); }
    void TearDown() override { fd::LocationServiceSimulator::shared().reset(); }
};

}  // namespace

// Switched off, a started service fails at once (on the next turn of the main loop), unless
// the device has a place; switched on it waits for what is reported; a service stopped before
// that turn hears nothing.
TEST_F(LocationServiceTest, AStartedServiceHearsTheSwitchTheDevicePlaceOrWhatIsReported) {
    struct Case {
        const char* name;
        bool enabled;
        bool withPlace;
        bool stopAtOnce;
        std::vector<std::string> heard;
    };
    const Case cases[] = {
        {"switched off", false, false, false, {"failed 1"}},
        {"switched off, stopped at once", false, false, true, {}},
        {"switched off with a place", false, true, false, {"at 39.915000 116.404000"}},
        {"switched on", true, false, false, {}},
        {"switched on with a place", true, true, false, {"at 39.915000 116.404000"}},
    };
    auto& simulator = fd::LocationServiceSimulator::shared();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        simulator.reset();
        simulator.setLocationServicesEnabled(c.enabled);
        if (c.withPlace) simulator.setDevicePlace(fd::LocationServiceSimulator::DevicePlace{{39.915, 116.404}, "东长安街1号"});
        auto heard = std::make_shared<Heard>();
        auto service = fd::LocationService::create();
        service->delegate = heard;
        service->startUserLocationService();
        EXPECT_TRUE(heard->lines.empty()) << "nothing is heard inside the start";
        if (c.stopAtOnce) service->stopUserLocationService();
        fd::RunLoop::main().runUntilIdle();
        EXPECT_EQ(heard->lines, c.heard);
    }
}

// A scenario's reports reach a service that was started while switched on and still waits.
TEST_F(LocationServiceTest, ReportsReachAServiceThatWaits) {
    auto& simulator = fd::LocationServiceSimulator::shared();
    EXPECT_TRUE(simulator.locationServicesEnabled()) << "switched on unless told otherwise";
    auto heard = std::make_shared<Heard>();
    auto service = fd::LocationService::create();
    service->delegate = heard;
    service->startUserLocationService();
    fd::RunLoop::main().runUntilIdle();
    EXPECT_TRUE(heard->lines.empty());
    simulator.reportLocation(31.2, 121.5);
    simulator.reportFailure(fd::LocationServiceSimulator::kDeniedError);
    EXPECT_EQ(heard->lines, (std::vector<std::string>{"at 31.200000 121.500000", "failed 1"}));
}
