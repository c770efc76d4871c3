#include "tests/support/ScenarioRun.h"

// The store account's first run: batch publishing of two typical jobs, then quick publishing of
// one of them with a new salary, then fast-hire publishing with three interviews.
TEST(BatchScenario, TheFirstRunPublishesABatchThenQuickAndFastHire) {
    const ScenarioRun run = runScenario("tests/publishing_scenarios/batch.scenario", "batch");
    ASSERT_EQ(run.code, 0) << run.said;
    EXPECT_NE(run.said.find("steps done, stopped"), std::string::npos) << run.said;
    const std::string dump = run.dump();
    EXPECT_NE(dump.find("共计3次面试机会"), std::string::npos) << dump;
    expectScreenshots(run, {"batch-shop-types.png", "batch-area-chooser.png", "batch-shop-info.png", "batch-succeeded.png", "quick-form.png",
                            "fast-hire-form.png", "fast-hire-succeeded.png"});
}

// Stopped with the batch job list on view, the program ends cleanly: under the sanitizers a screen
// torn down after the singletons it reaches is reported.
TEST(BatchScenario, StoppingOnTheJobListEndsCleanly) {
    const ScenarioRun run = runScenario("tests/publishing_scenarios/batch-stop.scenario", "batch-stop");
    ASSERT_EQ(run.code, 0) << run.said;
    EXPECT_NE(run.said.find("steps done, stopped"), std::string::npos) << run.said;
    EXPECT_EQ(run.said.find("ERROR"), std::string::npos) << run.said;
}
