#include "tests/support/ScenarioRun.h"

TEST(ResumeSearchScenario, FromTheDeskThroughTheInviteTabsSearchHomeToResultsAndADetail) {
    const ScenarioRun run = runScenario("tests/resumes/search.scenario", "resume-search");
    ASSERT_EQ(run.code, 0) << run.said;
    EXPECT_NE(run.said.find("steps done, stopped"), std::string::npos) << run.said;
    // The guest's results, then the demo account's quota, the located city and the recent search.
    const std::string dump = run.dump();
    for (const char* shown : {"最近职位：", "可用简历点数：", "北京", "最近搜索", "热门简历", "快递员"})
        EXPECT_NE(dump.find(shown), std::string::npos) << shown << "\n" << dump;
    EXPECT_NE(run.said.find("ok: wait-for screen JobResumeDetailViewController"), std::string::npos) << run.said;
    expectScreenshots(run, {"guest-search-home.png", "guest-results.png", "search-home.png", "results.png",
                             "results-haidian.png"});
    std::filesystem::remove_all(run.dir);
}
