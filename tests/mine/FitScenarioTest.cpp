#include "tests/support/ScenarioRun.h"

#include <cstdio>
#include <string>
#include <vector>

namespace {

// A view of a dump, with its frame moved into the window by its ancestors' origins (the photo
// sheet holds no scroll view, whose offset the dump does not print).
struct DumpedView {
    int depth = 0;
    std::string type, text;
    double x = 0, y = 0, width = 0, height = 0;
    int parent = -1;
};

std::vector<DumpedView> parseDump(const std::vector<std::string>& lines) {
    std::vector<DumpedView> views;
    std::vector<int> open;  // the last view at each depth
    for (const auto& line : lines) {
        DumpedView v;
        const size_t start = line.find_first_not_of(' ');
        const size_t paren = line.find(" (");
        if (start == std::string::npos || paren == std::string::npos) continue;
        v.depth = int(start / 2);
        v.type = line.substr(start, paren - start);
        if (std::sscanf(line.c_str() + paren, " (%lf %lf; %lf %lf)", &v.x, &v.y, &v.width, &v.height) != 4) continue;
        const size_t quote = line.find(" \"", paren);
        if (quote != std::string::npos) {
            const size_t end = line.find('"', quote + 2);
            v.text = line.substr(quote + 2, end == std::string::npos ? std::string::npos : end - quote - 2);
        }
        open.resize(size_t(v.depth));
        if (!open.empty()) {
            v.parent = open.back();
            v.x += views[size_t(v.parent)].x;
            v.y += views[size_t(v.parent)].y;
        }
        views.push_back(v);
        open.push_back(int(views.size() - 1));
    }
    return views;
}

const DumpedView* withText(const std::vector<DumpedView>& views, const std::string& text) {
    for (const auto& v : views)
        if (v.text == text) return &v;
    return nullptr;
}

}  // namespace

// From the company editor: the photo sheet's captions clear of its first button, the work-place
// chooser and the company introduction without the tab bar (the introduction's "完成" tapped);
// in the settings, two quick taps on "返回" leave the settings list on screen.
TEST(FitScenario, PushedScreensGoWithoutTheTabBarAndASecondQuickBackTapIsDropped) {
    const ScenarioRun run = runScenario("tests/mine/fit.scenario", "fit");
    ASSERT_EQ(run.code, 0) << run.said;
    EXPECT_NE(run.said.find("steps done, stopped"), std::string::npos) << run.said;

    const auto sheet = parseDump(run.dumpLines(0));
    const DumpedView* camera = withText(sheet, "拍 照");
    ASSERT_TRUE(camera) << run.nthDump(0);
    // The button, or the button that holds the title.
    ASSERT_TRUE(camera->type != "Label" || camera->parent >= 0);
    const DumpedView& button = camera->type == "Label" ? sheet[size_t(camera->parent)] : *camera;
    for (const char* caption : {"1.公司门面", "2.办公环境", "3.员工风采"}) {
        const DumpedView* label = withText(sheet, caption);
        ASSERT_TRUE(label) << caption << "\n" << run.nthDump(0);
        EXPECT_LE(label->y + label->height, button.y) << caption << " runs under the button at " << button.y;
    }

    const std::string settings = run.nthDump(1);
    for (const char* row : {"快捷回复", "关于我们"}) EXPECT_NE(settings.find(row), std::string::npos) << row << "\n" << settings;
}

// An account whose profile is not complete yet: the rows its completeness depends on show the red
// dot (an 8-point view, not hidden, in the row) exactly while they are empty.
TEST(FitScenario, TheCompanyEditorsEmptyRowsShowTheRedDot) {
    const ScenarioRun run = runScenario("tests/mine/company-dots.scenario", "company-dots");
    ASSERT_EQ(run.code, 0) << run.said;
    expectScreenshots(run, {"company-dots.png"});
    const std::vector<std::string> lines = run.dumpLines(0);
    // The row of each name: the views that follow its label at a greater depth than the row's cell.
    auto dotShownBeside = [&](const std::string& name) {
        const std::string quoted = "\"" + name + "\"";
        for (size_t i = 0; i < lines.size(); ++i) {
            if (lines[i].find("Label (") == std::string::npos || lines[i].find(quoted) == std::string::npos) continue;
            const size_t labelDepth = lines[i].find_first_not_of(' ');
            // The label's siblings, up to the end of its parent.
            for (size_t j = i + 1; j < lines.size(); ++j) {
                const size_t depth = lines[j].find_first_not_of(' ');
                if (depth < labelDepth) break;
                if (depth == labelDepth && lines[j].find("View (") != std::string::npos &&
                    lines[j].find("; 8 8)") != std::string::npos)
                    return lines[j].find(" hidden") == std::string::npos;
            }
            return false;
        }
        ADD_FAILURE() << "no row " << name << "\n" << run.nthDump(0);
        return false;
    };
    EXPECT_TRUE(dotShownBeside("公司福利")) << run.nthDump(0);
    EXPECT_TRUE(dotShownBeside("公司简介")) << run.nthDump(0);
    EXPECT_FALSE(dotShownBeside("详细地址")) << run.nthDump(0);
}
