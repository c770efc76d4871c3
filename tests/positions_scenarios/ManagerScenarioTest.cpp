#include "peers/http/PositionListService.h"
#include "tests/support/ScenarioRun.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <ctime>

// The demo account's manager tab from login: the check's strip, a filter, the bar's actions, the
// detail with premium and sharing, the candidates, the one-tap optimisation and back to the
// optimised strip, the job-seeker side by the switch and by an apply push, a candidate's
// invitation form with the district chooser, and publishing with the salary chooser.
TEST(ManagerScenario, TheManagerTabFromLoginToPublishing) {
    const ScenarioRun run = runScenario("tests/positions_scenarios/manager.scenario", "manager");
    ASSERT_EQ(run.code, 0) << run.said;
    EXPECT_NE(run.said.find("steps done, stopped"), std::string::npos) << run.said;
    // "刷新" dates the row today ("今天" shows as today's month and day), in the dump made right after it.
    const std::string dumps = run.dump();
    const std::string refreshed = dumps.substr(0, dumps.find("ok: dump", 1));
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    char today[8];
    std::strftime(today, sizeof today, "%m-%d", &local);
    EXPECT_NE(refreshed.find(") \"" + std::string(today) + "\"\n"), std::string::npos) << today << "\n" << refreshed;
    EXPECT_EQ(refreshed.find("\"12-01\""), std::string::npos) << refreshed;
    // The editor opened filled; the premium position offers the removal.
    EXPECT_NE(run.said.find("ok: wait-for text \"1-3年\""), std::string::npos) << run.said;
    EXPECT_NE(run.said.find("ok: wait-for text \"取消精品\""), std::string::npos) << run.said;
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
                            "position-detail-premium.png", "position-share.png", "optimize-course.png",
                            "optimize-course-done.png", "optimize-result.png", "manager-tab-optimised.png",
                            "manager-tab-seekers.png", "area-chooser.png", "salary-chooser.png"});
}
