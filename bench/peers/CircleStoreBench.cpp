// What one change to the local peers' circle costs as the circle grows: a praise (turned over
// each time) and a post, each a request over a real socket to a circle of 10 and of 10,000 posts
// kept in a store file. Side by side in one run, the change in a circle of 10,000 posts should
// cost at most twice what it costs in one of 10.
#include <httplib.h>

#include "bench/support/Bench.h"
#include "peers/http/circle/CircleService.h"
#include "peers/http/server/HttpPeer.h"
#include "peers/http/store/PeerStore.h"

#include <benchmark/benchmark.h>
#include <nlohmann/json.hpp>
#include <unistd.h>

#include <filesystem>
#include <memory>
#include <string>

namespace {

namespace fs = std::filesystem;

// A circle of `posts` posts by others in a store file of its own, served on a peer.
struct KeptCircle {
    fs::path dir;
    std::unique_ptr<peer::CircleService> circle;
    peer::HttpPeer http;
    std::unique_ptr<httplib::Client> client;

    explicit KeptCircle(int64_t posts) {
        dir = fs::temp_directory_path() / ("tessel-bench-circle-store-" + std::to_string(::getpid()));
        fs::remove_all(dir);
        fs::create_directories(dir);
        peer::CircleService::Options options;
        options.otherPosts = static_cast<int>(posts);
        circle = std::make_unique<peer::CircleService>(options);
        circle->keepIn(peer::PeerStore::open((dir / "peers.sqlite").string()).store);
        circle->install(http);
        if (http.start() > 0) client = std::make_unique<httplib::Client>("127.0.0.1", http.port());
    }
    ~KeptCircle() {
        client.reset();
        http.stop();
        circle.reset();
        fs::remove_all(dir);
    }
    // Whether the circle answered the request with success.
    bool ok(const std::string& path) {
        if (!client) return false;
        auto got = client->Get(path, {{"Cookie", "PPU=\"UID=10000001&TK=t\""}});
        if (!got || got->status != 200) return false;
        const auto outer = nlohmann::json::parse(got->body, nullptr, false);
        if (!outer.is_object() || !outer.contains("respData") || !outer["respData"].is_string()) return false;
        const auto inner = nlohmann::json::parse(outer["respData"].get<std::string>(), nullptr, false);
        return inner.is_object() && inner.value("resultcode", -1) == 0;
    }
};

}  // namespace

// The newest post (the circle numbers its posts from 500, oldest first) praised and unpraised in turn.
static void BM_CirclePraise(benchmark::State& state) {
    KeptCircle kept(state.range(0));
    const std::string newest = std::to_string(500 + state.range(0) - 1);
    for (auto _ : state) {
        if (!kept.ok("/tqjob/addcomment/praiseoperation?stateid=" + newest)) {
            bench::fail(state, "the praise was refused");
            break;
        }
    }
}
BENCHMARK(BM_CirclePraise)->Apply([](benchmark::internal::Benchmark* b) { bench::sizes(b, {10, 10000}); })
    ->Iterations(bench::iterations(200))->Unit(benchmark::kMillisecond);

static void BM_CirclePost(benchmark::State& state) {
    KeptCircle kept(state.range(0));
    for (auto _ : state) {
        if (!kept.ok("/tqjob/dynamic/publishstates?content=%E6%8B%9B%E8%81%98%E5%8E%A8%E5%B8%88&topic=%E9%A4%90%E9%A5%AE")) {
            bench::fail(state, "the post was refused");
            break;
        }
    }
}
BENCHMARK(BM_CirclePost)->Apply([](benchmark::internal::Benchmark* b) { bench::sizes(b, {10, 10000}); })
    ->Iterations(bench::iterations(200))->Unit(benchmark::kMillisecond);
