/*
 * Checks the lookup that turns a device position into a city, using a simulated location service
 * and a canned map reply. Creating the lookup starts locating; a final position is sent to the map
 * service, and its reply ends in either a city or an error for the delegate. The second test skips
 * locating and passes coordinates directly.
 */
#include "HomeFixture.h"

#include "resumes/search/JobObtainGPSCityInfoObject.h"
#include "storage/models/IMPubAddressDataModel.h"

namespace {
// What the lookup's delegate heard.
struct GpsHeard : ObtainGPSCityInfoDelegate {
    // Name first, then id, the reverse of the map reply: ["2","sh","上海"] is heard as {"上海", "2"}.
    std::vector<std::pair<std::string, std::string>> cities;
    int errors = 0;
    void obtainGPSCityInfoWithCityNameCityId(const std::string& name, const std::string& id) override {
        cities.emplace_back(name, id);
    }
    void obtainGPSCityInfoError() override { ++errors; }
};
}  // namespace

TEST_F(HomeTest, TheLookupTellsTheCityOrThatTheLookupOrTheLocatingFailed) {
    struct Case {
        const char* name;
        const char* mapReply;  // nullptr: locating fails
        std::vector<std::pair<std::string, std::string>> cities;
        int errors;
    };
    const Case cases[] = {
        {"city", R"({"result":{"city":["2","sh","上海"],"area":["","",""],"buss":["","",""]}})", {{"上海", "2"}}, 0},
        {"no result dictionary", R"({"result":["2","sh","上海"]})", {}, 1},
        {"locating fails", nullptr, {}, 1},
    };
    auto& simulator = fd::LocationServiceSimulator::shared();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        http.clearRequests();
        auto heard = std::make_shared<GpsHeard>();
        auto lookup = JobObtainGPSCityInfoObject::init(heard);
        // Nothing but the creation above has run, so init itself starts locating.
        ASSERT_EQ(simulator.runningServiceCount(), 1u);
        if (!c.mapReply) {
            simulator.reportFailure(1);
            EXPECT_EQ(simulator.runningServiceCount(), 0u);
            requestsAnswered();
            EXPECT_TRUE(http.requests().empty());
        } else {
            // The reply is registered before the position is reported, because that report
            // triggers the request.
            homeMapAnswers(31.2, 121.5, c.mapReply);
            simulator.reportLocation(39.9, 116.4, true);  // still refining: not reported
            EXPECT_EQ(simulator.runningServiceCount(), 1u);
            simulator.reportLocation(31.2, 121.5);
            EXPECT_EQ(simulator.runningServiceCount(), 0u);
            // The lookup keeps itself until the map service answers.
            lookup.reset();
            // Counts cities and errors together, so the wait ends whichever way the lookup goes.
            ASSERT_TRUE(searchRunUntil([&] { return heard->cities.size() + size_t(heard->errors) > 0; }));
        }
        EXPECT_EQ(heard->cities, c.cities);
        EXPECT_EQ(heard->errors, c.errors);
    }
}

// Each call makes a new proxy, yet the first request is still answered: both outcomes arrive, one
// city and one error. The unusable second reply leaves the model from the first in place.
TEST_F(HomeTest, ALaterLookupReplacesTheProxyAndAFailureKeepsTheLastPlace) {
    auto heard = std::make_shared<GpsHeard>();
    auto lookup = JobObtainGPSCityInfoObject::init(heard);
    homeMapAnswers(31.2, 121.5, R"({"result":{"city":["2","sh","上海"],"area":["","",""],"buss":["","",""]}})");
    homeMapAnswers(22.5, 114.1, R"({"result":"none"})");
    lookup->obtainCityCoordinate(fd::LocationCoordinate{31.2, 121.5});
    auto first = lookup->proxy;
    lookup->obtainCityCoordinate(fd::LocationCoordinate{22.5, 114.1});
    EXPECT_NE(lookup->proxy, first);
    ASSERT_TRUE(searchRunUntil([&] { return heard->cities.size() + size_t(heard->errors) == 2; }));
    EXPECT_EQ(heard->cities, (std::vector<std::pair<std::string, std::string>>{{"上海", "2"}}));
    EXPECT_EQ(heard->errors, 1);
    ASSERT_TRUE(lookup->curAddModel);
    EXPECT_EQ(lookup->curAddModel->cityName, std::optional<std::string>("上海"));
}
