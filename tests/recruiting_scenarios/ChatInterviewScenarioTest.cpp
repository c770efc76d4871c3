#include "tests/support/ScenarioRun.h"

// The form from the chat's function panel, filled through its choosers and fields, sends the card.
TEST(ChatInterviewScenario, TheChatsInvitationFormSendsTheCard) {
    const ScenarioRun run = runScenario("tests/invitations/chat_interview.scenario", "chat-interview");
    ASSERT_EQ(run.code, 0) << run.said;
    EXPECT_NE(run.said.find("steps done, stopped"), std::string::npos) << run.said;
    const std::string card = run.dump();
    for (const char* shown : {"\"收银员\"", "\"面试邀请\"", "\"地　址：\"", "\"望京街道10号\"", "\"联系人：\"", "\"王经理\"",
                               "\"电　话：\"", "\"13800138000\""})
        EXPECT_NE(card.find(shown), std::string::npos) << shown << "\n" << card;
    expectScreenshots(run, {"chat-function-panel.png", "chat-interview-form-app.png",
                            "interview-position-chooser-app.png", "chat-interview-time-app.png",
                            "chat-interview-filled-app.png", "chat-interview-card-app.png"});
}
