// Cold starts of `tessel --headless`: a fresh home to the guest desk, and a home with a
// remembered account to the logged-in desk against the local peers. Each run is a new process;
// times run from the spawn to the scenario's report of a step. Each benchmark repeats single runs
// and reports their median (and mean, spread), since a busy machine makes some runs far slower
// than the rest.
#include "bench/support/Bench.h"
#include "bench/support/TesselProcess.h"
#include "foundation/TimeoutFactor.h"
#include "peers/http/server/LocalServerSettings.h"
#include "peers/http/store/PeerStore.h"

#include <benchmark/benchmark.h>
#include <nlohmann/json.hpp>

#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <fstream>
#include <string>
#include <vector>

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

struct Timed {
    std::vector<double> seconds;  // from the spawn to each mark's first line; negative when it never came
    std::vector<double> mainCpuMs;  // the main thread's CPU time when each mark came
    double cpuMs = 0;             // the process's CPU time, user and system, every thread
    std::vector<double> peakRssMiB;  // the most memory the process held resident until each mark
    bool exited = false;          // exit code 0
    bool all() const {
        for (double s : seconds)
            if (s < 0) return false;
        return true;
    }
};

// The CPU time a process's main thread has run so far (the app's own thread; the local peers and
// the app's workers run on others); negative when it cannot be read.
double mainThreadCpuMs(pid_t pid) {
    std::ifstream stat("/proc/" + std::to_string(pid) + "/task/" + std::to_string(pid) + "/schedstat");
    unsigned long long ns = 0;
    return stat >> ns ? double(ns) / 1e6 : -1;
}

// The most memory a process has held resident so far (its own, from its start: the spawn's
// rusage would count the spawning process's too); negative when it cannot be read.
double peakResidentMiB(pid_t pid) {
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    for (std::string line; std::getline(status, line);)
        if (line.rfind("VmHWM:", 0) == 0) return std::atof(line.c_str() + 6) / 1024;
    return -1;
}

// Runs ARGS, noting when a printed line first contains each of MARKS; the process is then
// waited for.
Timed timedRun(const std::vector<std::string>& args, const std::vector<std::string>& marks) {
    Timed timed;
    timed.seconds.assign(marks.size(), -1);
    timed.mainCpuMs.assign(marks.size(), -1);
    timed.peakRssMiB.assign(marks.size(), -1);
    const auto start = std::chrono::steady_clock::now();
    const bench::Spawned run = bench::spawnWithOutput(args);
    if (run.output < 0) return timed;
    std::string text;
    char buffer[4096];
    for (ssize_t n; (n = ::read(run.output, buffer, sizeof buffer)) > 0;) {
        text.append(buffer, size_t(n));
        const double now = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        for (size_t i = 0; i < marks.size(); ++i)
            if (timed.seconds[i] < 0 && text.find(marks[i]) != std::string::npos) {
                timed.seconds[i] = now;
                timed.mainCpuMs[i] = mainThreadCpuMs(run.pid);
                timed.peakRssMiB[i] = peakResidentMiB(run.pid);
            }
    }
    int status = 0;
    rusage usage{};
    ::wait4(run.pid, &status, 0, &usage);
    ::close(run.output);
    timed.cpuMs = double(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) * 1000 +
                  double(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1000;
    timed.exited = WIFEXITED(status) && WEXITSTATUS(status) == 0;
    return timed;
}

Timed scenarioRun(const Workspace& w, const fs::path& home, const fs::path& script, const std::vector<std::string>& marks) {
    return timedRun({bench::tesselProgram(), "--headless", "--home", home.string(), "--config", w.config.string(),
                     "--script", script.string()},
                    marks);
}

// The launch picture the local peers offer stays on top for its show time ("showtime=3").
constexpr double kLaunchPictureSeconds = 3;

// Whether HOME keeps a launch picture: fetched after a login's desk entry, it shows at the next start.
bool keepsLaunchPicture(const fs::path& home) {
    std::error_code ec;
    for (const auto& entry : fs::directory_iterator(home / "Documents" / "operation" / "launch", ec))
        if (entry.is_regular_file(ec) && entry.file_size(ec) > 0) return true;
    return false;
}

// Runs SCRIPT, which logs in and leaves the app running, until HOME keeps the launch picture
// (given 30 s, times TESSEL_TIMEOUT_FACTOR), then stops tessel. True when the picture came and
// tessel ended with exit code 0.
bool loginUntilLaunchPictureKept(const Workspace& w, const fs::path& home, const fs::path& script) {
    const bench::Spawned run = bench::spawnWithOutput({bench::tesselProgram(), "--headless", "--home", home.string(),
                                                       "--config", w.config.string(), "--script", script.string()});
    if (run.output < 0) return false;
    std::string text;
    char buffer[4096];
    bool finished = false;
    for (ssize_t n; !finished && (n = ::read(run.output, buffer, sizeof buffer)) > 0;) {
        text.append(buffer, size_t(n));
        finished = text.find("the app goes on running") != std::string::npos;
    }
    bool kept = false;
    if (finished) {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(fd::scaledTimeout(30));
        while (!(kept = keepsLaunchPicture(home)) && std::chrono::steady_clock::now() < deadline)
            ::usleep(50 * 1000);
    }
    ::kill(run.pid, SIGTERM);
    while (::read(run.output, buffer, sizeof buffer) > 0) {
    }
    int status = 0;
    ::waitpid(run.pid, &status, 0);
    ::close(run.output);
    return kept && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

void copyHome(const fs::path& from, const fs::path& to) {
    fs::remove_all(to);
    fs::copy(from, to, fs::copy_options::recursive);
}

// A store in HOME holding a circle of POSTS posts by others, each praised and commented on, as a
// version that kept the whole circle as one record wrote it (a later one reads it into rows at
// its first start).
bool writeKeptCircle(const fs::path& home, int posts) {
    fs::create_directories(home);
    auto opened = peer::PeerStore::open((home / "local-peers.sqlite").string());
    if (!opened.store) return false;
    using Json = nlohmann::ordered_json;
    const int64_t newest = 1449000000000;
    Json list = Json::array();
    for (int i = 0; i < posts; ++i) {
        const int64_t sortid = newest - int64_t(posts - i) * 60000;
        const std::string author = std::to_string(9001 + i % 5);
        list.push_back({{"stateid", std::to_string(500 + i)}, {"author", 9001 + i % 5}, {"name", "圈友" + author},
                        {"comyname", "京味餐饮有限公司"}, {"comyphone", "010-61234567"},
                        {"comyadress", "北京市朝阳区建国路88号"}, {"latitude", "39.91"}, {"longitude", "116.41"},
                        {"image", ""}, {"sortid", sortid},
                        {"content", "第" + std::to_string(i + 1) + "条动态：本店招聘服务员两名，包吃住，欢迎联系。"},
                        {"pictures", {"circle/big/" + std::to_string(i % 26) + "_0.png"}}, {"topics", {"餐饮"}},
                        {"praise", {{{"subname", "圈友9002"}, {"subuid", "9002"}, {"ts", sortid + 1}}}},
                        {"comment", {{{"subuid", "9003"}, {"subname", "圈友9003"}, {"subcomment", "生意兴隆"},
                                      {"replayuid", "0"}, {"replayname", ""}, {"comtime", sortid + 2}}}},
                        {"callnum", 0}, {"deleted", false}});
    }
    const Json circle{{"nextId", 500 + posts}, {"lastStamp", newest}, {"posts", list}, {"assess", Json::object()},
                      {"unread", Json::object()}, {"reports", Json::array()}};
    return opened.store->write("circle", "all", circle.dump());
}

// For demo (10000001), `count` of each invitation and order kind, as an earlier version kept
// them: the resumes its resume pages read and deleted, the job seekers offered a job, the picture
// chat's greetings (a record per account), the chat's interview invitations and the package
// orders (a record each); the grabbed talents stop at their quota of 30.
bool writeKeptInvitations(peer::PeerStore& store, int count) {
    using Json = nlohmann::ordered_json;
    Json grabbed = Json::array(), seen = Json::array(), offers = Json::array(), greetings = Json::array();
    for (int i = 0; i < count; ++i) {
        if (i < 30) grabbed.push_back(std::to_string(20000301 + i));
        seen.push_back(std::to_string(100000 + i));
        offers.push_back(20000201 + i);
        greetings.push_back(Json::array({20000101 + i, 1765000000000 + int64_t(i) * 1000}));
        if (!store.write("chat invitations", std::to_string(i + 1), Json{{"touid", "20000001"}, {"jobid", "30001"}}.dump()) ||
            !store.write("resume package order", std::to_string(800001 + i),
                         Json{{"uid", 10000001}, {"package", i % 2}, {"delivered", i % 3 == 0}}.dump()))
            return false;
    }
    const std::string demo = "10000001";
    return store.write("grabbed talents", demo, grabbed.dump()) &&
           store.write("resume invitations", demo,
                       Json{{"used", 5}, {"pushed", Json::array({"100000", "100001"})}, {"read", seen}, {"deleted", seen}}.dump()) &&
           store.write("job seeker offers", demo, offers.dump()) && store.write("picture chat greetings", demo, greetings.dump()) &&
           store.write("resume package page", demo, "1");
}

// Beside the lists below, for demo: a top placement and a campaign on each of its promotion posts
// (the parts of the posts' record), its free top placements used, `count` interview candidates, hub
// resume messages and phone looks, two deleted sample posts and the optimised items, each kind as
// an earlier version kept it (one record per account).
bool writeKeptServiceLists(peer::PeerStore& store, int count) {
    using Json = nlohmann::ordered_json;
    const std::string demo = "10000001";
    Json posts = Json::parse(store.read("promotion posts", demo).value_or("{}"), nullptr, false);
    if (!posts.is_object()) return false;
    int64_t id = 7001;
    for (auto& [infoId, post] : posts.items()) {
        post["parts"]["top"] = {{"type", 0}, {"startMs", 1765951200000}, {"endMs", 4102444800000}, {"planType", 0},
                                {"cateDesc", "北京 餐饮"}};
        post["parts"]["advert"] = {{"advtState", 0}, {"couponCodes", ""}, {"subscribeId", id}, {"campaignId", id + 1},
                                   {"creativeId", id + 2}, {"defaultBid", 0.5}, {"defaultBudget", 50},
                                   {"cateList", {{{"cateId", 12}, {"cateName", "餐饮"}, {"isUse", 1}}}},
                                   {"localList", {{{"localId", 1}, {"localName", "北京"}, {"isUse", 1}}}}};
        id += 3;
    }
    Json candidates = Json::array(), resumes = Json::array(), looks = Json::array();
    for (int i = 0; i < count; ++i) {
        candidates.push_back({{"did", 5001 + i}, {"name", "王芳"}, {"sex", 2}, {"age", 24}, {"update", "2026-12-01"},
                              {"jid", "31001"}, {"jname", "快招服务员"}, {"exp", "1-3年"}, {"hometown", "河北保定"},
                              {"isinvite", 0}, {"isread", 1}, {"image", ""}, {"phone", "13900001000"},
                              {"resumeurl", "/zvresume?did=" + std::to_string(5001 + i)}});
        resumes.push_back({{"resumeid", 9000 + i}, {"ruserid", 30000000 + i}, {"type", 2}, {"name", "李晓梅"},
                           {"applyposition", "前台接待"}, {"isread", 1}, {"sortid", 1765951200000 - i * 60000LL}});
        looks.push_back({{"type", 4}, {"ruserid", 31000000 + i}, {"name", "求职者"}, {"applyposition", "普工"},
                         {"sortid", 1765951200000 - i * 60000LL}, {"phone", "13700001000"}, {"sex", 1}, {"age", 30}});
    }
    const Json team = Json::array({{{"msgId", 1}, {"msgType", 1}, {"msgTitle", "招聘小技巧"}, {"msgTimestamp", 1765951200000}}});
    return store.write("promotion posts", demo, posts.dump()) && store.write("free top placements used", demo, "2") &&
           store.write("interview candidates", demo,
                       Json{{"candidates", candidates}, {"chances", 10}, {"jobChances", {{"31001", 8}, {"31002", 0}}}}.dump()) &&
           store.write("hub messages", demo, Json{{"resumes", resumes}, {"team", team}}.dump()) &&
           store.write("phone looks", demo, looks.dump()) && store.write("my posts deleted", demo, "[1001,1002]") &&
           store.write("optimized items", demo, R"({"1":["30101","30102"]})");
}

// A home whose store keeps, for demo (10000001), `count` of each thing an account keeps a list
// of: vacancies, positions, resume downloads, fast-hire publications, coupons, promotion posts
// and pay-centre payments, written as an earlier version kept them (one record per account, a
// record per payment), and the invitations and orders of writeKeptInvitations; its first start
// moves them into rows.
bool writeKeptLists(const fs::path& home, int count) {
    fs::create_directories(home);
    auto opened = peer::PeerStore::open((home / "local-peers.sqlite").string());
    if (!opened.store) return false;
    using Json = nlohmann::ordered_json;
    Json vacancies = Json::array(), positions = Json::array(), rids = Json::array(), rows = Json::array(),
         published = Json::array(), coupons = Json::array(), posts = Json::object();
    for (int i = 0; i < count; ++i) {
        const std::string id = std::to_string(60000001 + i);
        vacancies.push_back({{"jobid", id}, {"jobtitle", "服务员" + std::to_string(i)}, {"jobinfo", "负责店内客人的接待与服务。"},
                             {"salid", "3"}, {"sal", "2000-3000元"}});
        positions.push_back({{"jobid", std::to_string(60000001 + count - 1 - i)}, {"jobtitle", "服务员"}, {"jobtype", 1},
                             {"jobstate", 1}, {"jobclass", 1}, {"updatetime", "2026-12-01"}, {"sal", "2000-3000"},
                             {"jobStateStr", "招聘中"}, {"workplace", "海淀"}, {"years", "不限"}});
        rids.push_back(std::to_string(100000 + i * 10));
        rows.push_back({{"id", 100000 + i * 10}, {"resumeid", 100000 + i * 10}, {"name", "求职者"}, {"phone", "13900000000"},
                        {"updatedate", "2026-12-01"}});
        published.push_back({{"jobid", id}, {"jobtitle", "服务员"}, {"ordernumber", 1}});
        coupons.push_back({{"couponCode", "QV" + std::to_string(i)}, {"couponId", 8000 + i}, {"parValue", 500}, {"balance", 500},
                           {"limit", "置顶、智能推广可用"}, {"overdueTime", 1798761600000}, {"used", i % 2 == 0}});
        posts[id] = {{"title", "服务员"}, {"bizstate", {{"istop", 0}, {"isadvt", 0}, {"iscpc", 0}, {"cantop", 1}, {"canadvt", 1}, {"cancpc", 1}}},
                     {"parts", Json::object()}};
        opened.store->write("pay centre payments", "P" + std::to_string(i + 1),
                            Json{{"uid", 10000001}, {"paid", true}, {"recharge", false}, {"cashMoney", "30.00"},
                                 {"orderId", "O" + std::to_string(i + 1)}, {"cents", 3000}, {"delivered", true},
                                 {"channel", "119"}, {"reference", "P" + std::to_string(i + 1)}, {"fromBalance", 0}}
                                .dump());
    }
    const std::string demo = "10000001";
    return opened.store->write("vacancies", demo, vacancies.dump()) && opened.store->write("positions", demo, positions.dump()) &&
           opened.store->write("resume downloads", demo,
                               Json{{"bought", 100000}, {"used", count}, {"downloaded", rids}, {"rows", rows}}.dump()) &&
           opened.store->write("fast-hire publications", demo, published.dump()) &&
           opened.store->write("coupons", demo, coupons.dump()) && opened.store->write("promotion posts", demo, posts.dump()) &&
           writeKeptInvitations(*opened.store, count) && writeKeptServiceLists(*opened.store, count);
}

}  // namespace

// Arg 1: the desk laid out, and the CPU its main thread took until then beyond the whole of
// `tessel --help` (the program loaded, started and ended with no app), beside the whole run's CPU
// on every thread, the in-process local peers' included; arg 2: its first frame rendered and
// written as PNG; arg 3: as arg 1, but until a second look at the desk, by when the work that
// waits until the desk is shown (the desk's writes) has run too.
static void BM_ColdStartToGuestDesk(benchmark::State& state) {
    Workspace w;
    const bool frame = state.range(0) == 2;
    const bool lookAgain = state.range(0) == 3;
    auto script = w.script("guest.scenario", "wait-for screen IMTabBarController\n" +
                                                 (frame ? "screenshot " + (w.dir / "frame.png").string() + "\n" : "") +
                                                 (lookAgain ? "wait-for screen IMTabBarController\n" : "") +
                                                 "stop\n");
    const std::string mark = frame || lookAgain ? "line 2 ok" : "line 1 ok";
    for (auto _ : state) {
        const fs::path home = w.dir / "fresh";
        fs::remove_all(home);
        const Timed run = scenarioRun(w, home, script, {mark});
        if (!run.all() || !run.exited) {
            bench::fail(state, "the guest desk never showed");
            break;
        }
        state.SetIterationTime(run.seconds[0]);
        if (!frame) {
            const Timed help = timedRun({bench::tesselProgram(), "--help"}, {"usage:"});
            if (!help.all() || !help.exited) {
                bench::fail(state, "tessel --help did not run");
                break;
            }
            state.counters["cpu_ms"] = run.cpuMs;
            state.counters["help_cpu_ms"] = help.cpuMs;
            if (run.mainCpuMs[0] < 0) {
                bench::fail(state, "the main thread's CPU time could not be read");
                break;
            }
            state.counters["main_thread_cpu_ms"] = run.mainCpuMs[0];
            state.counters["main_thread_beyond_help_ms"] = run.mainCpuMs[0] - help.cpuMs;
        }
    }
}
BENCHMARK(BM_ColdStartToGuestDesk)->Arg(1)->Arg(2)->Arg(3)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(1)
    ->Repetitions(bench::repetitions(kRuns))->ReportAggregatesOnly(true);

// Until the logged-in desk is seen: the launch picture a remembered home shows first stays on
// top for its show time, so the desk shows once it is gone. The picture is never waited for
// itself (on a busy machine it may come and go before the scenario first looks): the time until
// it is gone is reported beside (picture_gone_ms), and the desk's time less the picture's show
// time (desk_beyond_picture_ms).
static void BM_ColdStartRememberedAccountToLoggedInDesk(benchmark::State& state) {
    // One home with the account remembered serves every repetition.
    static Workspace w;
    const fs::path remembered = w.dir / "remembered";
    static bool loggedIn = false;
    auto login = w.script("login.scenario",
                          "wait-for screen IMTabBarController\n"
                          // Location services are off: the guest desk asks to switch them on.
                          "wait-for text \"“打开“定位服务”来允许“QvKestrow”\"\ntap text \"取消\"\n"
                          "wait-gone text \"“打开“定位服务”来允许“QvKestrow”\"\n"
                          "tap text \"管理\"\n"
                          "wait-for text \"立即登录\"\ntap text \"立即登录\"\n"
                          "wait-for screen IMLoginViewController\ntap text \"用户名/手机号/邮箱\"\ntype \"demo\"\ntap text \"密码\"\ntype \"demo1234\"\n"
                          "tap text \"登录\"\nwait-for screen IMTabBarController timeout 15\n");
    if (!loggedIn && !loginUntilLaunchPictureKept(w, remembered, login)) {
        bench::fail(state, "the first login failed or kept no launch picture");
        return;
    }
    loggedIn = true;
    // The picture shows from the launch on, before the first step looks: waiting for it to be
    // gone cannot pass before it came.
    auto script = w.script("desk.scenario", "wait-gone label \"launch_picture\" timeout 15\n"
                                            "wait-for screen IMTabBarController timeout 15\n"
                                            "screenshot " + (w.dir / "desk.png").string() + "\nstop\n");
    for (auto _ : state) {
        const fs::path home = w.dir / "again";
        copyHome(remembered, home);
        const Timed run = scenarioRun(w, home, script, {"line 1 ok", "line 2 ok"});
        if (!run.all() || !run.exited) {
            bench::fail(state, "the logged-in desk never showed after the launch picture");
            break;
        }
        // Gone sooner than its show time after the spawn, it never held the desk.
        if (run.seconds[0] < kLaunchPictureSeconds) {
            bench::fail(state, "no launch picture showed before the logged-in desk");
            break;
        }
        state.SetIterationTime(run.seconds[1]);
        state.counters["picture_gone_ms"] = run.seconds[0] * 1000;
        state.counters["desk_beyond_picture_ms"] = (run.seconds[1] - kLaunchPictureSeconds) * 1000;
    }
}
BENCHMARK(BM_ColdStartRememberedAccountToLoggedInDesk)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(1)
    ->Repetitions(bench::repetitions(kRuns))->ReportAggregatesOnly(true);

// The part of every start that is not the app's: loading the program and its libraries.
static void BM_ProcessStartAndExit(benchmark::State& state) {
    Workspace w;
    auto script = w.script("stop.scenario", "stop\n");
    for (auto _ : state) {
        const Timed run = scenarioRun(w, w.dir / "plain", script, {"steps done"});
        if (!run.all() || !run.exited) {
            bench::fail(state, "tessel did not run");
            break;
        }
        state.SetIterationTime(run.seconds[0]);
    }
}
BENCHMARK(BM_ProcessStartAndExit)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(1)
    ->Repetitions(bench::repetitions(kRuns))->ReportAggregatesOnly(true);

// A start to the guest desk on a home made once by `write` (none for arg 0, a fresh home) and
// started once already, so what a first start does once with an earlier version's store is done:
// the time to the desk and the most memory held resident until then (peak_rss_mib, read while the
// app stays a second on the desk).
static void coldStartOnKeptHome(benchmark::State& state, Workspace& w, const std::string& name,
                                const std::function<bool(const fs::path&, int)>& write) {
    const int count = int(state.range(0));
    const fs::path kept = w.dir / (name + "-" + std::to_string(count));
    auto script = w.script(name + ".scenario", "wait-for screen IMTabBarController\nwait 1\nstop\n");
    if (count > 0 && !fs::exists(kept / "Documents")) {
        fs::remove_all(kept);
        if (!write(kept, count) || !scenarioRun(w, kept, script, {"line 1 ok"}).exited) {
            bench::fail(state, "the home with kept " + name + " could not be made");
            return;
        }
    }
    for (auto _ : state) {
        const fs::path home = w.dir / ("started-" + name);
        fs::remove_all(home);
        if (count > 0) copyHome(kept, home);
        const Timed run = scenarioRun(w, home, script, {"line 1 ok"});
        if (!run.all() || !run.exited) {
            bench::fail(state, "the guest desk never showed");
            break;
        }
        if (run.peakRssMiB[0] < 0) {
            bench::fail(state, "the memory held could not be read");
            break;
        }
        state.SetIterationTime(run.seconds[0]);
        state.counters["peak_rss_mib"] = run.peakRssMiB[0];
    }
}

// A store that keeps a circle of 10,000 posts (arg 10000), beside a fresh home (arg 0).
static void BM_ColdStartWithKeptCircle(benchmark::State& state) {
    static Workspace w;
    coldStartOnKeptHome(state, w, "circle", writeKeptCircle);
}
BENCHMARK(BM_ColdStartWithKeptCircle)->Apply([](benchmark::internal::Benchmark* b) { bench::sizes(b, {0, 10000}); })
    ->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(bench::repetitions(kRuns))
    ->ReportAggregatesOnly(true);

// A store that keeps 10,000 of each thing demo keeps a list of (arg 10000; see writeKeptLists and
// writeKeptServiceLists),
// beside a fresh home (arg 0); the lists an earlier version kept as one record are rows by the
// measured starts.
static void BM_ColdStartWithKeptLists(benchmark::State& state) {
    static Workspace w;
    coldStartOnKeptHome(state, w, "lists", writeKeptLists);
}
BENCHMARK(BM_ColdStartWithKeptLists)->Apply([](benchmark::internal::Benchmark* b) { bench::sizes(b, {0, 10000}); })
    ->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(bench::repetitions(kRuns))
    ->ReportAggregatesOnly(true);
