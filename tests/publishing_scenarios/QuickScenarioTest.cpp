#include "StoredTemplates.h"

#include "tests/support/ScenarioRun.h"

// demo publishes two vacancies, then one of them again through the quick form (filled from the
// last publication, not a dead end), and the manager tab lists what was published beside demo's
// own positions.
TEST(QuickScenario, QuickPublishingFromTheDeskReachesTheManagerTab) {
    const ScenarioRun run = runScenario("tests/publishing_scenarios/quick.scenario", "quick",
                                        [](const std::filesystem::path& dir) { storeDemoTemplates(dir / "home"); });
    ASSERT_EQ(run.code, 0) << run.said;
    EXPECT_NE(run.said.find("steps done, stopped"), std::string::npos) << run.said;
    const std::string dump = run.dump();
    for (const char* listed : {"\"面点师\"", "\"洗碗工\"", "\"服务员\"", "\"朝阳/全职/不限/2000-3000元\""})
        EXPECT_NE(dump.find(listed), std::string::npos) << listed << "\n" << dump;
    expectScreenshots(run, {"quick-demo-form.png", "quick-demo-manager.png"});
    std::filesystem::remove_all(run.dir);
}
