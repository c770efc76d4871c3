#include "tests/support/ScenarioRun.h"

TEST(DetailScenario, AResumeRowOpensTheDetailAndADownloadShowsThePhoneBar) {
    const ScenarioRun run = runScenario("tests/resumes/detail.scenario", "resume-detail");
    ASSERT_EQ(run.code, 0) << run.said;
    EXPECT_NE(run.said.find("steps done, stopped"), std::string::npos) << run.said;
    const std::string dump = run.dump();
    for (const char* shown : {"JobPhoneNumberControlView", "13900008101", "打电话", "发短信", "在线交谈", "删除"})
        EXPECT_NE(dump.find(shown), std::string::npos) << shown << "\n" << dump;
    EXPECT_EQ(dump.find("JobOtherControlView"), std::string::npos) << dump;
    expectScreenshots(run, {"resume-detail-other.png", "resume-detail-phone.png"});
    std::filesystem::remove_all(run.dir);
}
