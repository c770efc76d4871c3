// Framing throughput; a burst of pushed chat messages from the local peer that the client stores
// and acknowledges, none lost and none twice, against the raw rate of the same rows as
// autocommitted single-row inserts; and the punctuality of the keep-alive and the send queue's
// time-out tick while a burst arrives right after login, on the real clock.
#include "bench/support/Bench.h"
#include "bench/support/Timings.h"
#include "connection/manager/IMSocketManager.h"
#include "connection/push/IMNotifyManager.h"
#include "connection/push/IMNotifyProxy.h"
#include "connection/queue/ManageQueue.h"
#include "connection/socket/IMSocket.h"
#include "connection/socket/PacketFramer.h"
#include "foundation/AppFolders.h"
#include "foundation/Clock.h"
#include "foundation/RunLoop.h"
#include "foundation/Timer.h"
#include "peers/messaging/MessagingPeer.h"
#include "storage/managers/IMPrivateDatabaseManageObject.h"
#include "storage/memory/IMMemMgr.h"
#include "storage/sqlite/SqliteDatabase.h"
#include "storage/sqlite/SqliteResultSet.h"
#include "wire/msg.pb.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <filesystem>
#include <set>
#include <time.h>
#include <unistd.h>
#include <vector>

namespace {

std::string chatPackets(size_t count) {
    std::string stream;
    CMsgPBContent message;
    message.set_from_uid(600);
    message.set_to_uid(500);
    for (size_t i = 0; i < count; ++i) {
        message.set_msg_id(i + 1);
        message.set_msg_data("<?xml version=\"1.0\"?><msg n=\"peer\"><text c=\"message " + std::to_string(i) + "\"/></msg>");
        stream += peer::MessagingPeer::packet(2, peer::MessagingPeer::chatEnvelope("notify", message).SerializeAsString());
    }
    return stream;
}

void BM_Framing(benchmark::State& state) {
    const std::string stream = chatPackets(10000);
    const size_t chunk = static_cast<size_t>(state.range(0));
    size_t packets = 0;
    for (auto _ : state) {
        PacketFramer framer;
        for (size_t at = 0; at < stream.size(); at += chunk)
            packets += framer.append(std::string_view(stream).substr(at, chunk),
                                     [](const CSHeader&, std::string body) { benchmark::DoNotOptimize(body); });
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * stream.size()));
    state.counters["packets/s"] = benchmark::Counter(static_cast<double>(packets), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_Framing)->Apply([](benchmark::internal::Benchmark* b) {
    bench::sizes(b, {1460, 64 * 1024});
    bench::twiceInSmoke(b);
});

// A fresh home with user `uid` logged in.
std::filesystem::path freshHome(const std::string& name, int64_t uid) {
    auto home = std::filesystem::temp_directory_path() / (name + "-" + std::to_string(::getpid()));
    std::filesystem::remove_all(home);
    std::filesystem::create_directories(home);
    fd::AppFolders::shared().setHome(home.string());
    IMMemMgr::sharedInstance().uid.set(uid);
    return home;
}

// The raw rate: the same chat rows, each its own autocommitted insert on a kept connection with a
// prepared statement, into a per-user file of the same shape, made and opened before any clock.
class RawInserts {
public:
    RawInserts() : home_(freshHome("tessel-bench-raw", 501)), manager_(IMPrivateDatabaseManageObject::create()) {
        manager_->db->open();
    }
    ~RawInserts() {
        manager_.reset();
        std::filesystem::remove_all(home_);
    }
    // Rows `from` to `to` (not included); the seconds they took.
    double insert(size_t from, size_t to) {
        SqliteDatabase& db = *manager_->db;
        const auto start = std::chrono::steady_clock::now();
        for (size_t i = from; i < to; ++i) {
            db.executeUpdate(
                "INSERT INTO cloudMsgLog ( uid, msgid, content, isrecrived, islocalmsg, isreaded, postid, time_stamp) "
                "VALUES ( ?, ?, ?, ?, ?, ?, ?, ?)",
                fd::Value::array({"600", std::to_string(i + 1),
                                  "<?xml version=\"1.0\"?>\n<msg n=\"peer\"><text c=\"burst " + std::to_string(i + 1) +
                                      "\"/></msg>\n",
                                  1, 0, 0, "", std::to_string(1700000000 + i)}));
        }
        return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    }

private:
    std::filesystem::path home_;
    std::shared_ptr<IMPrivateDatabaseManageObject> manager_;
};

struct Connected {
    peer::MessagingPeer peer;
    explicit Connected(int64_t uid, const std::string& name) : home(freshHome(name, uid)) {
        IMNotifyManager::setUsageEventRecorder(nullptr);
        IMNotifyManager::sharedInstance().resetForTesting();
        IMNotifyProxy::sharedInstance().resetForTesting();
        peer.start();
        IMSocketManager::sharedInstance().connetSvrWithHost("127.0.0.1", static_cast<uint16_t>(peer.port()));
        fd::RunLoop::main().runUntil(
            [&] { return IMSocket::sharedInstance().isSocketConnect() && peer.openConnections() > 0; });
    }
    ~Connected() {
        IMSocketManager::sharedInstance().cutSocketConnect();
        peer.stop();
        IMNotifyProxy::sharedInstance().resetForTesting();
        fd::RunLoop::main().runUntilIdle();
        std::filesystem::remove_all(home);
    }
    std::filesystem::path home;

    // Every message acknowledged once and stored once.
    bool allStoredAndAcknowledged(size_t count, int64_t uid) {
        std::set<uint64_t> acked;
        size_t acks = 0;
        for (const auto& p : peer.packetsOf("msg", "ack")) {
            CMsgAckContent ack;
            ack.ParseFromString(p.envelope.protocol_content());
            acked.insert(ack.ack_msgid());
            ++acks;
        }
        SqliteDatabase db(fd::AppFolders::shared().documents() + "/" + std::to_string(uid));
        int64_t rows = -1, distinct = -1;
        if (db.open()) {
            auto rs = db.executeQuery("SELECT COUNT(*), COUNT(DISTINCT msgid) FROM cloudMsgLog");
            if (rs && rs->next()) {
                rows = rs->longLongIntForColumnIndex(0);
                distinct = rs->longLongIntForColumnIndex(1);
            }
        }
        return acks == count && acked.size() == count && rows == static_cast<int64_t>(count) && distinct == rows;
    }
};

// One push of `count` chats and, around it, the raw rate of the same rows: half the raw inserts
// right before the push and half right after, so that both see the machine as it was during the
// push. The push is timed from its start to the peer's receipt of the last acknowledgement.
struct Pair {
    double rawRate = 0;   // rows a second
    double pushRate = 0;  // messages a second
    double pushSeconds = 0;
    double cpuSeconds = 0;  // the whole process during the push, the peer's thread included
    bool stored = false;

    static Pair run(size_t count) {
        Pair pair;
        RawInserts raw;
        Connected run(500, "tessel-bench-connection");
        // The user's file with its tables is made before the clock starts, as a login makes it
        // in the app and as the raw rate's is made before its clock.
        IMPrivateDatabaseManageObject::create();
        double rawSeconds = raw.insert(0, count / 2);
        const double cpuStart = cpuNow();
        const double start = fd::clock().now();
        run.peer.pushChatBurst(600, 500, 1, count);
        const bool done = fd::RunLoop::main().runUntil([&] { return run.peer.countOf("msg", "ack") >= count; }, 600);
        pair.cpuSeconds = cpuNow() - cpuStart;
        rawSeconds += raw.insert(count / 2, count);
        // Anything stored or acknowledged twice would show by now.
        fd::RunLoop::main().runUntil([] { return false; }, 0.2);
        pair.stored = done && run.allStoredAndAcknowledged(count, 500);
        if (!pair.stored) return pair;
        // The main loop looks at the count between passes, up to 10 ms apart when it waits; the
        // peer notes when each packet came.
        double lastAck = start;
        for (const auto& p : run.peer.packetsOf("msg", "ack")) lastAck = std::max(lastAck, p.time);
        pair.pushSeconds = std::max(lastAck - start, 1e-6);
        pair.pushRate = static_cast<double>(count) / pair.pushSeconds;
        pair.rawRate = static_cast<double>(count) / rawSeconds;
        return pair;
    }
    static double cpuNow() {
        timespec t{};
        ::clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
        return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) / 1e9;
    }
};

// The host's processors change speed from one tenth of a second to the next, so one raw rate
// beside one push can catch them at different speeds: raw rate and push are timed by turns, and
// the ratio reported is the median of the pairs'. The process's first push pays for what the
// storage thread makes once (its heap grows: about 4,600 page faults against 1,000 for a later
// push), so a first pair runs before them, reported apart (`x_raw_first`).
void BM_PushedChatMessagesStoredAndAcknowledged(benchmark::State& state) {
    const size_t count = static_cast<size_t>(state.range(0));
    const size_t pairs = bench::smokeOr<size_t>(1, 5);
    fd::RunLoop::main();
    // Spreads of plain values here: messages and rows a second, and their ratios.
    bench::TimeSpread rates, baselines, ratios;
    double cpuSeconds = 0, firstRatio = 0;
    for (auto _ : state) {
        const Pair first = Pair::run(count);
        if (!first.stored) {
            bench::fail(state, "messages lost or stored twice");
            return;
        }
        firstRatio = first.pushRate / first.rawRate;
        double seconds = 0;
        for (size_t i = 0; i < pairs; ++i) {
            const Pair pair = Pair::run(count);
            if (!pair.stored) {
                bench::fail(state, "messages lost or stored twice");
                return;
            }
            seconds += pair.pushSeconds;
            cpuSeconds += pair.cpuSeconds;
            rates.add(pair.pushRate);
            baselines.add(pair.rawRate);
            ratios.add(pair.pushRate / pair.rawRate);
        }
        state.SetIterationTime(seconds / static_cast<double>(pairs));
    }
    state.counters["messages/s"] = rates.percentile(50);
    state.counters["raw_inserts/s"] = baselines.percentile(50);
    state.counters["x_raw"] = ratios.percentile(50);
    state.counters["x_raw_min"] = ratios.percentile(0);
    state.counters["x_raw_max"] = ratios.percentile(100);
    state.counters["x_raw_first"] = firstRatio;
    // The whole process, the peer's thread included.
    state.counters["cpu_us/message"] = cpuSeconds * 1e6 / static_cast<double>(count * ratios.size());
    // A smoke run (under the sanitizers, too) checks that it runs, not how fast.
    if (!bench::smoke() && ratios.percentile(50) < 2) bench::fail(state, "below twice the raw insert rate");
}
BENCHMARK(BM_PushedChatMessagesStoredAndAcknowledged)->Arg(bench::smokeOr<int64_t>(200, 10000))->Iterations(1)->Unit(benchmark::kMillisecond)->UseManualTime();

// After login on the real clock, 2,000 chats pushed at once must not hold back the keep-alive
// (due 1 s after login) or any tick of the send queue's time-out timer by more than 0.1 s.
void BM_TimersDuringPushBurstAfterLogin(benchmark::State& state) {
    const size_t count = static_cast<size_t>(state.range(0));
    fd::RunLoop::main();
    double keepAliveLate = 0, tickLate = 0;
    for (auto _ : state) {
        Connected run(500, "tessel-bench-burst");
        auto& manager = IMSocketManager::sharedInstance();
        auto& queue = ManageQueue::sharedInstance();
        std::vector<double> ticks;
        queue.tickObserver = [&](double now) { ticks.push_back(now); };
        double loginAt = 0, keepAliveAt = 0;
        std::shared_ptr<fd::Timer> keepAlive;

        struct Login : IMSocketManagerLoginDelegate {
            std::function<void()> onSuccess;
            void userLogin(IMSocketManager&, int64_t code, const IMUserLoginRespModel&) override {
                if (code == IMSocketManager::kLoginSuccess && onSuccess) onSuccess();
            }
        };
        auto login = std::make_shared<Login>();
        login->onSuccess = [&] {
            loginAt = fd::clock().now();
            run.peer.pushChatBurst(600, 500, 1, count);
            keepAlive = fd::Timer::scheduled(1.0, false, [&](fd::Timer&) {
                keepAliveAt = fd::clock().now();
                manager.keepLive();
            });
        };
        manager.loginDelegate = login;
        manager.userLogin(IMUserLoginReqModel());
        const double sentAt = fd::clock().now();
        const double firstTick = queue.timer() ? queue.timer()->fireDate() : sentAt + 1;
        double ackedAt = 0;
        bool done = fd::RunLoop::main().runUntil(
            [&] {
                if (ackedAt == 0 && run.peer.countOf("msg", "ack") >= count) ackedAt = fd::clock().now();
                return ackedAt > 0 && keepAliveAt > 0;
            },
            120);
        const double burstEnd = fd::clock().now();
        fd::RunLoop::main().runUntil([] { return false; }, 1.1);  // one more tick after the burst
        queue.tickObserver = nullptr;
        manager.loginDelegate.reset();
        if (!done || !run.allStoredAndAcknowledged(count, 500)) {
            bench::fail(state, "burst not stored and acknowledged");
            break;
        }

        keepAliveLate = keepAliveAt - (loginAt + 1.0);
        // Every tick due from the first one to the end of the burst came, each on time.
        tickLate = 0;
        int64_t expected = 0;
        for (double at : ticks) {
            const int64_t n = static_cast<int64_t>(std::floor(at - firstTick + 1e-6));
            if (n != expected) tickLate = std::max(tickLate, 1.0);  // a tick was skipped
            tickLate = std::max(tickLate, at - (firstTick + static_cast<double>(n)));
            expected = n + 1;
        }
        if (firstTick + static_cast<double>(expected) < burstEnd) tickLate = std::max(tickLate, 1.0);
        state.counters["all_acked_after_login_s"] = ackedAt - loginAt;
    }
    state.counters["keepalive_late_ms"] = keepAliveLate * 1000;
    state.counters["tick_late_max_ms"] = tickLate * 1000;
    if (!bench::smoke() && (keepAliveLate > 0.1 || tickLate > 0.1))
        bench::fail(state, "a timer came more than 0.1 s after its date");
}
BENCHMARK(BM_TimersDuringPushBurstAfterLogin)->Arg(bench::smokeOr<int64_t>(200, 2000))->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

