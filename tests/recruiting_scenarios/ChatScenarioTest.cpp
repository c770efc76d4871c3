#include "tests/support/ScenarioRun.h"

TEST(ChatScenario, TheDemoJobSeekersChatOpensWithTheResumeButtonAndTheJobCard) {
    const ScenarioRun run = runScenario("tests/recruiting/chat.scenario", "chat");
    ASSERT_EQ(run.code, 0) << run.said;
    EXPECT_NE(run.said.find("steps done, stopped"), std::string::npos) << run.said;
    // The conversation holds the job seeker's job card.
    EXPECT_NE(run.dump().find("服务员"), std::string::npos) << run.dump();
    expectScreenshots(run, {"chat-row.png", "chat-with-seeker.png"});
}
