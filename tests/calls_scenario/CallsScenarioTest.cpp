#include "tests/support/ScenarioRun.h"

#include <string>

// The daily draw's page and the help page: a "tel:" link shows the call prompt with the number's
// dialling characters only; a call-forwarding code's "*" and "#" never reach it.
TEST(CallsScenario, APagesTelephoneLinkOffersItsDialledNumber) {
    const ScenarioRun run = runScenario("tests/calls_scenario/phone-links.scenario", "calls");
    ASSERT_EQ(run.code, 0) << run.said;
    EXPECT_NE(run.said.find("steps done, stopped"), std::string::npos) << run.said;
    EXPECT_NE(run.said.find("follow-link \"tel:*21*09001234567#\" -> the app kept the page from loading it"),
              std::string::npos)
        << run.said;
    // Each dump holds the prompt over its page: the number and the two buttons.
    const std::string dumps = run.dump();
    const size_t second = dumps.find("ok: dump", 1);
    ASSERT_NE(second, std::string::npos) << dumps;
    const std::string draw = dumps.substr(0, second), help = dumps.substr(second);
    for (const auto& [dump, number, page] : {std::tuple{draw, "\"2109001234567\"", "\"天天抽奖\""},
                                             std::tuple{help, "\"4000000000\"", "\"如何联系客服？\""}}) {
        const size_t alert = dump.find("AlertView");
        ASSERT_NE(alert, std::string::npos) << dump;
        EXPECT_NE(dump.find(number, alert), std::string::npos) << dump;
        EXPECT_NE(dump.find("\"取消\"", alert), std::string::npos) << dump;
        EXPECT_NE(dump.find("\"呼叫\"", alert), std::string::npos) << dump;
        EXPECT_NE(dump.find(page), std::string::npos) << dump;
    }
    EXPECT_EQ(dumps.find("*21*"), std::string::npos) << dumps;
    expectScreenshots(run, {"call-prompt.png", "help-call-prompt.png"});
    std::filesystem::remove_all(run.dir);
}
