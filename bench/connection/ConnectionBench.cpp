// Framing throughput, and a burst of pushed chat messages from the local peer that the client
// acknowledges and stores, none lost and none twice.
#include "connection/manager/IMSocketManager.h"
#include "connection/push/IMNotifyManager.h"
#include "connection/push/IMNotifyProxy.h"
#include "connection/socket/IMSocket.h"
#include "connection/socket/PacketFramer.h"
#include "foundation/AppFolders.h"
#include "foundation/RunLoop.h"
#include "peers/messaging/MessagingPeer.h"
#include "storage/memory/IMMemMgr.h"
#include "storage/sqlite/SqliteDatabase.h"
#include "storage/sqlite/SqliteResultSet.h"
#include "wire/msg.pb.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <filesystem>
#include <set>
#include <unistd.h>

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
BENCHMARK(BM_Framing)->Arg(1460)->Arg(64 * 1024);

void BM_PushedChatMessagesStoredAndAcknowledged(benchmark::State& state) {
    const size_t count = static_cast<size_t>(state.range(0));
    fd::RunLoop::main();
    for (auto _ : state) {
        state.PauseTiming();
        auto home = std::filesystem::temp_directory_path() / ("tessel-bench-connection-" + std::to_string(::getpid()));
        std::filesystem::remove_all(home);
        std::filesystem::create_directories(home);
        fd::AppFolders::shared().setHome(home.string());
        IMMemMgr::sharedInstance().uid.set(500);
        IMNotifyManager::setUsageEventRecorder(nullptr);
        IMNotifyProxy::sharedInstance().resetForTesting();
        peer::MessagingPeer peer;
        peer.start();
        IMSocketManager::sharedInstance().connetSvrWithHost("127.0.0.1", static_cast<uint16_t>(peer.port()));
        fd::RunLoop::main().runUntil([&] { return IMSocket::sharedInstance().isSocketConnect() && peer.openConnections() > 0; });
        state.ResumeTiming();

        peer.pushChatBurst(600, 500, 1, count);
        bool done = fd::RunLoop::main().runUntil([&] { return peer.packetsOf("msg", "ack").size() >= count; }, 600);

        state.PauseTiming();
        std::set<uint64_t> acked;
        for (const auto& p : peer.packetsOf("msg", "ack")) {
            CMsgAckContent ack;
            ack.ParseFromString(p.envelope.protocol_content());
            acked.insert(ack.ack_msgid());
        }
        SqliteDatabase db(fd::AppFolders::shared().documents() + "/500");
        int64_t rows = -1, distinct = -1;
        if (db.open()) {
            auto rs = db.executeQuery("SELECT COUNT(*), COUNT(DISTINCT msgid) FROM cloudMsgLog");
            if (rs && rs->next()) {
                rows = rs->longLongIntForColumnIndex(0);
                distinct = rs->longLongIntForColumnIndex(1);
            }
        }
        if (!done || acked.size() != count || rows != static_cast<int64_t>(count) || distinct != rows)
            state.SkipWithError("messages lost or stored twice");
        state.counters["stored"] = static_cast<double>(rows);
        state.counters["acked"] = static_cast<double>(acked.size());
        IMSocketManager::sharedInstance().cutSocketConnect();
        peer.stop();
        fd::RunLoop::main().runUntilIdle();
        std::filesystem::remove_all(home);
        state.ResumeTiming();
    }
    state.counters["messages/s"] =
        benchmark::Counter(static_cast<double>(count * state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_PushedChatMessagesStoredAndAcknowledged)->Arg(10000)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
