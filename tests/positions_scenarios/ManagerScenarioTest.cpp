#include "peers/http/publishing/PositionListService.h"
#include "tests/support/HomeFirstStart.h"
#include "tests/support/ScenarioRun.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <ctime>
#include <filesystem>
#include <regex>
#include <tuple>

// The demo account's manager tab from login: the check's strip, a filter, the bar's actions, the
// detail with premium and sharing, the candidates, the one-tap optimisation and back to the
// optimised strip, the job-seeker side by the switch and by an apply push, a candidate's
// invitation form with the district chooser, and publishing with the salary chooser.
TEST(ManagerScenario, TheManagerTabFromLoginToPublishing) {
    // The home was first started days ago, so the sample positions are dated then, not today.
    int64_t firstStart = 0;
    const ScenarioRun run = runScenario("tests/positions_scenarios/manager.scenario", "manager",
                                        [&](const std::filesystem::path& dir) { firstStart = homeFirstStartedDaysAgo(dir, 3); });
    ASSERT_EQ(run.code, 0) << run.said;
    EXPECT_NE(run.said.find("steps done, stopped"), std::string::npos) << run.said;
    // Before "刷新" no row is dated today; right after it the refreshed row is ("今天" shows as
    // today's month and day).
    const std::string before = run.nthDump(0), refreshed = run.nthDump(1);
    EXPECT_TRUE(showsQuotedDayOf(before, firstStart)) << before;
    EXPECT_FALSE(run.showsQuotedDate(before, "%m-%d")) << before;
    EXPECT_TRUE(run.showsQuotedDate(refreshed, "%m-%d")) << refreshed;
    // The editor opened filled; the premium position offers the removal.
    EXPECT_NE(run.said.find("ok: wait-for text \"1-3年\""), std::string::npos) << run.said;
    EXPECT_NE(run.said.find("ok: wait-for text \"取消精品\""), std::string::npos) << run.said;
    // Its experience row's chooser offers the peer's experiences.
    EXPECT_NE(run.said.find("ok: wait-for text \"1年以下\""), std::string::npos) << run.said;
    // The bar's "关闭" turned into "恢复", and back.
    EXPECT_NE(run.said.find("ok: wait-gone text \"恢复\""), std::string::npos) << run.said;
    // The position's own page names it: its title and its line of salary, place and experience.
    const size_t loaded = run.said.find("ok: page-loaded");
    ASSERT_NE(loaded, std::string::npos) << run.said;
    const size_t dumped = run.said.find("ok: dump", loaded);
    ASSERT_NE(dumped, std::string::npos) << run.said;
    const std::string detail = run.said.substr(dumped, run.said.find("\nline ", dumped) - dumped);
    const auto positions = nlohmann::json::parse(peer::PositionListService::samplePositions(""));
    const auto waiter = std::find_if(positions.begin(), positions.end(),
                                     [](const nlohmann::json& p) { return p.value("jobtitle", "") == "服务员"; });
    ASSERT_NE(waiter, positions.end());
    const std::string line = waiter->value("sal", "") + " · " + waiter->value("workplace", "") + " · " + waiter->value("years", "");
    const size_t page = detail.find("WebView");
    ASSERT_NE(page, std::string::npos) << detail;
    EXPECT_NE(detail.find("\"服务员\"", page), std::string::npos) << detail;
    EXPECT_NE(detail.find("\"" + line + "\"", page), std::string::npos) << line << "\n" << detail;
    EXPECT_EQ(detail.find("职位信息不存在"), std::string::npos) << detail;
    // The publish button ends on the publishing form.
    EXPECT_NE(run.dump().find("\"请填写职位名称\""), std::string::npos) << run.dump();
    expectScreenshots(run, {"manager-tab.png", "manager-tab-filter.png", "manager-tab-closed.png", "position-editor.png", "position-detail.png",
                            "position-detail-premium.png", "position-share.png", "optimize-course-done.png", "optimize-result.png", "manager-tab-optimised.png",
                            "manager-tab-seekers.png", "area-chooser.png", "salary-chooser.png"});
}

// A fast-hire position's row and its candidates count the same people: the row's three unseen,
// two booked and eight left, and the list of that position's candidates under a strip that agrees.
TEST(ManagerScenario, AFastHirePositionsCandidatesAreThoseItsRowCounts) {
    const ScenarioRun run = runScenario("tests/positions_scenarios/fast-hire.scenario", "fast-hire");
    ASSERT_EQ(run.code, 0) << run.said;
    EXPECT_NE(run.said.find("steps done, stopped"), std::string::npos) << run.said;
    const std::string dumps = run.dump();
    const auto second = dumps.find("ok: dump", 1);
    const std::string row = dumps.substr(0, second);
    const std::string list = second == std::string::npos ? std::string() : dumps.substr(second);
    for (const char* shown : {"\"快招服务员\"", "\"已约面试：2   剩余面试：8\"", "\"3\""})
        EXPECT_NE(row.find(shown), std::string::npos) << shown << "\n" << row;
    for (const char* shown : {"\"快招服务员候选人\"", "\"已约见2位面试人，剩余8次可面试机会\"", "\"王芳\"", "应聘职位：快招服务员"})
        EXPECT_NE(list.find(shown), std::string::npos) << shown << "\n" << list;
    EXPECT_EQ(list.find("快招收银员"), std::string::npos) << list;
    EXPECT_EQ(list.find("暂无推荐候选人"), std::string::npos) << list;
    expectScreenshots(run, {"fast-hire-candidates.png"});
}

namespace {
// The first application on the job-seeker side of the demo account.
constexpr const char* kSeekerRow = "徐洋";

// What each `locate` of TEXT printed ("X Y (frame ...)"), in order.
std::vector<std::string> locations(const std::string& said, const std::string& text) {
    std::vector<std::string> out;
    const std::string step = "ok: locate text \"" + text + "\" -> ";
    for (size_t at = said.find(step); at != std::string::npos; at = said.find(step, at + 1)) {
        const size_t from = at + step.size();
        out.push_back(said.substr(from, said.find('\n', from) - from));
    }
    return out;
}
}  // namespace

// A list pulled down and let go refreshes and then settles back in place, its header out of sight:
// the manager tab's positions and the job-seeker side's applications.
TEST(ManagerScenario, APulledListSettlesBackInPlace) {
    const ScenarioRun run = runScenario("tests/positions_scenarios/pull-refresh.scenario", "pull-refresh");
    ASSERT_EQ(run.code, 0) << run.said;
    EXPECT_NE(run.said.find("steps done, stopped"), std::string::npos) << run.said;
    for (const char* row : {"服务员", kSeekerRow}) {
        const std::vector<std::string> at = locations(run.said, row);
        ASSERT_EQ(at.size(), 2u) << row << "\n" << run.said;
        EXPECT_EQ(at[0], at[1]) << row;
    }
    // Both headers went out of sight.
    const std::string gone = "ok: wait-gone text \"下拉刷新...\"";
    const size_t first = run.said.find(gone);
    ASSERT_NE(first, std::string::npos) << run.said;
    EXPECT_NE(run.said.find(gone, first + 1), std::string::npos) << run.said;
    expectScreenshots(run, {"pulled-positions.png", "pulled-applications.png"});
    std::filesystem::remove_all(run.dir);
}

// The positions dragged up 300 points, then filtered to "审核中": the shorter list comes back within
// its content, so its first row shows at its top rather than above it (the look's check of a list
// resting past its end runs at every step too).
TEST(ManagerScenario, AListFilteredShorterShowsFromItsTop) {
    const ScenarioRun run = runScenario("tests/positions_scenarios/shorter-list.scenario", "shorter-list");
    ASSERT_EQ(run.code, 0) << run.said;
    EXPECT_NE(run.said.find("steps done, stopped"), std::string::npos) << run.said;
    // The list (under the 64-point bar, the 44-point strip and the 40-point filters) shows its
    // first row at its top and the position under review below it.
    for (const auto& [title, from, to] : {std::tuple("快招服务员", 148.0, 200.0), std::tuple("厨师", 148.0, 519.0)}) {
        const std::regex at("ok: locate text \"" + std::string(title) + "\" -> [0-9.]+ ([0-9.]+)");
        std::smatch found;
        ASSERT_TRUE(std::regex_search(run.said, found, at)) << title << "\n" << run.said;
        const double y = std::stod(found[1]);
        EXPECT_GT(y, from) << title;
        EXPECT_LT(y, to) << title;
    }
    expectScreenshots(run, {"shorter-list.png"});
    std::filesystem::remove_all(run.dir);
}
