#include "tests/support/ScenarioRun.h"

// The demo account's assistant row, its list and the team page.
TEST(AssistantScenario, TheMessageTabOpensTheAssistantListOfTheDemoAccount) {
    const ScenarioRun run = runScenario("tests/recruiting/assistant.scenario", "assistant");
    ASSERT_EQ(run.code, 0) << run.said;
    EXPECT_NE(run.said.find("steps done, stopped"), std::string::npos) << run.said;
    // The claimed free resumes and the small-job notice: the demo's cards as the peer keeps them.
    const std::string dump = run.dump();
    EXPECT_NE(dump.find("恭喜您！获得一份价值10元的简历！"), std::string::npos) << dump;
    EXPECT_NE(dump.find("微招聘上线了"), std::string::npos) << dump;
    expectScreenshots(run, {"assistant-row.png", "assistant-list.png", "team-page.png"});
}
