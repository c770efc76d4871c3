#include "tests/support/ScenarioRun.h"

#include <map>
#include <string>
#include <vector>

namespace {

// The titles of the settings rows of a dump that hold a red point (a view of 8 by 8 points).
std::vector<std::string> rowsWithPoint(const std::vector<std::string>& lines) {
    std::vector<std::string> rows;
    for (size_t i = 0; i < lines.size(); ++i) {
        const size_t depth = lines[i].find_first_not_of(' ');
        if (depth == std::string::npos || lines[i].compare(depth, 22, "IMSettingTableViewCell") != 0) continue;
        std::string title;
        bool point = false;
        for (size_t j = i + 1; j < lines.size() && lines[j].find_first_not_of(' ') > depth; ++j) {
            if (lines[j].find("; 8 8)") != std::string::npos) point = true;
            const size_t quote = lines[j].find(" \"");
            if (title.empty() && lines[j].find("Label (") != std::string::npos && quote != std::string::npos)
                title = lines[j].substr(quote + 2, lines[j].find('"', quote + 2) - quote - 2);
        }
        if (point) rows.push_back(title);
    }
    return rows;
}

}  // namespace

// The settings list's red point stays on the new "消息提醒" row when a person comes back from
// "关于我们": a reused row does not keep the point of the row it showed before.
TEST(SettingsPointScenario, TheRedPointStaysOnTheNewRowAfterAboutUs) {
    const ScenarioRun run = runScenario("tests/mine/settings_point.scenario", "settings-point");
    ASSERT_EQ(run.code, 0) << run.said;
    EXPECT_NE(run.said.find("steps done, stopped"), std::string::npos) << run.said;
    for (int n : {0, 1}) {
        const auto lines = run.dumpLines(n);
        ASSERT_FALSE(lines.empty()) << run.said;
        EXPECT_EQ(rowsWithPoint(lines), (std::vector<std::string>{"消息提醒"})) << "dump " << n << "\n" << run.nthDump(n);
    }
}
