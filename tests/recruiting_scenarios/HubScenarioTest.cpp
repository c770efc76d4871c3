#include "tests/support/ScenarioRun.h"

TEST(HubScenario, TheDemoAccountsMessageTabShowsItsRows) {
    const ScenarioRun run = runScenario("tests/recruiting/hub.scenario", "hub");
    ASSERT_EQ(run.code, 0) << run.said;
    EXPECT_NE(run.said.find("steps done, stopped"), std::string::npos) << run.said;
    // The tab: the shop account's resume, assistant and chat rows under the company-profile prompt.
    const std::string dump = run.dump();
    for (const char* shown :
         {"王强", "投递简历", "赠送简历", "下载简历", "招聘小助手", "李娜", "完善企业资料，求职者关注度提升87%"})
        EXPECT_NE(dump.find(shown), std::string::npos) << shown << "\n" << dump;
    expectScreenshots(run, {"message-tab.png"});
}
