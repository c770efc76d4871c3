// The first minute after a login, on the real clock: `tessel --headless` logs in as demo
// through a scenario against local peers run by this program (the messaging server apart from
// the app, as a real one is), whose messaging peer answers the login and then, as a real server
// does, pushes 2,000 chat messages.
// Reported: the longest main-loop tasks from the login tap until 52 s after the desk shows
// (the scenario's longest-task step, each named by the reply it handled where it handled one:
// "reply /path" for HTTP, "packets cmd N xCOUNT" for the messaging connection; target 50 ms) and how late each keep-alive came (the
// messaging peer's record; due 1 s after the login's answer left the peer, then every 20 s;
// target 1 s).
//
// TESSEL_BENCH_LOAD=1 loads the machine while it runs: busy threads, twice the cores.
#include "bench/support/Bench.h"
#include "apps/tessel/LocalPeers.h"
#include "bench/support/TesselProcess.h"
#include "apps/tessel/Settings.h"
#include "foundation/AppFolders.h"
#include "foundation/TimeoutFactor.h"
#include "foundation/Value.h"
#include "peers/http/server/LocalServerSettings.h"
#include "peers/messaging/MessagingPeer.h"

#include <benchmark/benchmark.h>

#include <signal.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace fs = std::filesystem;

namespace {

constexpr uint64_t kDemoUid = 10000001;
constexpr size_t kPushes = 2000;
constexpr double kKeepAliveFirst = 1, kKeepAliveInterval = 20;
constexpr double kRunCeilingSeconds = 240;  // times TESSEL_TIMEOUT_FACTOR
// The loop is watched this long after the desk shows (a smoke run: 1 s, times TESSEL_TIMEOUT_FACTOR).
constexpr int kWatchSeconds = 52;

bool loaded() {
    const char* load = std::getenv("TESSEL_BENCH_LOAD");
    return load && *load && std::string(load) != "0";
}

// Busy threads, twice the cores, while it lives.
class CpuHog {
public:
    explicit CpuHog(bool on) {
        const unsigned count = on ? 2 * std::max(1u, std::thread::hardware_concurrency()) : 0;
        for (unsigned i = 0; i < count; ++i)
            threads_.emplace_back([this] {
                volatile uint64_t spin = 0;
                while (!stop_.load(std::memory_order_relaxed)) spin = spin + 1;
            });
    }
    ~CpuHog() {
        stop_ = true;
        for (auto& thread : threads_) thread.join();
    }

private:
    std::atomic<bool> stop_{false};
    std::vector<std::thread> threads_;
};

// The scenario, watching the loop for `seconds` after the desk shows.
std::string loginScenario(int seconds) {
    return "wait-for screen IMTabBarController\n"
           // Location services are off: the guest desk asks to switch them on.
           "wait-for text \"“打开“定位服务”来允许“QvKestrow”\"\n"
           "tap text \"取消\"\n"
           "wait-gone text \"“打开“定位服务”来允许“QvKestrow”\"\n"
           "tap text \"管理\"\n"
           "wait-for text \"立即登录\"\n"
           "tap text \"立即登录\"\n"
           "wait-for screen IMLoginViewController\n"
           "tap text \"用户名/手机号/邮箱\"\n"
           "type \"demo\"\n"
           "tap text \"密码\"\n"
           "type \"demo1234\"\n"
           "longest-task\n"
           "tap text \"登录\"\n"
           "wait-for screen IMTabBarController timeout 30\n"
           "wait " + std::to_string(seconds) + "\n"
           "longest-task\n"
           "stop\n";
}

struct Run {
    bool ok = false;
    std::string error;
    std::string longest;      // what the last longest-task step printed
    double longestMs = 0;     // the first figure of it
    std::vector<double> lateMs;  // each keep-alive's lateness, by its due date
    size_t acknowledged = 0;
};

// Spawns tessel with the scenario; its standard output is gathered on a thread of its own
// while `meanwhile` runs here, told whether tessel's output has ended (tessel is gone). Waits for
// the end (killing it past the ceiling).
bool runTessel(const std::vector<std::string>& args, std::string& printed,
               const std::function<void(const std::function<bool()>& ended)>& meanwhile) {
    const bench::Spawned run = bench::spawnWithOutput(args);
    if (run.output < 0) return false;
    const pid_t pid = run.pid;
    std::mutex mutex;
    std::atomic<bool> outputEnded{false};
    std::thread reader([&] {
        char buffer[4096];
        for (ssize_t n; (n = ::read(run.output, buffer, sizeof buffer)) > 0;) {
            std::lock_guard lock(mutex);
            printed.append(buffer, size_t(n));
        }
        outputEnded = true;
    });
    meanwhile([&outputEnded] { return outputEnded.load(); });
    const auto ceiling = std::chrono::steady_clock::now() + std::chrono::duration<double>(fd::scaledTimeout(kRunCeilingSeconds));
    int status = 0;
    while (::waitpid(pid, &status, WNOHANG) == 0) {
        if (std::chrono::steady_clock::now() > ceiling) {
            ::kill(pid, SIGKILL);
            ::waitpid(pid, &status, 0);
            break;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    reader.join();
    ::close(run.output);
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

Run loginRun(const fs::path& dir) {
    Run run;
    fs::create_directories(dir / "peers");
    fd::AppFolders::shared().setHome((dir / "peers").string());  // the peers' throw-away authority
    std::string error;
    auto configured = tessel::Settings::fromJson(peer::localServerSettings(), error);
    tessel::LocalPeers peers;
    if (!configured || !peers.start(*configured, error) || !peers.messaging()) {
        run.error = "local peers: " + error;
        return run;
    }
    peer::MessagingPeer& messaging = *peers.messaging();
    const fs::path config = dir / "tessel.json", script = dir / "login.scenario";
    std::ofstream(config) << fd::toJson(peers.settings().toValue());
    // A smoke run watches 1 s, times TESSEL_TIMEOUT_FACTOR: the messaging login, which comes after
    // the desk, must reach the peer before the scenario stops.
    std::ofstream(script) << loginScenario(bench::smoke() ? int(std::ceil(fd::scaledTimeout(1))) : kWatchSeconds);
    ::setenv("TESSEL_CA_FILE", peers.authorityFile().c_str(), 1);

    std::string printed;
    double loginAnsweredAt = -1;
    const bool exited = runTessel(
        {bench::tesselProgram(), "--headless", "--no-local-peers", "--home", (dir / "home").string(), "--config", config.string(),
         "--script", script.string()},
        printed, [&](const std::function<bool()>& ended) {
            // Given up once tessel is gone: no login comes after that. The burst follows the
            // login's answer, as a real server's pushes do.
            messaging.waitUntil([&] { return messaging.lastLoginAnswered() || ended(); }, 120);
            const auto answered = messaging.lastLoginAnswered();
            if (!answered) return;
            loginAnsweredAt = *answered;
            messaging.pushChatBurst(600, kDemoUid, 1, kPushes);
        });
    ::unsetenv("TESSEL_CA_FILE");

    const std::string mark = "ok: longest-task -> ";
    const size_t at = printed.rfind(mark);
    if (!exited || loginAnsweredAt < 0 || at == std::string::npos) {
        const size_t failed = printed.find("failed:");
        run.error = !exited && failed != std::string::npos
                        ? printed.substr(failed, printed.find('\n', failed) - failed)
                        : loginAnsweredAt < 0 ? "the messaging peer answered no login" : "tessel did not finish the scenario";
        std::fprintf(stderr, "tessel printed:\n%s\n", printed.substr(printed.size() - std::min<size_t>(printed.size(), 4000)).c_str());
        return run;
    }
    run.longest = printed.substr(at + mark.size(), printed.find('\n', at) - at - mark.size());
    run.longestMs = std::atof(run.longest.c_str());
    // The app starts the keep-alive timer when the login's answer arrives, and the timer repeats
    // at a fixed rate: the n-th is due at first + n intervals from the answer.
    int n = 0;
    for (const auto& packet : messaging.packetsWithHeaderCmd(3)) {
        const double due = loginAnsweredAt + kKeepAliveFirst + n++ * kKeepAliveInterval;
        run.lateMs.push_back((packet.time - due) * 1000);
    }
    run.acknowledged = messaging.countOf("msg", "ack");
    run.ok = true;
    return run;
}

}  // namespace

static void BM_MainLoopAfterLoginWithPushBurst(benchmark::State& state) {
    const fs::path dir = fs::temp_directory_path() / ("tessel-bench-login-" + std::to_string(::getpid()));
    CpuHog hog(loaded());
    for (auto _ : state) {
        fs::remove_all(dir);
        const auto start = std::chrono::steady_clock::now();
        Run run = loginRun(dir);
        state.SetIterationTime(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
        fs::remove_all(dir);
        if (!run.ok) {
            bench::fail(state, run.error.c_str());
            break;
        }
        state.counters["longest_task_ms"] = run.longestMs;
        state.counters["keepalives"] = double(run.lateMs.size());
        state.counters["keepalive_late_max_ms"] = run.lateMs.empty() ? 0 : *std::max_element(run.lateMs.begin(), run.lateMs.end());
        for (size_t i = 0; i < run.lateMs.size() && i < 3; ++i)
            state.counters["keepalive" + std::to_string(i + 1) + "_late_ms"] = run.lateMs[i];
        state.counters["acks"] = double(run.acknowledged);
        double load[1] = {0};
        if (::getloadavg(load, 1) == 1) state.counters["load_1min"] = load[0];
        state.SetLabel(run.longest);
    }
}
BENCHMARK(BM_MainLoopAfterLoginWithPushBurst)->Iterations(1)->UseManualTime()->Unit(benchmark::kSecond);

