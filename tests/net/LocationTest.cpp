/*
 * Drives the location code with a simulated position service and a scripted city lookup. In a
 * JobLocationMgr run, a reported position starts two searches, one at the peer for the city and
 * one in the simulator for the street address, and the manager posts its status as it goes. The
 * tests check the order of these posts: 3 for a position, 4 when the address comes first or 5 when
 * the city does, 1 when both are over, and 2 when there is no usable position. The other tests
 * cover the city proxies and the distance formula.
 */
#include "NetTestSupport.h"

#include "net/location/IMLocateCityProxy.h"
#include "net/location/IMLocationDistance.h"
#include "net/location/IMObtainGPSCityProxy.h"
#include "net/location/IMPubPersonalizedProxy.h"
#include "net/location/JobLocationMgr.h"
#include "foundation/NotificationCenter.h"
#include "services/LocationServiceSimulator.h"

namespace {

// Longitude comes before latitude, each with six decimals; this fits the position 39.9, 116.4 that
// the tests report.
const char* kCityPath = "/api/map/zbForTess/116.400000/39.900000/";
// In each triple the first entry is the id and the last the name, so the city reads as id "1" and
// 北京. The district's entries are empty.
const char* kCityReply =
    R"({"result":{"city":["1","bj","北京"],"area":["1142","chaoyang","朝阳"],"buss":["","",""]}})";

class LocationTest : public NetTest {
protected:
    void SetUp() override {
        NetTest::SetUp();
        // The simulator is shared, so what an earlier test left in it has to go before a manager
        // is made.
        fd::LocationServiceSimulator::shared().reset();
        manager = JobLocationMgr::create();
        // Bound to this one manager as the sender, so a test that makes a new manager has to
        // register again.
        observer = fd::NotificationCenter::defaultCenter().addObserver(
            JobLocationMgr::kNotificationName, manager.get(), [this](const fd::Notification& note) {
                // The status travels as text and is turned into a number for the comparisons.
                statuses.push_back(std::stoi(note.userInfo.at("status").get<std::string>()));
                lastInfo = note.userInfo;
            });
    }
    void TearDown() override {
        // Removed first, because the observer writes into this fixture and must not hear what the
        // manager might still post.
        fd::NotificationCenter::defaultCenter().removeObserver(observer);
        manager->releaseObject();
        NetTest::TearDown();
    }

    std::shared_ptr<JobLocationMgr> manager;
    uint64_t observer = 0;
    std::vector<int> statuses;
    fd::Value lastInfo;
};

TEST_F(LocationTest, StreetAddressFirstThenCity) {
    peer::HttpReply held = peer::HttpReply::json(kCityReply);
    // Held back so that the address is sure to come first.
    held.hold = true;
    peer.on("GET", kCityPath, held);
    // No city is known yet, so there is nothing to return; the same call gives the city at the end
    // of the test.
    EXPECT_EQ(manager->startLocation(), nullptr);
    fd::LocationServiceSimulator::shared().reportLocation(39.9, 116.4, true);  // still refining: ignored
    EXPECT_TRUE(statuses.empty());
    fd::LocationServiceSimulator::shared().reportLocation(39.9, 116.4);
    // Checked without pumping the loop: the position is handled within the simulator's call, and
    // so is the address further down. Only the city reply needs the loop.
    EXPECT_EQ(statuses, std::vector<int>{3});
    // One final position is enough, so the service must have stopped.
    EXPECT_EQ(fd::LocationServiceSimulator::shared().runningServiceCount(), 0u);
    ASSERT_TRUE(peer.waitForRequests(1));
    EXPECT_EQ(peer.requests().at(0).path, kCityPath);

    fd::LocationServiceSimulator::shared().answerReverseGeoCode("朝阳路1号");
    EXPECT_EQ(statuses, (std::vector<int>{3, 4}));
    peer.releaseHeld();
    ASSERT_TRUE(runUntil([&] { return statuses.size() == 3; }));
    EXPECT_EQ(statuses, (std::vector<int>{3, 4, 1}));
    EXPECT_EQ(lastInfo["cityName"], "北京");
    EXPECT_EQ(lastInfo["areaName"], "朝阳");
    EXPECT_EQ(lastInfo["detailAddress"], "朝阳路1号");
    // The notification gives the coordinates in short form, unlike the six decimals in the request
    // path.
    EXPECT_EQ(lastInfo["latitude"], "39.9");
    EXPECT_EQ(lastInfo["longitude"], "116.4");
    EXPECT_EQ(manager->locationStatus(), 1u);
    EXPECT_EQ(manager->startLocation()->cityId, "1");
}

TEST_F(LocationTest, CityFirstThenStreetAddress) {
    peer.on("GET", kCityPath, peer::HttpReply::json(kCityReply));
    manager->startLocation();
    fd::LocationServiceSimulator::shared().reportLocation(39.9, 116.4);
    // Waits for 3 and 5 before the address is answered, which fixes the opposite order to the test
    // above.
    ASSERT_TRUE(runUntil([&] { return statuses.size() == 2; }));
    EXPECT_EQ(statuses, (std::vector<int>{3, 5}));
    fd::LocationServiceSimulator::shared().answerReverseGeoCode("朝阳路1号");
    EXPECT_EQ(statuses, (std::vector<int>{3, 5, 1}));
    EXPECT_EQ(lastInfo["detailAddress"], "朝阳路1号");
    EXPECT_EQ(lastInfo["cityName"], "北京");
}

TEST_F(LocationTest, RunsThatEndEarlyOrGoOnWithoutAnAnswer) {
    struct Case {
        const char* name;
        // Runs after startLocation() and plays the part of the device and the peer.
        std::function<void()> drive;
        std::vector<int> expected;
        size_t requests;
    };
    auto& simulator = fd::LocationServiceSimulator::shared();
    // The first three rows end with status 2 and send no request: a longitude of 0 or a negative
    // latitude counts as no position. In the other rows a search goes wrong, but the run goes on
    // and still ends with 1.
    const std::vector<Case> cases = {
        {"longitude 0", [&] { simulator.reportLocation(39.9, 0); }, {2}, 0},
        {"negative latitude", [&] { simulator.reportLocation(-33.8, 151.2); }, {2}, 0},
        {"no position", [&] { simulator.reportFailure(1); }, {2}, 0},
        {"search refuses to start",
         [&] {
             // The address search is over before it begins, so 4 is posted without a 3, and the
             // city reply then ends the run.
             simulator.setGeoCodeRefuses(true);
             simulator.reportLocation(39.9, 116.4);
         },
         {4, 1}, 1},
        {"city reply that is no dictionary",
         [&] {
             peer.enqueue("GET", kCityPath, peer::HttpReply::json("[1,2]"));
             simulator.reportLocation(39.9, 116.4);
             // The address waits until 3 and 5 are in. Answered earlier, it would come first and
             // give 4 in place of 5.
             runUntil([&] { return statuses.size() == 2; });
             simulator.answerReverseGeoCode("x", 7);
         },
         {3, 5, 1}, 1},
        {"failed city request",
         [&] {
             peer.enqueue("GET", kCityPath, peer::HttpReply::json("{}", 500));
             simulator.reportLocation(39.9, 116.4);
             runUntil([&] { return statuses.size() == 2; });
             simulator.answerReverseGeoCode("x", 0);
         },
         {3, 5, 1}, 1},
    };
    // A standing reply for the row that queues none of its own.
    peer.on("GET", kCityPath, peer::HttpReply::json(kCityReply));
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        simulator.reset();
        peer.clearRequests();
        statuses.clear();
        // Each row gets a fresh manager, so no city or status of the row before carries over.
        manager = JobLocationMgr::create();
        fd::NotificationCenter::defaultCenter().removeObserver(observer);
        // The old observer was tied to the previous manager, so without this the posts of the new
        // one would go unheard.
        observer = fd::NotificationCenter::defaultCenter().addObserver(
            JobLocationMgr::kNotificationName, manager.get(), [this](const fd::Notification& note) {
                statuses.push_back(std::stoi(note.userInfo.at("status").get<std::string>()));
                lastInfo = note.userInfo;
            });
        manager->startLocation();
        c.drive();
        runUntil([&] { return statuses.size() >= c.expected.size(); });
        EXPECT_EQ(statuses, c.expected);
        EXPECT_EQ(peer.requestCount(), c.requests);
    }
}

TEST_F(LocationTest, CityProxies) {
    // Used up in this order by the three turns below: a good reply, a dictionary without a result,
    // and plain text.
    peer.enqueue("GET", kCityPath, peer::HttpReply::json(kCityReply));
    peer.enqueue("GET", kCityPath, peer::HttpReply::json(R"({"other":1})"));
    peer.enqueue("GET", kCityPath, peer::HttpReply::json(R"("text")"));
    IMObtainGPSCityProxy proxy;
    std::vector<std::pair<size_t, bool>> answers;
    std::shared_ptr<IMPubAddressDataModel> first;
    for (int i = 0; i < 3; ++i) {
        proxy.obtainCityInfoByLocationRespBlock({39.9, 116.4}, [&](auto list, bool ok) {
            answers.emplace_back(list ? list->size() : 0, ok);
            if (list && !first) first = list->front();
        });
        // Each answer is awaited before the next request, which keeps turn and queued reply in
        // step.
        ASSERT_TRUE(runUntil([&] { return answers.size() == static_cast<size_t>(i + 1); }));
    }
    // Only the good reply gives an entry; the other two count as 0 entries and not ok.
    EXPECT_EQ(answers, (std::vector<std::pair<size_t, bool>>{{1, true}, {0, false}, {0, false}}));
    EXPECT_EQ(first->cityName, "北京");
    EXPECT_EQ(first->bussId, "");

    // The dictionaries proxy fills the area from the city and the district from the area.
    peer.enqueue("GET", kCityPath, peer::HttpReply::json(R"({"result":{"city":["1","bj","北京"]}})"));
    std::shared_ptr<IMPubAddressDataModel> filled;
    bool done = false;
    // The only owner here is a temporary that is gone when the statement ends, yet the answer must
    // still come.
    std::make_shared<IMPubPersonalizedProxy>()->obtainCityInfoByLocationRespBlock({39.9, 116.4}, [&](auto model, bool ok) {
        filled = model;
        done = ok;
    });
    ASSERT_TRUE(runUntil([&] { return done; }));
    EXPECT_EQ(filled->areaName, "北京");
    // Only the city was sent: its id "1" passes to the area and from there to the district.
    EXPECT_EQ(filled->bussId, "1");

    struct Listener : IMLocateCityProxyDelegate {
        std::vector<std::string> events;
        void getLocateCityInfoSuccess(const std::shared_ptr<IMPubAddressDataModel>& model) override {
            events.push_back("city " + model->cityName.value_or(""));
        }
        void getLocateCityInfoFail(const std::string& message) override { events.push_back(message); }
    };
    auto listener = std::make_shared<Listener>();
    auto locate = std::make_shared<IMLocateCityProxy>();
    locate->delegate = listener;
    peer.enqueue("GET", kCityPath, peer::HttpReply::json(kCityReply));
    locate->getLocateCityInfo();
    EXPECT_EQ(locate->locationManager->distanceFilter, 1000);
    EXPECT_TRUE(locate->locationManager->whenInUseAuthorizationRequested);
    fd::LocationServiceSimulator::shared().reportLocation(39.9, 116.4);
    ASSERT_TRUE(runUntil([&] { return listener->events.size() == 1; }));
    // The position has been used, so the proxy must have stopped its manager before the next
    // round.
    EXPECT_FALSE(locate->locationManager->isRunning());
    // Here "result" is text and not a dictionary, which must give the message for a failed city
    // lookup.
    peer.enqueue("GET", kCityPath, peer::HttpReply::json(R"({"result":"none"})"));
    locate->getLocateCityInfo();
    fd::LocationServiceSimulator::shared().reportLocation(39.9, 116.4);
    ASSERT_TRUE(runUntil([&] { return listener->events.size() == 2; }));
    locate->getLocateCityInfo();
    // Reported to the listener within this call, as the check follows without pumping the loop. No
    // city request is involved, so the message is the one for a failed position.
    fd::LocationServiceSimulator::shared().reportFailure(3);
    EXPECT_EQ(listener->events, (std::vector<std::string>{"city 北京", "获取城市信息失败！", "获取定位信息失败！"}));
}

TEST(LocationDistance, KnownDistances) {
    EXPECT_NEAR(IMLocationDistance::getLantAndLongDistLatLonLat(116.4, 39.9, 116.4, 39.9), 0, 1e-6);
    // Each point is given longitude first: 116.4 is too large for a latitude. The result is in
    // metres, about 1072 km here.
    EXPECT_NEAR(IMLocationDistance::getLantAndLongDistLatLonLat(116.4, 39.9, 121.5, 31.2), 1072486, 1.5);
    // The two points lie on either side of longitude 0, so a negative value takes part, and the
    // distance must be the same both ways.
    double there = IMLocationDistance::getLantAndLongDistLatLonLat(-0.1, 51.5, 2.35, 48.85);
    double back = IMLocationDistance::getLantAndLongDistLatLonLat(2.35, 48.85, -0.1, 51.5);
    EXPECT_NEAR(there, back, 1e-6);
    EXPECT_GT(there, 300000);
    EXPECT_LT(there, 400000);
}

}  // namespace
