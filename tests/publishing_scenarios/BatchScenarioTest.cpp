#include "tests/support/ScenarioRun.h"

#include <cstdio>
#include <vector>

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

// The summary editor's "完成" stands at 454 below the bar (window 518..558), and with the
// 216-point keyboard up at 238 (window 302..342), ten points above the keyboard's top at 352.
TEST(BatchScenario, TheSummaryEditorsDoneButtonStandsAboveTheKeyboard) {
    const ScenarioRun run = runScenario("tests/publishing_scenarios/batch-summary.scenario", "batch-summary");
    ASSERT_EQ(run.code, 0) << run.said;
    EXPECT_NE(run.said.find("steps done, stopped"), std::string::npos) << run.said;
    std::vector<double> middles;
    const std::string step = "ok: locate text \"完成\" -> ";
    for (size_t at = run.said.find(step); at != std::string::npos; at = run.said.find(step, at + 1)) {
        double x = 0, y = 0;
        ASSERT_EQ(std::sscanf(run.said.c_str() + at + step.size(), "%lf %lf", &x, &y), 2) << run.said;
        middles.push_back(y);
    }
    EXPECT_EQ(middles, (std::vector<double>{538, 322})) << run.said;
    expectScreenshots(run, {"batch-summary-keyboard.png"});
}
