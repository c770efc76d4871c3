#include "tests/support/ScenarioRun.h"

TEST(ChatInterviewScenario, TheChatsInvitationOpensTheFormAndItsPositionChooser) {
    const ScenarioRun run = runScenario("tests/invitations/chat_interview.scenario", "chat-interview");
    ASSERT_EQ(run.code, 0) << run.said;
    EXPECT_NE(run.said.find("steps done, stopped"), std::string::npos) << run.said;
    expectScreenshots(run, {"chat-function-panel.png", "chat-interview-form-app.png",
                            "interview-position-chooser-app.png"});
    std::filesystem::remove_all(run.dir);
}
