#include "tests/support/ScenarioRun.h"

// The demo account's assistant row, its list and the team page.
TEST(AssistantScenario, TheMessageTabOpensTheAssistantListOfTheDemoAccount) {
    const ScenarioRun run = runScenario("tests/recruiting/assistant.scenario", "assistant");
    ASSERT_EQ(run.code, 0) << run.said;
    EXPECT_NE(run.said.find("steps done, stopped"), std::string::npos) << run.said;
    // The claimed free resumes and the small-job notice: the demo's cards as the peer keeps them.
    const std::string dump = run.dump();
    EXPECT_NE(dump.find("恭喜您！获得一份价值10元的简历！"), std::string::npos) << dump;
    EXPECT_NE(dump.find("微招聘上线了"), std::string::npos) << dump;
    expectScreenshots(run, {"assistant-row.png", "assistant-list.png", "team-page.png"});
}

// A system notice with a link: its row in the assistant's list, then its page under the bar.
TEST(AssistantScenario, ANoticesLinkOpensItsPageFromTheAssistantList) {
    const ScenarioRun run = runScenario("tests/recruiting/notice.scenario", "notice");
    ASSERT_EQ(run.code, 0) << run.said;
    EXPECT_NE(run.said.find("steps done, stopped"), std::string::npos) << run.said;
    const std::string list = run.nthDump(0), page = run.nthDump(1);
    for (const char* text : {"\"天天抽奖上线了\"", "\"每天登录即可抽奖一次。\"", "\"查看详情 >\""})
        EXPECT_NE(list.find(text), std::string::npos) << text << "\n" << list;
    for (const char* text : {"\"详情\"", "\"天天抽奖\"", "\"每天登录即可抽奖一次，奖品为推广余额。\""})
        EXPECT_NE(page.find(text), std::string::npos) << text << "\n" << page;
    EXPECT_EQ(page.find("\"查看详情 >\""), std::string::npos) << page;
    expectScreenshots(run, {"notice-page.png"});
}
