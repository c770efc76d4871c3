// The exit code of a real tessel that a signal ends: a scenario cut short never passes for one
// that ran its steps.
#include "tests/support/TesselProgram.h"
#include "tests/support/TestFolder.h"

#include "foundation/TimeoutFactor.h"
#include "peers/http/server/LocalServerSettings.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

extern char** environ;

namespace {

namespace fs = std::filesystem;

std::string saidText(const fs::path& path)
{
    std::ifstream in(path);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// tessel started headless on a new home in `dir` with its peers on free ports, running the
// scenario `steps`, what it prints going to `said`; its process id, or -1.
pid_t startScenario(const fs::path& dir, const std::string& steps, const fs::path& said)
{
    const fs::path home = dir / "home", config = dir / "tessel.json", script = dir / "steps.scenario";
    fs::create_directories(home);
    std::ofstream(config) << peer::localServerSettings();
    std::ofstream(script) << steps;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, said.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    posix_spawn_file_actions_adddup2(&actions, 1, 2);
    const std::string program = tesselProgram(), homeText = home.string(), configText = config.string(),
                      scriptText = script.string();
    std::vector<char*> argv = {const_cast<char*>(program.c_str()), const_cast<char*>("--headless"),
                               const_cast<char*>("--home"),        const_cast<char*>(homeText.c_str()),
                               const_cast<char*>("--config"),      const_cast<char*>(configText.c_str()),
                               const_cast<char*>("--script"),      const_cast<char*>(scriptText.c_str()),
                               nullptr};
    pid_t pid = -1;
    if (posix_spawn(&pid, program.c_str(), &actions, nullptr, argv.data(), environ) != 0)
        pid = -1;
    posix_spawn_file_actions_destroy(&actions);
    return pid;
}

bool waitForSaid(const fs::path& file, const std::string& text, double seconds)
{
    const auto until = std::chrono::steady_clock::now() + std::chrono::duration<double>(fd::scaledTimeout(seconds));
    while (std::chrono::steady_clock::now() < until) {
        if (saidText(file).find(text) != std::string::npos)
            return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return false;
}

// How `pid` ended within `seconds` (scaled): its exit code, "signal N", or "running".
std::string endOf(pid_t pid, double seconds)
{
    const auto until = std::chrono::steady_clock::now() + std::chrono::duration<double>(fd::scaledTimeout(seconds));
    while (std::chrono::steady_clock::now() < until) {
        int status = 0;
        if (waitpid(pid, &status, WNOHANG) == pid)
            return WIFEXITED(status) ? std::to_string(WEXITSTATUS(status)) : "signal " + std::to_string(WTERMSIG(status));
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    kill(pid, SIGKILL);
    waitpid(pid, nullptr, 0);
    return "running";
}

// A signal that cuts a scenario short ends the app with 128 and the signal; once the scenario's
// steps are done, its own code (0) stands.
TEST(SignalEndTest, ASignalEndedScenarioSaysItWasStopped)
{
    ASSERT_FALSE(tesselProgram().empty()) << "TESSEL_PROGRAM must be set (ctest sets it)";
    struct Case {
        const char* name;
        std::string steps;
        std::string waitFor;  // printed before the signal is sent
        int signal;
        std::string expected;
    };
    const Case cases[] = {
        {"SIGTERM while a step runs", "wait 0\nwait 600\n", "line 1 ok", SIGTERM, "143"},
        {"SIGINT while a step runs", "wait 0\nwait 600\n", "line 1 ok", SIGINT, "130"},
        {"SIGTERM after the steps", "wait 0\n", "steps done; the app goes on running", SIGTERM, "0"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TestFolder dir("tessel-signal-end-" + std::to_string(::getpid()));
        const fs::path said = dir.path() / "said.txt";
        const pid_t pid = startScenario(dir.path(), c.steps, said);
        ASSERT_GT(pid, 0);
        const bool reached = waitForSaid(said, c.waitFor, 60);
        if (!reached)
            kill(pid, SIGKILL);
        ASSERT_TRUE(reached) << saidText(said);
        kill(pid, c.signal);
        EXPECT_EQ(endOf(pid, 60), c.expected) << saidText(said);
    }
}

}  // namespace
