#include "tests/support/ScenarioRun.h"

// A fast-hire push opens the interview candidates; one is invited from its detail and shows booked,
// and its button then opens the free call.
TEST(CandidatesScenario, APushOpensTheCandidatesAndOneIsInvited) {
    const ScenarioRun run = runScenario("tests/invitations/candidates.scenario", "candidates");
    ASSERT_EQ(run.code, 0) << run.said;
    EXPECT_NE(run.said.find("steps done, stopped"), std::string::npos) << run.said;
    EXPECT_NE(run.dump().find("已约"), std::string::npos) << run.dump();
    // The booked candidate's free call.
    const std::string call = run.nthDump(0);
    for (const char* shown : {"\"免费致电求职者\"", "\"请准备接听...\""})
        EXPECT_NE(call.find(shown), std::string::npos) << shown << "\n" << call;
    expectScreenshots(run, {"candidate-list.png", "candidate-detail.png", "candidate-invitation-form.png",
                            "candidate-booked.png"});
}
