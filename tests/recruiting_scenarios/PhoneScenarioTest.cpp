#include "tests/support/ScenarioRun.h"

// The demo account's phone row opens the list of job seekers who looked at the number, and its
// chat look opens the conversation.
TEST(PhoneScenario, ThePhoneRowOpensTheViewersAndAChat) {
    const ScenarioRun run = runScenario("tests/recruiting/phone.scenario", "phone");
    ASSERT_EQ(run.code, 0) << run.said;
    EXPECT_NE(run.said.find("steps done, stopped"), std::string::npos) << run.said;
    const std::string dump = run.dump();
    for (const char* shown : {"李娜", "赵磊", "海淀/男/28岁/高中", "孙丽"})
        EXPECT_NE(dump.find(shown), std::string::npos) << shown << "\n" << dump;
    expectScreenshots(run, {"message-tab-entries.png", "phone-viewers.png", "phone-viewer-chat.png"});
}
