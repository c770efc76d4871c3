#include "tests/support/ScenarioRun.h"

// The manager tab's job-seeker page of the demo account, its two first lists and a resume's detail.
TEST(SeekersScenario, TheManagerTabShowsTheDemoAccountsJobSeekers) {
    const ScenarioRun run = runScenario("tests/recruiting/seekers.scenario", "seekers");
    ASSERT_EQ(run.code, 0) << run.said;
    EXPECT_NE(run.said.find("steps done, stopped"), std::string::npos) << run.said;
    EXPECT_NE(run.dump().find("简历详情"), std::string::npos) << run.dump();
    expectScreenshots(run, {"jobseeker-tab.png", "jobseeker-downloaded.png"});
}

// A resume downloaded from the message tab is the one "下载" lists, with what its resume says.
TEST(SeekersScenario, ADownloadedResumeShowsAmongTheDownloadedOnes) {
    const ScenarioRun run = runScenario("tests/recruiting/downloaded.scenario", "downloaded");
    ASSERT_EQ(run.code, 0) << run.said;
    EXPECT_NE(run.said.find("steps done, stopped"), std::string::npos) << run.said;
    const std::string dump = run.dump();
    EXPECT_NE(dump.find("\"李晓梅\""), std::string::npos) << dump;
    // Only what the account downloaded: none of the made-up rows.
    EXPECT_EQ(dump.find("\"杨敏\""), std::string::npos) << dump;
}
