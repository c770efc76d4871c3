#include "tests/support/ScenarioRun.h"

TEST(PublishScenario, AVacancyIsPublishedFromTheMessageTabAndAgainFromAPush) {
    const ScenarioRun run = runScenario("tests/publishing_scenarios/publish.scenario", "publish");
    ASSERT_EQ(run.code, 0) << run.said;
    EXPECT_NE(run.said.find("steps done, stopped"), std::string::npos) << run.said;
    const std::string dump = run.dump();
    // The push's job list: the vacancy the peer recorded and the other-position row.
    for (const char* shown : {"销售代表", "发布其他职位"})
        EXPECT_NE(dump.find(shown), std::string::npos) << shown << "\n" << dump;
    expectScreenshots(run, {"publish-form.png", "publish-succeeded.png", "publish-job-list.png"});
    std::filesystem::remove_all(run.dir);
}
