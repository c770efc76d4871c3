#include "StoredTemplates.h"

#include "tests/support/ScenarioRun.h"

TEST(PublishScenario, AVacancyIsPublishedFromTheMessageTabAndAgainFromAPush) {
    const ScenarioRun run = runScenario("tests/publishing_scenarios/publish.scenario", "publish",
                                        [](const std::filesystem::path& dir) { storeDemoTemplates(dir / "home"); });
    ASSERT_EQ(run.code, 0) << run.said;
    EXPECT_NE(run.said.find("steps done, stopped"), std::string::npos) << run.said;
    expectScreenshots(run, {"publish-form.png", "publish-succeeded.png", "publish-push-form.png"});
}

// The crowd account's nearby talents are invited as its vacancy is published: the interview result
// screen counts them, with a row each, and gives way to the list of those grabbed.
TEST(PublishScenario, APublicationThatInvitesNearbyJobSeekersShowsThemCounted) {
    const ScenarioRun run = runScenario("tests/publishing_scenarios/publish-invites.scenario", "publish-invites",
                                        [](const std::filesystem::path& dir) {
                                            storeDemoTemplates(dir / "home", 19000004 /* the crowd account */);
                                        });
    ASSERT_EQ(run.code, 0) << run.said;
    EXPECT_NE(run.said.find("steps done, stopped"), std::string::npos) << run.said;
    const std::string result = run.nthDump(0);
    EXPECT_NE(result.find("JobInvitiedResultView"), std::string::npos) << result;
    for (const char* name : {"王芳", "阿依古丽·买买提"}) {
        EXPECT_NE(result.find(name), std::string::npos) << name << "\n" << result;
        EXPECT_NE(run.nthDump(1).find(name), std::string::npos) << name << "\n" << run.nthDump(1);
    }
}
