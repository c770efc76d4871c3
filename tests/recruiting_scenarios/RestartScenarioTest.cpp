#include "tests/support/ScenarioRun.h"

#include <string>

namespace {
// How often TEXT appears in a run's dump.
size_t shownTimes(const ScenarioRun& run, const std::string& text) {
    const std::string dump = run.dump();
    size_t n = 0;
    for (size_t at = dump.find(text); at != std::string::npos; at = dump.find(text, at + text.size())) ++n;
    return n;
}
}  // namespace

// Three starts in one home: each start lists the stored resume messages, then the server's,
// which the server sends again at each start; a job seeker's delivered resume stays one row.
TEST(RestartScenario, ResumeMessagesStayOneRowEachOverRestarts) {
    const ScenarioRun first = runScenario("tests/recruiting/restart-first.scenario", "restart");
    ASSERT_EQ(first.code, 0) << first.said;
    ASSERT_NE(first.said.find("steps done, stopped"), std::string::npos) << first.said;
    EXPECT_EQ(shownTimes(first, "李晓梅"), 1u) << first.dump();
    for (int start = 2; start <= 3; ++start) {
        SCOPED_TRACE("start " + std::to_string(start));
        const ScenarioRun again = runScenarioAgain(first, "tests/recruiting/restart-again.scenario");
        ASSERT_EQ(again.code, 0) << again.said;
        ASSERT_NE(again.said.find("steps done, stopped"), std::string::npos) << again.said;
        EXPECT_EQ(shownTimes(again, "李晓梅"), 1u) << again.dump();
        EXPECT_EQ(shownTimes(again, "投递简历"), shownTimes(first, "投递简历")) << again.dump();
        EXPECT_EQ(shownTimes(again, "王强"), 1u) << again.dump();
    }
    std::filesystem::remove_all(first.dir);
}
