#include "tests/support/ScenarioRun.h"

#include <sstream>

// Each list's resume opens the detail on the resume's own page: its name, what it says and its
// number, from a resume message, a position's resume list and the delivered resumes.
TEST(ResumePagesScenario, EveryListsResumeOpensItsPage) {
    const ScenarioRun run = runScenario("tests/recruiting/resume-pages.scenario", "resume-pages");
    ASSERT_EQ(run.code, 0) << run.said;
    EXPECT_NE(run.said.find("steps done, stopped"), std::string::npos) << run.said;
    struct Shown {
        int dump;
        std::vector<const char*> texts;
    };
    const Shown pages[] = {
        {0, {"\"李晓梅\"", "\"女，24岁，工作经验2年\"", "\"求职意向：前台接待\"", "\"期望行业：餐饮\"",
             "\"简历编号：8101\""}},
        {1, {"\"王强\"", "\"男，31岁，工作经验5年\"", "\"求职意向：厨师\"", "\"简历编号：8102\""}},
        {2, {"\"求职者1\"", "\"男，21岁，大专\"", "\"求职意向：服务员\"", "\"简历编号：9001\""}},
        {3, {"\"徐洋\"", "\"男，26岁，高中\"", "\"求职意向：收银员\"", "\"简历编号：1100001\""}},
    };
    for (const auto& page : pages) {
        const std::string tree = run.nthDump(page.dump);
        EXPECT_NE(tree.find("\"简历详情\""), std::string::npos) << page.dump << "\n" << tree;
        for (const char* text : page.texts) EXPECT_NE(tree.find(text), std::string::npos) << text << "\n" << tree;
    }
    expectScreenshots(run, {"resume-page-message.png", "resume-page-position.png", "resume-page-delivered.png"});
}
