// What a chat file's upload costs when the files' pool is full, as the store grows: each upload
// over a real socket lets the oldest file go, with every kept file named by a record of the
// store. No kept record is searched: in a Release build under load, 0.6 ms beside 10 files and
// 2.2 ms beside 2,000 (the pool's oldest found by sorting its files in memory); when every file's
// name was searched in the whole store, one such upload took 2.3 s and was refused.
#include <httplib.h>

#include "bench/support/Bench.h"
#include "peers/http/messages/ChatFileService.h"
#include "peers/http/server/HttpPeer.h"
#include "peers/http/store/PeerStore.h"

#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>

namespace {

namespace fs = std::filesystem;

constexpr size_t kFileBytes = 1024;

std::string md5(int64_t n) {
    char name[33];
    std::snprintf(name, sizeof name, "%032llx", static_cast<unsigned long long>(n));
    return name;
}

// A pool of `files` chat files of 1 KiB, full, in a store file of its own where a record names
// each one, served on a peer.
struct FullPool {
    fs::path dir;
    std::unique_ptr<peer::ChatFileService> files;
    peer::HttpPeer http;
    std::unique_ptr<httplib::Client> client;
    int64_t next = 0;

    explicit FullPool(int64_t count) {
        dir = fs::temp_directory_path() / ("tessel-bench-chat-files-" + std::to_string(::getpid()));
        fs::remove_all(dir);
        fs::create_directories(dir);
        auto store = peer::PeerStore::open((dir / "peers.sqlite").string()).store;
        files = std::make_unique<peer::ChatFileService>(size_t(count) * kFileBytes);
        files->keepIn(store);
        files->install(http);
        if (http.start() <= 0) return;
        client = std::make_unique<httplib::Client>("127.0.0.1", http.port());
        for (int64_t n = 0; n < count; ++n) {
            if (!upload() || !store->write("conversation", std::to_string(n), "sent " + md5(n))) {
                client.reset();
                return;
            }
        }
    }
    ~FullPool() {
        client.reset();
        http.stop();
        files.reset();
        fs::remove_all(dir);
    }
    // The next file uploaded without a ticket; whether it was taken.
    bool upload() {
        if (!client) return false;
        const std::string name = md5(next++);
        auto got = client->Post("/upload?sid=10000002&did=10000001&dtp=1&tm=1700000000000&md5=" + name + "&name=" + name +
                                    ".jpg&len=1024",
                                std::string(kFileBytes, 'p'), "application/octet-stream");
        return got && got->status == 200;
    }
};

}  // namespace

static void BM_ChatUploadIntoAFullPool(benchmark::State& state) {
    FullPool pool(state.range(0));
    if (!pool.client) {
        bench::fail(state, "the pool could not be filled");
        return;
    }
    for (auto _ : state) {
        if (!pool.upload()) {
            bench::fail(state, "the upload was refused");
            break;
        }
    }
}
BENCHMARK(BM_ChatUploadIntoAFullPool)->Apply([](benchmark::internal::Benchmark* b) { bench::sizes(b, {10, 2000}); })
    ->Iterations(bench::iterations(200))->Unit(benchmark::kMillisecond);
