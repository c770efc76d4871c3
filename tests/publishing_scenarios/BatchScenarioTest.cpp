#include "tests/support/ScenarioRun.h"

TEST(BatchScenario, TheFirstRunPublishesABatchThenQuickAndFastHire) {
    const ScenarioRun run = runScenario("tests/publishing_scenarios/batch.scenario", "batch");
    ASSERT_EQ(run.code, 0) << run.said;
    EXPECT_NE(run.said.find("steps done, stopped"), std::string::npos) << run.said;
    expectScreenshots(run, {"batch-shop-types.png", "batch-shop-info.png", "batch-succeeded.png"});
    std::filesystem::remove_all(run.dir);
}
