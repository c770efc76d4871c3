#include "foundation/TimeoutFactor.h"
#include "peers/http/publishing/JobEditService.h"
#include "tests/support/ScenarioRun.h"

#include <sys/wait.h>

#include <algorithm>
#include <fstream>
#include <string>
#include <vector>

namespace {

// The scenario run with the position's data answered late: long enough for the steps before the
// reply, on a slow machine too.
ScenarioRun runWithSlowPosition(const std::string& scenario, const std::string& name) {
    return runScenario(scenario, name, [](const std::filesystem::path& dir) {
        const std::string settings = peer::localServerSettings();
        const double seconds = std::max(3.0, fd::scaledTimeout(2));
        std::ofstream(dir / "tessel.json", std::ios::trunc)
            << settings.substr(0, settings.size() - 1) << ", \"slow_replies\": {\"" << peer::JobEditService::kJobInfoPath
            << "\": " << seconds << "}}";
    });
}

// The position of a dump line starting (after its indent) with `type`; npos when there is none.
size_t lineOf(const std::vector<std::string>& dump, const std::string& type) {
    for (size_t i = 0; i < dump.size(); ++i) {
        const size_t start = dump[i].find_first_not_of(' ');
        if (start != std::string::npos && dump[i].compare(start, type.size(), type) == 0) return i;
    }
    return std::string::npos;
}

}  // namespace

// While the position's data comes, the loading view lies over the presented editor (after it on
// the window, so drawn above it); once the data is there, a category chosen stays chosen.
TEST(EditWhileLoadingScenario, TheLoadingViewLiesOverTheEditorAndAChoiceIsKept) {
    const ScenarioRun run = runWithSlowPosition("tests/positions_scenarios/edit-while-loading.scenario", "edit-loading");
    ASSERT_EQ(run.code, 0) << run.said;
    EXPECT_NE(run.said.find("steps done, stopped"), std::string::npos) << run.said;
    const auto loading = run.dumpLines(0);
    const size_t editor = lineOf(loading, "NavigationContainer");
    const size_t hud = lineOf(loading, "ProgressHUD");
    ASSERT_NE(editor, std::string::npos) << run.nthDump(0);
    ASSERT_NE(hud, std::string::npos) << run.nthDump(0);
    EXPECT_GT(hud, editor) << run.nthDump(0);
    const std::string chosen = run.nthDump(1);
    EXPECT_NE(chosen.find("\"货运司机\""), std::string::npos) << chosen;
    EXPECT_EQ(chosen.find("请选择职位类别"), std::string::npos) << chosen;
    EXPECT_EQ(chosen.find("ProgressHUD"), std::string::npos) << chosen;
}

// A tap on the editor's rows while the loading view shows lands on the loading view.
TEST(EditWhileLoadingScenario, ATapWhileTheDataComesIsHeldByTheLoadingView) {
    const ScenarioRun run = runWithSlowPosition("tests/positions_scenarios/edit-while-loading-tap.scenario", "edit-tap");
    ASSERT_TRUE(WIFEXITED(run.code)) << run.said;
    EXPECT_EQ(WEXITSTATUS(run.code), 3) << run.said;
    EXPECT_NE(run.said.find("tap text \"职位类别\""), std::string::npos) << run.said;
    EXPECT_NE(run.said.find("by ProgressHUD"), std::string::npos) << run.said;
}
