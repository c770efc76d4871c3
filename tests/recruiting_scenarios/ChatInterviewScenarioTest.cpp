#include "storage/sqlite/SqliteDatabase.h"
#include "storage/sqlite/SqliteResultSet.h"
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
    // The card went out with the place's coordinates, those of the position the place was chosen at.
    SqliteDatabase stored((run.dir / "home" / "Documents" / "10000001").string());
    ASSERT_TRUE(stored.open());
    auto rows = stored.executeQuery("SELECT content FROM cloudMsgLog WHERE content LIKE '%st=\"4\"%'");
    ASSERT_TRUE(rows && rows->next()) << "no invitation card stored";
    const std::string sent = rows->stringForColumn("content").value_or("");
    EXPECT_NE(sent.find("latitude=\"39.99\""), std::string::npos) << sent;
    EXPECT_NE(sent.find("longitude=\"116.47\""), std::string::npos) << sent;
    rows.reset();
    stored.close();
    expectScreenshots(run, {"chat-function-panel.png", "chat-interview-form-app.png",
                            "interview-position-chooser-app.png", "chat-interview-time-app.png",
                            "chat-interview-filled-app.png", "chat-interview-card-app.png"});
}
