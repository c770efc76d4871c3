#include "tests/support/ScenarioRun.h"

#include <string>

// The daily draw's page and the help page: a "tel:" link shows the call prompt with the number's
// dialling characters only; a call-forwarding code's "*" and "#" never reach it. The draw's page
// following an in-app link to no known page opens a blank screen.
TEST(CallsScenario, APagesTelephoneLinkOffersItsDialledNumber) {
    const ScenarioRun run = runScenario("tests/calls_scenario/phone-links.scenario", "calls");
    ASSERT_EQ(run.code, 0) << run.said;
    EXPECT_NE(run.said.find("steps done, stopped"), std::string::npos) << run.said;
    EXPECT_NE(run.said.find("follow-link \"tel:*21*09001234567#\" -> the app kept the page from loading it"),
              std::string::npos)
        << run.said;
    // The draw's and the help page's dumps hold the prompt over their page: the number and the two
    // buttons.
    const std::string dumps = run.dump();
    const std::string draw = run.nthDump(0), blank = run.nthDump(1), help = run.nthDump(2);
    ASSERT_FALSE(help.empty()) << dumps;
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
    // An in-app link to no known page: the blank screen, its way back and nothing of the page.
    EXPECT_NE(run.said.find("follow-link \"tjob:nosuchpage\" -> the app kept the page from loading it"),
              std::string::npos)
        << run.said;
    EXPECT_NE(blank.find("\"返回\""), std::string::npos) << blank;
    for (const char* gone : {"\"天天抽奖\"", "每天登录即可抽奖一次", "AlertView"})
        EXPECT_EQ(blank.find(gone), std::string::npos) << gone << "\n" << blank;
    expectScreenshots(run, {"call-prompt.png", "unknown-link.png", "help-call-prompt.png"});
    std::filesystem::remove_all(run.dir);
}
