#include "tests/support/ScenarioRun.h"

#include "foundation/TimeoutFactor.h"

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <iterator>
#include <map>
#include <sstream>
#include <thread>
#include <vector>

namespace {

// The first run of a scenario in DIR, killed (SIGKILL) as soon as its output holds `until`.
// What it printed; `killed` tells whether it was running still.
std::string runUntilThenKill(const std::filesystem::path& dir, const std::string& scenario, const std::string& until,
                             bool& killed) {
    killed = false;
    const std::string source = std::getenv("TESSEL_SOURCE_DIR") ? std::getenv("TESSEL_SOURCE_DIR") : "";
    const std::filesystem::path said = dir / "said.txt";
    const std::string command = "cd '" + dir.string() + "' && exec " + tesselProgram() + " --headless --home '" +
                                (dir / "home").string() + "' --config '" + (dir / "tessel.json").string() +
                                "' --script '" + (std::filesystem::path(source) / scenario).string() + "' > '" +
                                said.string() + "' 2>&1";
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::execl("/bin/sh", "sh", "-c", command.c_str(), static_cast<char*>(nullptr));
        ::_exit(127);
    }
    if (pid < 0) return "fork failed";
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(fd::scaledTimeout(120));
    int status = 0;
    bool exited = false;
    while (std::chrono::steady_clock::now() < deadline) {
        if (readFile(said).find(until) != std::string::npos) break;
        if (::waitpid(pid, &status, WNOHANG) == pid) {
            exited = true;
            break;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    if (!exited) {
        ::kill(pid, SIGKILL);
        ::waitpid(pid, &status, 0);
        killed = WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL;
    }
    return readFile(said);
}

// Each chat row of the n-th dump (from 0): its text, and whether its resend mark shows.
std::vector<std::pair<std::string, bool>> chatRows(const ScenarioRun& run, int n) {
    std::vector<std::pair<std::string, bool>> rows;
    size_t cellDepth = std::string::npos;
    for (const std::string& line : run.dumpLines(n)) {
        const size_t depth = line.find_first_not_of(' ');
        if (line.compare(depth, 14, "IMChatViewCell") == 0) {
            cellDepth = depth;
            rows.emplace_back();
            continue;
        }
        if (cellDepth == std::string::npos || depth <= cellDepth) {
            cellDepth = std::string::npos;
            continue;
        }
        const size_t quote = line.find(" \"");
        if (quote == std::string::npos) continue;
        const std::string text = line.substr(quote + 2, line.size() - quote - 3);
        const bool hidden = line.find(" hidden") != std::string::npos && line.find(" hidden") < quote;
        if (text == "!" && line.compare(depth, 7, "Button ") == 0) {
            rows.back().second = !hidden;
        } else if (text.rfind("第", 0) == 0 && !hidden) {
            rows.back().first = text;
        }
    }
    return rows;
}

}  // namespace

// The app is killed between its sends and their answers: started again, with a server that
// answers everything, it shows each text that server never answered failed, with its resend
// mark, and sends none of them by itself; the answered ones show sent. The mark sends it again.
TEST(UnansweredScenario, TextsUnansweredWhenTheAppIsKilledShowFailedAfterItStartsAgain) {
    if (tesselProgram().empty()) GTEST_SKIP() << "TESSEL_PROGRAM is not set";
    const auto dir = scenarioFolder("unanswered");
    const std::string settings = peer::localServerSettings();
    std::ofstream(dir / "tessel.json") << settings.substr(0, settings.size() - 1) << ", \"messaging_answered_sends\": 2}";
    bool killed = false;
    const std::string said =
        runUntilThenKill(dir, "tests/recruiting/unanswered-first.scenario", "ok: wait-for text \"第6条\"", killed);
    ASSERT_TRUE(killed) << said;
    expectEveryRequestServed(said, "tests/recruiting/unanswered-first.scenario");
    ASSERT_NE(said.find("ok: wait-for text \"第6条\""), std::string::npos) << said;

    std::ofstream(dir / "tessel.json", std::ios::trunc) << settings;
    ScenarioRun first;
    first.dir = dir;
    const ScenarioRun again = runScenarioAgain(first, "tests/recruiting/unanswered-again.scenario");
    ASSERT_EQ(again.code, 0) << again.said;
    ASSERT_NE(again.said.find("steps done, stopped"), std::string::npos) << again.said;

    std::map<std::string, bool> marked;
    for (const auto& [text, mark] : chatRows(again, 0))
        if (!text.empty()) marked[text] = mark;
    const std::map<std::string, bool> expected{{"第1条", false}, {"第2条", false}, {"第3条", true},
                                               {"第4条", true},  {"第5条", true},  {"第6条", true}};
    EXPECT_EQ(marked, expected) << again.dump();

    // One sent again by its mark is answered: one mark fewer.
    size_t marks = 0;
    for (const auto& [text, mark] : chatRows(again, 1)) marks += mark && !text.empty();
    EXPECT_EQ(marks, 3u) << again.dump();
}
