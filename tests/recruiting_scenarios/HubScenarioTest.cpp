#include "tests/support/ScenarioRun.h"

#include <cstdio>
#include <optional>

namespace {

struct Frame {
    double x = 0, y = 0, width = 0, height = 0;
};

// The frame (in its superview) of the first view of the dump of that type showing that text.
std::optional<Frame> frameOf(const std::vector<std::string>& dump, const std::string& type, const std::string& text) {
    for (const auto& line : dump) {
        const size_t at = line.find(type + " (");
        if (at == std::string::npos || line.find_first_not_of(' ') != at || line.find("\"" + text + "\"") == std::string::npos)
            continue;
        Frame f;
        if (std::sscanf(line.c_str() + at + type.size(), " (%lf %lf; %lf %lf)", &f.x, &f.y, &f.width, &f.height) == 4)
            return f;
    }
    return std::nullopt;
}

}  // namespace

TEST(HubScenario, TheDemoAccountsMessageTabShowsItsRows) {
    const ScenarioRun run = runScenario("tests/recruiting/hub.scenario", "hub");
    ASSERT_EQ(run.code, 0) << run.said;
    EXPECT_NE(run.said.find("steps done, stopped"), std::string::npos) << run.said;
    // The tab: the shop account's resume, assistant and chat rows under the company-profile prompt.
    const std::string dump = run.dump();
    for (const char* shown :
         {"王强", "投递简历", "赠送简历", "下载简历", "招聘小助手", "李娜", "完善企业资料，求职者关注度提升87%"})
        EXPECT_NE(dump.find(shown), std::string::npos) << shown << "\n" << dump;
    // The prompt's words, its "立即完善" and its close button side by side: the button from 82 to
    // 24 points short of the right edge.
    const auto words = frameOf(run.dumpLines(0), "Label", "完善企业资料，求职者关注度提升87%");
    const auto button = frameOf(run.dumpLines(0), "Button", "立即完善");
    ASSERT_TRUE(words && button) << dump;
    EXPECT_EQ(button->x, 320 - 82);
    EXPECT_EQ(button->width, 82 - 24);
    EXPECT_LE(words->x + words->width, button->x) << dump;
    expectScreenshots(run, {"message-tab.png"});
}
