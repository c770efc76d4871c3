#include "tests/support/ScenarioRun.h"

#include <set>
#include <string>

namespace {
// The texts of the dump's lines of one type of view.
std::set<std::string> textsOf(const std::vector<std::string>& lines, const std::string& type) {
    std::set<std::string> texts;
    for (size_t i = 0; i < lines.size(); ++i) {
        if (lines[i].find(type + " (") == std::string::npos) continue;
        // The cell's title is the first text below it.
        for (size_t j = i + 1; j < lines.size(); ++j) {
            const size_t quote = lines[j].find(" \"");
            if (quote == std::string::npos) continue;
            texts.insert(lines[j].substr(quote + 2, lines[j].rfind('"') - quote - 2));
            break;
        }
    }
    return texts;
}
}  // namespace

// The type the company editor's row shows is one its picker lists: one list of company types for
// one id, as the type chooser sends them.
TEST(TypeRowScenario, TheEditorsTypeRowIsOneOfItsPickersTypes) {
    const ScenarioRun run = runScenario("tests/mine/company-type-row.scenario", "type-row");
    ASSERT_EQ(run.code, 0) << run.said;
    ASSERT_NE(run.said.find("steps done, stopped"), std::string::npos) << run.said;
    // demo's record: type "2", the supermarket.
    EXPECT_NE(run.nthDump(0).find("\"超市\""), std::string::npos) << run.nthDump(0);
    // The rows the picker shows (those its height holds) are company types, the row's among them.
    const std::set<std::string> types = {"餐饮", "超市", "美容美发", "酒店", "酒吧", "KTV",
                                         "健身房", "家政", "网店", "快递", "其他"};
    const auto picked = textsOf(run.dumpLines(1), "JobSingleSelectCell");
    EXPECT_GE(picked.size(), 8u) << run.nthDump(1);
    for (const auto& type : picked) EXPECT_TRUE(types.count(type)) << type << "\n" << run.nthDump(1);
    EXPECT_TRUE(picked.count("超市")) << run.nthDump(1);
}
