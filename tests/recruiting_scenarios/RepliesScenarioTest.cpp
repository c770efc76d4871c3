#include "peers/http/publishing/PositionListService.h"
#include "peers/http/resumes/PositionResumeService.h"

#include "tests/support/ScenarioRun.h"

#include <nlohmann/json.hpp>

#include <string>
#include <vector>

// A phone viewer's resume page names the trade wanted, not the district the list gives; the
// demo vacancy's resume list holds only those who applied to it.
TEST(RepliesScenario, TheHubsResumesAreWhatAServerWouldGive) {
    const ScenarioRun run = runScenario("tests/recruiting/replies.scenario", "replies");
    ASSERT_EQ(run.code, 0) << run.said;
    EXPECT_NE(run.said.find("steps done, stopped"), std::string::npos) << run.said;

    const std::string page = run.nthDump(0);
    for (const char* shown : {"\"赵磊\"", "\"求职意向：配送员\"", "\"期望行业：物流\""})
        EXPECT_NE(page.find(shown), std::string::npos) << shown << "\n" << page;
    EXPECT_EQ(page.find("期望行业：海淀"), std::string::npos) << page;

    // The position the list was opened for, by its id in the peers' positions.
    std::string title;
    for (const auto& position : nlohmann::json::parse(peer::PositionListService::samplePositions("")))
        if (position.value("jobid", "") == std::to_string(peer::PositionResumeService::kDemoPosition))
            title = position.value("jobtitle", "");
    ASSERT_FALSE(title.empty());
    const std::string applied = "应聘职位：";
    int rows = 0;
    for (const auto& line : run.dumpLines(1)) {
        const size_t at = line.find("\"" + applied);
        if (at == std::string::npos) continue;
        ++rows;
        EXPECT_EQ(line.substr(at), "\"" + applied + title + "\"") << line;
    }
    EXPECT_GE(rows, 5) << run.nthDump(1);
    expectScreenshots(run, {"replies-position-resumes.png"});
}
