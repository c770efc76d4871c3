#include "tests/support/ScenarioRun.h"

#include <string>

// The mine tab's services, the user agreement and the company editor's choosers open and show
// what they offer.
TEST(ServicesScenario, TheMineTabsServicesAndTheCompanyChoosersOpen) {
    const ScenarioRun run = runScenario("tests/mine/services.scenario", "services");
    ASSERT_EQ(run.code, 0) << run.said;
    EXPECT_NE(run.said.find("steps done, stopped"), std::string::npos) << run.said;
    const struct {
        int dump;
        std::string shown;
    } cases[] = {
        {0, "购买后发布职位，系统为您推荐合适的求职者并安排面试。"},  // the fast-hire services
        {1, "\"更新分享\""},                                            // the micro-recruiting page
        {2, "欢迎使用QvKestrow招聘。"},                                 // the user agreement
        {3, "\"Copyright © QvKestrow. All Rights Reserved\""},          // the about screen
        {4, "\"选择店铺类型\""},                                        // the kinds of shop
        {4, "\"健身房\""},
        {5, "\"美容美发\""},                                            // the trades
    };
    for (const auto& c : cases)
        EXPECT_NE(run.nthDump(c.dump).find(c.shown), std::string::npos) << c.shown << "\n" << run.nthDump(c.dump);
    // The app has one name where a person reads it.
    for (int dump : {2, 3}) EXPECT_EQ(run.nthDump(dump).find("Tessel"), std::string::npos) << run.nthDump(dump);
}
