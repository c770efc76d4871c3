// One tessel a home: the real program started twice on one home, and the starts on a home that
// cannot be written or that a run left its keys in.
#include "tests/foundation_core/LoopFixture.h"
#include "tests/support/FileModesObeyed.h"
#include "tests/support/TesselProgram.h"
#include "tests/support/TestFolder.h"

#include "apps/tessel/HomeLock.h"
#include "apps/tessel/LocalPeers.h"
#include "apps/tessel/Runner.h"

#include "foundation/AppFolders.h"
#include "foundation/TimeoutFactor.h"
#include "peers/http/server/LocalServerSettings.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

extern char** environ;

namespace {

namespace fs = std::filesystem;

std::string fileText(const fs::path& path)
{
    std::ifstream in(path);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// The tessel program started headless on `home` with the settings file `config`, what it prints
// going to `said`; its process id, or -1.
pid_t startTessel(const fs::path& home, const fs::path& config, const fs::path& said)
{
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, said.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    posix_spawn_file_actions_adddup2(&actions, 1, 2);
    const std::string program = tesselProgram(), homeText = home.string(), configText = config.string();
    std::vector<char*> argv = {const_cast<char*>(program.c_str()), const_cast<char*>("--headless"),
                               const_cast<char*>("--home"), const_cast<char*>(homeText.c_str()),
                               const_cast<char*>("--config"), const_cast<char*>(configText.c_str()), nullptr};
    pid_t pid = -1;
    if (posix_spawn(&pid, program.c_str(), &actions, nullptr, argv.data(), environ) != 0)
        pid = -1;
    posix_spawn_file_actions_destroy(&actions);
    return pid;
}

// The exit code of `pid` once it ends within `seconds` (scaled), else -1.
int exitCodeOf(pid_t pid, double seconds)
{
    const auto until = std::chrono::steady_clock::now() + std::chrono::duration<double>(fd::scaledTimeout(seconds));
    while (std::chrono::steady_clock::now() < until) {
        int status = 0;
        if (waitpid(pid, &status, WNOHANG) == pid)
            return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return -1;
}

bool waitForText(const fs::path& file, const std::string& text, double seconds)
{
    const auto until = std::chrono::steady_clock::now() + std::chrono::duration<double>(fd::scaledTimeout(seconds));
    while (std::chrono::steady_clock::now() < until) {
        if (fileText(file).find(text) != std::string::npos)
            return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return false;
}

// Every file and folder under `folder` with its size and time of change.
std::map<std::string, std::string> snapshot(const fs::path& folder)
{
    std::map<std::string, std::string> found;
    for (const auto& entry : fs::recursive_directory_iterator(folder)) {
        std::error_code ec;
        const auto size = entry.is_regular_file(ec) ? entry.file_size(ec) : 0;
        const auto changed = fs::last_write_time(entry.path(), ec).time_since_epoch().count();
        found[entry.path().string()] = std::to_string(size) + " " + std::to_string(changed);
    }
    return found;
}

// A second tessel on a running home stops at once, naming the home and the running one, and
// writes nothing there; the first runs on and stops cleanly.
TEST(HomeLockTest, ASecondTesselOnARunningHomeStopsAtOnceWritingNothing)
{
    ASSERT_FALSE(tesselProgram().empty()) << "TESSEL_PROGRAM must be set (ctest sets it)";
    TestFolder dir("tessel-home-lock-" + std::to_string(::getpid()));
    const fs::path home = dir.path() / "home", config = dir.path() / "tessel.json";
    fs::create_directories(home);
    std::ofstream(config) << peer::localServerSettings();
    const pid_t first = startTessel(home, config, dir.path() / "first.txt");
    ASSERT_GT(first, 0);
    const bool running = waitForText(dir.path() / "first.txt", "tessel: running with home", 60);
    if (!running)
        kill(first, SIGKILL);
    ASSERT_TRUE(running) << fileText(dir.path() / "first.txt");

    // Held still meanwhile, so that whatever changes in the home is the second's doing.
    kill(first, SIGSTOP);
    // The signal is only sent: a write of the first may still be on its way until it has stopped.
    int stopped = 0;
    EXPECT_EQ(waitpid(first, &stopped, WUNTRACED), first);
    EXPECT_TRUE(WIFSTOPPED(stopped));
    const auto before = snapshot(home);
    const pid_t second = startTessel(home, config, dir.path() / "second.txt");
    const int secondCode = second > 0 ? exitCodeOf(second, 30) : -1;
    if (second > 0 && secondCode < 0) {
        kill(second, SIGKILL);
        waitpid(second, nullptr, 0);
    }
    const auto after = snapshot(home);
    kill(first, SIGCONT);
    ASSERT_GT(second, 0);
    const std::string said = fileText(dir.path() / "second.txt");
    EXPECT_EQ(secondCode, 1) << said;
    EXPECT_NE(said.find("tessel: the home " + home.string() + " is in use by another tessel (process " +
                        std::to_string(first) + ")"),
              std::string::npos)
        << said;
    EXPECT_EQ(said.find("local peers on"), std::string::npos) << said;
    EXPECT_EQ(after, before);

    kill(first, SIGTERM);
    EXPECT_EQ(exitCodeOf(first, 60), 0) << fileText(dir.path() / "first.txt");
}

class HomeStartTest : public LoopFixture {
protected:
    void TearDown() override
    {
        fd::AppFolders::shared().setHome("");
        LoopFixture::TearDown();
    }

    // The runner on `home` with its peers on free ports, stopped as soon as it runs; `running`
    // sees the peers while they still run.
    int run(const fs::path& home, const std::function<void(const tessel::LocalPeers&)>& running = {})
    {
        const fs::path config = home.parent_path() / "tessel.json";
        std::ofstream(config) << peer::localServerSettings();
        const std::string homeText = home.string(), configText = config.string();
        std::vector<const char*> args = {"tessel", "--headless", "--home", homeText.c_str(), "--config", configText.c_str()};
        err.str("");
        fd::RunLoop::main().post([] { raise(SIGTERM); });
        const int code = tessel::Runner::run(int(args.size()), args.data(), out, err, running);
        fd::RunLoop::main().resetForTesting();
        return code;
    }

    std::ostringstream out, err;
};

// A home that cannot be written stops the start with a message naming a read-only home (not
// another tessel), before the peers start.
TEST_F(HomeStartTest, AReadOnlyHomeStopsTheStartNamingIt)
{
    TestFolder dir("tessel-read-only-home-" + std::to_string(::getpid()));
    const fs::path home = dir.path() / "home";
    ASSERT_EQ(run(home), 0) << err.str();
    for (const bool lockLeft : {true, false}) {
        if (!lockLeft)
            fs::remove(home / tessel::HomeLock::kLockFile);
        fs::permissions(home, fs::perms::owner_read | fs::perms::owner_exec);
        int code = 0;
        {
            FileModesObeyed obeyed;
            code = run(home);
        }
        fs::permissions(home, fs::perms::owner_all);
        EXPECT_EQ(code, 1) << err.str();
        EXPECT_NE(err.str().find("tessel: the home " + home.string() + " is read-only"), std::string::npos) << err.str();
        EXPECT_EQ(err.str().find("another tessel"), std::string::npos) << err.str();
        EXPECT_EQ(err.str().find("local peers on"), std::string::npos) << err.str();
    }
}

// What a run that ended without stopping its peers left of their keys is gone once the next start
// runs, in the keys folder and where earlier versions made it; the run's own keys are in the keys
// folder, and gone at its stop. A folder of the person's own is left alone.
TEST_F(HomeStartTest, KeysARunLeftAreRemovedByTheNextStart)
{
    TestFolder dir("tessel-left-keys-" + std::to_string(::getpid()));
    const fs::path home = dir.path() / "home";
    const fs::path keys = home / tessel::LocalPeers::kKeysFolder;
    const fs::path left[] = {keys / "Ab12Cd", home / "local-peers-Xy34Zw"};
    for (const auto& folder : left) {
        fs::create_directories(folder);
        std::ofstream(folder / "server-key.pem") << "-----BEGIN PRIVATE KEY-----\n";
    }
    fs::create_directories(home / "local-peers-mine");
    std::ofstream(home / "local-peers-mine" / "notes.txt") << "mine\n";
    std::string authority;
    std::vector<bool> leftThere;
    ASSERT_EQ(run(home,
                  [&](const tessel::LocalPeers& peers) {
                      authority = peers.authorityFile();
                      for (const auto& folder : left)
                          leftThere.push_back(fs::exists(folder));
                  }),
              0)
        << err.str();
    EXPECT_EQ(leftThere, (std::vector<bool>{false, false}));
    EXPECT_EQ(authority.rfind(keys.string() + "/", 0), 0u) << authority;
    EXPECT_FALSE(fs::exists(fs::path(authority).parent_path()));
    EXPECT_TRUE(fs::exists(home / "local-peers-mine" / "notes.txt"));
}

}  // namespace
