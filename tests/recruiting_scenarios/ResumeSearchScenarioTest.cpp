#include "tests/support/ScenarioRun.h"

TEST(ResumeSearchScenario, FromTheDeskThroughTheInviteTabToTheSearchHome) {
    const ScenarioRun run = runScenario("tests/resumes/search.scenario", "resume-search");
    ASSERT_EQ(run.code, 0) << run.said;
    EXPECT_NE(run.said.find("steps done, stopped"), std::string::npos) << run.said;
    // The demo account's quota and the located city on the home.
    const std::string dump = run.dump();
    for (const char* shown : {"可用简历点数：", "北京", "热门简历", "快递员"})
        EXPECT_NE(dump.find(shown), std::string::npos) << shown << "\n" << dump;
    expectScreenshots(run, {"guest-search-home.png", "search-home.png"});
    std::filesystem::remove_all(run.dir);
}
