#include "tests/support/ScenarioRun.h"

#include <filesystem>
#include <string>
#include <tuple>

// "编辑" on the recommended job seekers and on the system notices shows the delete controls and
// turns "完成" (and back); the rows' dates, dots and times keep inside their rows meanwhile. The
// recommended job seeker's card was sent at the home's first start, in the run, so its row shows
// that time (or that day, once past midnight).
TEST(EditModeScenario, EditTurnsDoneAndTheRowsKeepTheirTexts) {
    for (const auto& [scenario, name, row] :
         {std::tuple("tests/recruiting/recommended-edit.scenario", "recommended-edit", ""),
          std::tuple("tests/recruiting/notices-edit.scenario", "notices-edit", "\"天天抽奖上线了\"")}) {
        const ScenarioRun run = runScenario(scenario, name);
        ASSERT_EQ(run.code, 0) << run.said;
        EXPECT_NE(run.said.find("steps done, stopped"), std::string::npos) << run.said;
        const std::string editing = run.nthDump(0);
        EXPECT_NE(editing.find("\"完成\""), std::string::npos) << editing;
        EXPECT_EQ(editing.find("\"编辑\""), std::string::npos) << editing;
        if (*row) EXPECT_NE(editing.find(row), std::string::npos) << editing;
        else
            EXPECT_TRUE(showsQuotedMinuteBetween(editing, run.started, run.ended, "%H:%M") ||
                        run.showsQuotedDate(editing, "%m-%d"))
                << editing;
        std::filesystem::remove_all(run.dir);
    }
}
