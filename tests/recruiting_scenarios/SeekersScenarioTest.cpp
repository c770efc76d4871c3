#include "tests/support/ScenarioRun.h"

// The manager tab's job-seeker page of the demo account, its two first lists and a resume's detail.
TEST(SeekersScenario, TheManagerTabShowsTheDemoAccountsJobSeekers) {
    const ScenarioRun run = runScenario("tests/recruiting/seekers.scenario", "seekers");
    ASSERT_EQ(run.code, 0) << run.said;
    EXPECT_NE(run.said.find("steps done, stopped"), std::string::npos) << run.said;
    EXPECT_NE(run.dump().find("简历详情"), std::string::npos) << run.dump();
    expectScreenshots(run, {"jobseeker-tab.png", "jobseeker-downloaded.png"});
}
