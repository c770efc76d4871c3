// Cold starts of `tessel --headless`: a fresh home to the guest desk's first frame, and a home
// with a remembered account to the logged-in desk against the local peers. Each run is a new
// process; the time runs from the spawn to the scenario's report of the frame. Each benchmark
// repeats single runs and reports their median (and mean, spread), since a busy machine makes
// some runs far slower than the rest.
#include "bench/support/TesselProcess.h"
#include "peers/http/LocalServerSettings.h"

#include <benchmark/benchmark.h>

#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>

namespace fs = std::filesystem;

namespace {


constexpr int kRuns = 15;

struct Workspace {
    fs::path dir = fs::temp_directory_path() / ("tessel-bench-" + std::to_string(::getpid()));
    fs::path config = dir / "tessel.json";
    Workspace() {
        fs::remove_all(dir);
        fs::create_directories(dir);
        std::ofstream(config) << peer::localServerSettings();
    }
    ~Workspace() { fs::remove_all(dir); }
    fs::path script(const std::string& name, const std::string& steps) const {
        fs::path path = dir / name;
        std::ofstream(path) << steps;
        return path;
    }
};

// Runs tessel on the home with the script; seconds from the spawn until a line containing
// `mark` is printed (negative when it never is). The process is then waited for.
double timedRun(const Workspace& w, const fs::path& home, const fs::path& script, const std::string& mark) {
    const auto start = std::chrono::steady_clock::now();
    const bench::Spawned run = bench::spawnWithOutput({bench::tesselProgram(), "--headless", "--home", home.string(),
                                                       "--config", w.config.string(), "--script", script.string()});
    if (run.output < 0) return -1;
    double seconds = -1;
    std::string text;
    char buffer[4096];
    for (ssize_t n; seconds < 0 && (n = ::read(run.output, buffer, sizeof buffer)) > 0;) {
        text.append(buffer, size_t(n));
        if (text.find(mark) != std::string::npos)
            seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    }
    while (::read(run.output, buffer, sizeof buffer) > 0) {}
    int status = 0;
    ::waitpid(run.pid, &status, 0);
    ::close(run.output);
    return seconds;
}

void copyHome(const fs::path& from, const fs::path& to) {
    fs::remove_all(to);
    fs::copy(from, to, fs::copy_options::recursive);
}

}  // namespace

// Line 1 reports the desk laid out on screen; line 2 its first frame rendered and written as PNG.
static void BM_ColdStartToGuestDesk(benchmark::State& state) {
    Workspace w;
    auto script = w.script("guest.scenario", "wait-for screen IMTabBarController\nscreenshot " +
                                                 (w.dir / "frame.png").string() + "\nstop\n");
    const std::string mark = state.range(0) == 1 ? "line 1 ok" : "line 2 ok";
    for (auto _ : state) {
        const fs::path home = w.dir / "fresh";
        fs::remove_all(home);
        const double seconds = timedRun(w, home, script, mark);
        if (seconds < 0) {
            state.SkipWithError("the guest desk never showed");
            break;
        }
        state.SetIterationTime(seconds);
    }
}
BENCHMARK(BM_ColdStartToGuestDesk)->Arg(1)->Arg(2)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(1)
    ->Repetitions(kRuns)->ReportAggregatesOnly(true);

static void BM_ColdStartRememberedAccountToLoggedInDesk(benchmark::State& state) {
    // One home with the account remembered serves every repetition.
    static Workspace w;
    const fs::path remembered = w.dir / "remembered";
    static bool loggedIn = false;
    auto login = w.script("login.scenario",
                          "wait-for screen IMTabBarController\ntap text \"管理\"\n"
                          "wait-for text \"立即登录\"\ntap text \"立即登录\"\n"
                          "wait-for screen IMLoginViewController\ntap text \"用户名/手机号/邮箱\"\ntype \"demo\"\ntap text \"密码\"\ntype \"demo1234\"\n"
                          "tap text \"登录\"\nwait-for screen IMTabBarController timeout 15\nwait 1\nstop\n");
    if (!loggedIn && timedRun(w, remembered, login, "steps done, stopped") < 0) {
        state.SkipWithError("the first login failed");
        return;
    }
    loggedIn = true;
    auto script = w.script("desk.scenario", "wait-for screen IMTabBarController timeout 15\nscreenshot " +
                                                (w.dir / "desk.png").string() + "\nstop\n");
    for (auto _ : state) {
        const fs::path home = w.dir / "again";
        copyHome(remembered, home);
        const double seconds = timedRun(w, home, script, "line 2 ok");
        if (seconds < 0) {
            state.SkipWithError("the logged-in desk never showed");
            break;
        }
        state.SetIterationTime(seconds);
    }
}
BENCHMARK(BM_ColdStartRememberedAccountToLoggedInDesk)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(1)
    ->Repetitions(kRuns)->ReportAggregatesOnly(true);

// The part of every start that is not the app's: loading the program and its libraries.
static void BM_ProcessStartAndExit(benchmark::State& state) {
    Workspace w;
    auto script = w.script("stop.scenario", "stop\n");
    for (auto _ : state) {
        const double seconds = timedRun(w, w.dir / "plain", script, "steps done");
        if (seconds < 0) {
            state.SkipWithError("tessel did not run");
            break;
        }
        state.SetIterationTime(seconds);
    }
}
BENCHMARK(BM_ProcessStartAndExit)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(1)
    ->Repetitions(kRuns)->ReportAggregatesOnly(true);

BENCHMARK_MAIN();
