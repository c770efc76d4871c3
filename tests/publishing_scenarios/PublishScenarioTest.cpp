#include "StoredTemplates.h"

#include "tests/support/ScenarioRun.h"

TEST(PublishScenario, AVacancyIsPublishedFromTheMessageTabAndAgainFromAPush) {
    const ScenarioRun run = runScenario("tests/publishing_scenarios/publish.scenario", "publish",
                                        [](const std::filesystem::path& dir) { storeDemoTemplates(dir / "home"); });
    ASSERT_EQ(run.code, 0) << run.said;
    EXPECT_NE(run.said.find("steps done, stopped"), std::string::npos) << run.said;
    expectScreenshots(run, {"publish-form.png", "publish-succeeded.png", "publish-push-form.png"});
}
