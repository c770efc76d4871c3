#include "tests/support/ScenarioRun.h"

// An account with nearby talents without resume: the message tab's interview row opens the
// candidates, a talent without resume opens a first chat with the grab card, and the chat's
// invitation form sends the card.
TEST(FirstChatScenario, ATalentWithoutResumeOpensAFirstChatThatInvitesToAnInterview) {
    const ScenarioRun run = runScenario("tests/invitations/first_chat.scenario", "first-chat");
    ASSERT_EQ(run.code, 0) << run.said;
    EXPECT_NE(run.said.find("steps done, stopped"), std::string::npos) << run.said;
    const std::string dumps = run.dump();
    const std::string chat = dumps.substr(0, dumps.find("ok: dump", 1));
    // Form B of the grab card: the name cut to seven characters; the chat is titled by the whole name.
    EXPECT_NE(chat.find("\"你抢到了阿依古丽·买买\""), std::string::npos) << chat;
    EXPECT_NE(chat.find("\"阿依古丽·买买提\""), std::string::npos) << chat;
    const std::string card = dumps.substr(chat.size());
    for (const char* shown : {"\"收银员\"", "\"面试邀请\"", "\"望京街道10号\"", "\"王经理\"", "\"13800138000\""})
        EXPECT_NE(card.find(shown), std::string::npos) << shown << "\n" << card;
    expectScreenshots(run, {"first-chat-interview-row.png", "first-chat-candidates.png", "first-chat-nearby.png",
                            "first-chat-grab-card.png", "first-chat-form.png", "first-chat-card.png"});
}
