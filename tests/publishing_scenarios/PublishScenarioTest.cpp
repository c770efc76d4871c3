#include "tests/support/ScenarioRun.h"

TEST(PublishScenario, TheFormIsFilledFromTheMessageTabsPublishButton) {
    const ScenarioRun run = runScenario("tests/publishing_scenarios/publish.scenario", "publish");
    ASSERT_EQ(run.code, 0) << run.said;
    EXPECT_NE(run.said.find("steps done, stopped"), std::string::npos) << run.said;
    const std::string dump = run.dump();
    for (const char* shown : {"销售代表", "五险一金, 包吃", "发布"})
        EXPECT_NE(dump.find(shown), std::string::npos) << shown << "\n" << dump;
    expectScreenshots(run, {"publish-form.png"});
    std::filesystem::remove_all(run.dir);
}
