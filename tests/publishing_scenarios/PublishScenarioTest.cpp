#include "StoredTemplates.h"

#include "tests/support/ScenarioRun.h"

#include "peers/http/publishing/CompanyRecords.h"

#include <string>
#include <vector>

TEST(PublishScenario, AVacancyIsPublishedFromTheMessageTabAndAgainFromAPush) {
    const ScenarioRun run = runScenario("tests/publishing_scenarios/publish.scenario", "publish",
                                        [](const std::filesystem::path& dir) { storeDemoTemplates(dir / "home"); });
    ASSERT_EQ(run.code, 0) << run.said;
    EXPECT_NE(run.said.find("steps done, stopped"), std::string::npos) << run.said;
    expectScreenshots(run, {"publish-form.png", "publish-succeeded.png", "publish-push-form.png"});
}

// The crowd account's nearby talents are invited as its vacancy is published: the interview result
// screen counts them, with a row each, and gives way to the list of those grabbed.
TEST(PublishScenario, APublicationThatInvitesNearbyJobSeekersShowsThemCounted) {
    const ScenarioRun run = runScenario("tests/publishing_scenarios/publish-invites.scenario", "publish-invites",
                                        [](const std::filesystem::path& dir) {
                                            storeDemoTemplates(dir / "home", 19000004 /* the crowd account */);
                                        });
    ASSERT_EQ(run.code, 0) << run.said;
    EXPECT_NE(run.said.find("steps done, stopped"), std::string::npos) << run.said;
    const std::string result = run.nthDump(0);
    EXPECT_NE(result.find("JobInvitiedResultView"), std::string::npos) << result;
    for (const char* name : {"王芳", "阿依古丽·买买提"}) {
        EXPECT_NE(result.find(name), std::string::npos) << name << "\n" << result;
        EXPECT_NE(run.nthDump(1).find(name), std::string::npos) << name << "\n" << run.nthDump(1);
    }
}

namespace {

// What a form row titled `title` shows: the first text of its row that is not hidden, not its
// title and not the unit "人".
std::string rowValue(const std::vector<std::string>& lines, const std::string& title) {
    size_t at = 0;
    while (at < lines.size() && lines[at].find("\"" + title + "\"") == std::string::npos) ++at;
    if (at == lines.size()) return {};
    size_t cell = at;
    while (cell > 0 && lines[cell].find("TableViewCell") == std::string::npos) --cell;
    for (size_t i = cell; i < at; ++i) {
        const auto& line = lines[i];
        const size_t quote = line.find(" \"");
        if (quote == std::string::npos || line.find(" hidden") < quote) continue;
        const std::string text = line.substr(quote + 2, line.find('"', quote + 2) - quote - 2);
        if (text != "人" && text != title) return text;
    }
    return {};
}

}  // namespace

// A vacancy published with the normal form opens in "修改" with its category and description, and
// "发布" there changes it (no "请选择职位类别"); the publication answered the company's real
// completeness, which the mine tab shows.
TEST(PublishScenario, APublishedVacancyOpensInTheEditorWithItsCategoryAndTheCompanysCompleteness) {
    const ScenarioRun run = runScenario("tests/publishing_scenarios/edit-published.scenario", "edit-published",
                                        [](const std::filesystem::path& dir) {
                                            storeDemoTemplates(dir / "home", 19000001 /* the shop account */);
                                        });
    ASSERT_EQ(run.code, 0) << run.said;
    EXPECT_NE(run.said.find("steps done, stopped"), std::string::npos) << run.said;
    // The editor's rows: the category and the description the vacancy was published with.
    const std::string editor = run.nthDump(2);
    EXPECT_EQ(rowValue(run.dumpLines(2), "职位类别"), "销售代表") << editor;
    const std::string description = rowValue(run.dumpLines(0), "职位描述");
    EXPECT_FALSE(description.empty()) << run.nthDump(0);
    EXPECT_EQ(rowValue(run.dumpLines(2), "职位描述"), description) << editor;
    // The position's row and its "修改" agree on the experience and the salary, the salary the
    // form's, and the row names the area.
    const std::string listed = run.nthDump(1);
    const size_t row = listed.find("\"销售代表\"");
    ASSERT_NE(row, std::string::npos) << listed;
    const size_t summaryAt = listed.find("/全职/", row);
    ASSERT_NE(summaryAt, std::string::npos) << listed;
    const size_t open = listed.rfind('"', summaryAt), close = listed.find('"', summaryAt);
    const std::string summary = listed.substr(open + 1, close - open - 1);
    const std::string years = rowValue(run.dumpLines(2), "工作经验");
    const std::string salary = rowValue(run.dumpLines(0), "薪资待遇");
    ASSERT_FALSE(salary.empty()) << run.nthDump(0);
    EXPECT_NE(summary.find("/全职/" + years + "/"), std::string::npos) << years << " " << summary << "\n" << editor;
    EXPECT_EQ(summary.substr(summary.rfind('/') + 1), salary) << summary;
    EXPECT_EQ(rowValue(run.dumpLines(2), "薪资待遇").rfind(salary, 0), 0u) << editor;
    EXPECT_NE(summary.rfind("/全职/", 0), 0u) << "a row without its area: " << summary;
    // "发布" changed the vacancy.
    EXPECT_NE(run.said.find("ok: wait-for text \"修改成功\""), std::string::npos) << run.said;
    // The publication answered shop's completeness (the peers' sample profile), which the mine tab shows.
    const auto percent = "资料完整度：" +
                         std::to_string(peer::CompanyRecords::completeness(peer::CompanyRecords::sampleProfile())) + "%";
    EXPECT_NE(run.nthDump(3).find("\"" + percent + "\""), std::string::npos) << percent << "\n" << run.nthDump(3);
}
