#include "apps/tessel/LocalPeers.h"
#include "apps/tessel/Runner.h"

#include "peers/http/payment/PayCentreService.h"
#include "peers/http/server/HttpExchange.h"
#include "tests/support/ScenarioRun.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

constexpr uint64_t kPromotionDemoUid = 10000001;

std::map<std::string, std::string> promotionQuery(const peer::HttpExchange& request) {
    std::map<std::string, std::string> pairs;
    for (auto& [k, v] : request.queryPairs()) pairs.emplace(k, v);
    return pairs;
}

}  // namespace

// The demo account's position from the manager tab: its detail's "推广" menu, top placement's
// paid-service page, the page's pay command opening the payment module's recharge screen, that
// screen closed without paying, and back out of the page. Only the close asks the web API for
// the position's state, once; nothing reaches the pay centre.
TEST(PromotionScenario, APositionsPaidServicePageAndItsPayCommand) {
    const char* source = std::getenv("TESSEL_SOURCE_DIR");
    ASSERT_TRUE(source);
    const fs::path dir = scenarioFolder("promotion");
    const fs::path config = dir / "tessel.json";
    const fs::path before = fs::current_path();
    fs::current_path(dir);

    std::vector<peer::HttpExchange> states;
    size_t payCentreRecords = 0;
    bool payCentreRan = false;
    const std::string home = (dir / "home").string(), configText = config.string(),
                      script = (fs::path(source) / "tests/promotion_scenario/promotion.scenario").string();
    const char* argv[] = {"tessel", "--headless", "--home", home.c_str(), "--config", configText.c_str(),
                          "--script", script.c_str()};
    std::ostringstream out, err;
    const int code = tessel::Runner::run(8, argv, out, err, [&](const tessel::LocalPeers& peers) {
        states = peers.requestsTo("/business/getstate");
        if (peers.payCentre()) {
            payCentreRan = true;
            payCentreRecords = peers.payCentre()->records().size();
        }
    });
    fs::current_path(before);
    const std::string said = out.str();
    expectEveryRequestServed(err.str(), "tests/promotion_scenario/promotion.scenario");
    ASSERT_EQ(code, 0) << said << err.str();
    EXPECT_NE(said.find("steps done, stopped"), std::string::npos) << said;
    // The pay command is the app's, never a page load.
    EXPECT_NE(said.find("the app kept the page from loading it"), std::string::npos) << said;

    // One state request, for the position the page was opened for, by demo.
    ASSERT_EQ(states.size(), 1u) << said;
    auto query = promotionQuery(states[0]);
    EXPECT_EQ(query["infoid"], "30001");
    EXPECT_EQ(query["industryid"], "4");
    EXPECT_EQ(states[0].ticketUser(), std::optional<uint64_t>(kPromotionDemoUid));
    // The recharge screen was closed before any order.
    EXPECT_TRUE(payCentreRan);
    EXPECT_EQ(payCentreRecords, 0u);

    const char* keep = std::getenv("TESSEL_SCREENSHOT_DIR");
    for (const char* png : {"scenario-promotion-menu.png", "scenario-paid-service-page.png"}) {
        std::error_code ec;
        EXPECT_GT(fs::file_size(dir / png, ec), 1000u) << png;
        if (keep && !ec) fs::copy_file(dir / png, fs::path(keep) / png, fs::copy_options::overwrite_existing, ec);
    }
}
