#include "tests/support/ScenarioRun.h"

TEST(CircleScenario, CommentPushOpensThePraisesAndCommentsOfTheDemoAccount) {
    const ScenarioRun run = runScenario("tests/circle/circle.scenario", "circle");
    ASSERT_EQ(run.code, 0) << run.said;
    EXPECT_NE(run.said.find("steps done, stopped"), std::string::npos) << run.said;
    // The entries the local peer keeps for the demo account: a praise and a comment.
    const std::string dump = run.dump();
    EXPECT_NE(dump.find("请问还招人吗？"), std::string::npos) << dump;
    EXPECT_NE(dump.find("赞了你"), std::string::npos) << dump;
    expectScreenshots(run, {"praise-and-comment.png", "praise-and-comment-empty.png", "circle-detail.png",
                            "circle-detail-deleted.png", "map-page.png"});
    std::filesystem::remove_all(run.dir);
}
