#include "tests/support/ScenarioRun.h"

TEST(CompanyTypeScenario, ANewCompanyChoosesItsTypeOnce) {
    const ScenarioRun run = runScenario("tests/recruiting/company-type.scenario", "company-type");
    ASSERT_EQ(run.code, 0) << run.said;
    EXPECT_NE(run.said.find("steps done, stopped"), std::string::npos) << run.said;
    // The chosen type closed the chooser: the message tab is left.
    const std::string dump = run.dump();
    EXPECT_EQ(dump.find("JobCompanyTypeViewController"), std::string::npos) << dump;
    expectScreenshots(run, {"company-type.png"});
}
