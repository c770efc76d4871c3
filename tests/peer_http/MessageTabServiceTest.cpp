/*
 * Seeds one demo user's messages and flags into the message tab service on a local HTTP peer, then
 * reads them back over real requests. The user is known by the UID in the PPU cookie, so the same
 * routes are asked with the demo user's cookie, another user's and none. The first list supplies
 * the sort ids that the later resume requests continue from, so the order of the requests matters.
 */
#include <httplib.h>

#include "peers/http/HttpPeer.h"
#include "peers/http/MessageTabService.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

namespace {
// The request base's envelope: "respData" holds the JSON text of the inner reply.
nlohmann::json inner(const httplib::Result& res) {
    EXPECT_TRUE(res);
    // EXPECT_TRUE records a missing answer but lets the test go on; returning null JSON here keeps
    // an empty result from being dereferenced.
    if (!res) return {};
    return nlohmann::json::parse(nlohmann::json::parse(res->body).at("respData").get<std::string>());
}
}  // namespace

TEST(MessageTabService, ResumesAfterTheSortIdAndFlagsOfTheTicketsUserOnly) {
    peer::HttpPeer http;
    const int port = http.start();
    ASSERT_GT(port, 0);
    peer::MessageTabService service;
    service.install(http);
    service.seedDemo(42, 1765670400000);
    httplib::Client client("127.0.0.1", port);
    const httplib::Headers demo{{"Cookie", "PPU=\"UID=42&TK=abc\""}};
    const httplib::Headers other{{"Cookie", "PPU=\"UID=43&TK=abc\""}};

    auto all = inner(client.Get("/doduzor/forwarding/messageresumelist", demo));
    EXPECT_EQ(all["resultcode"], 0);
    ASSERT_EQ(all["result"].size(), 2u);
    EXPECT_EQ(all["result"][0]["type"], 3);  // oldest first: the gifted one
    EXPECT_EQ(all["result"][1]["type"], 2);
    const auto newest = all["result"][1]["sortid"].get<int64_t>();
    // The sort id is an exclusive lower bound: after the older message one remains, and after the
    // newest none.
    auto after = inner(client.Get("/doduzor/forwarding/messageresumelist?sortid=" +
                                      std::to_string(all["result"][0]["sortid"].get<int64_t>()), demo));
    ASSERT_EQ(after["result"].size(), 1u);
    EXPECT_EQ(after["result"][0]["sortid"], newest);
    EXPECT_TRUE(inner(client.Get("/doduzor/forwarding/messageresumelist?sortid=" + std::to_string(newest), demo))["result"].empty());

    EXPECT_EQ(inner(client.Get("/doduzor/forwarding/loadflags", demo))["result"]["companyper"], 87);
    // Another user has nothing; a parameter naming the demo user changes nothing.
    EXPECT_TRUE(inner(client.Get("/doduzor/forwarding/messageresumelist?uid=42&userid=42", other))["result"].empty());
    EXPECT_EQ(inner(client.Get("/doduzor/forwarding/loadflags?uid=42", other))["result"]["companyper"], 100);
    // Without a ticket both are refused.
    EXPECT_EQ(inner(client.Get("/doduzor/forwarding/messageresumelist?uid=42"))["resultcode"], 1);
    EXPECT_EQ(inner(client.Get("/doduzor/forwarding/loadflags"))["resultcode"], 1);
}
