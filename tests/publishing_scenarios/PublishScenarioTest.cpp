#include "tests/support/ScenarioRun.h"

TEST(PublishScenario, AVacancyIsPublishedFromTheMessageTabAndAgainFromAPush) {
    const ScenarioRun run = runScenario("tests/publishing_scenarios/publish.scenario", "publish");
    ASSERT_EQ(run.code, 0) << run.said;
    EXPECT_NE(run.said.find("steps done, stopped"), std::string::npos) << run.said;
    expectScreenshots(run, {"publish-form.png", "publish-succeeded.png", "publish-push-form.png"});
}
