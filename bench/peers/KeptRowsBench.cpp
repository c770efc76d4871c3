// What one change to an account's kept lists costs as the lists grow: a vacancy published (its
// row and its position's), a resume downloaded and a fast-hire publication, each a request over a
// real socket to an account holding 10 and 10,000 of its kind in a store file. Side by side in one
// run, the change with 10,000 should cost at most twice what it costs with 10.
#include <httplib.h>

#include "bench/support/Bench.h"
#include "peers/http/publishing/FastHireService.h"
#include "peers/http/publishing/PositionListService.h"
#include "peers/http/publishing/PublishService.h"
#include "peers/http/resumes/ResumeDownloadService.h"
#include "peers/http/server/HostPeers.h"
#include "peers/http/server/HttpExchange.h"
#include "peers/http/server/HttpPeer.h"
#include "peers/http/store/PeerStore.h"

#include <benchmark/benchmark.h>
#include <nlohmann/json.hpp>
#include <unistd.h>

#include <filesystem>
#include <memory>
#include <string>

namespace kept_rows_bench {

namespace fs = std::filesystem;
using Json = nlohmann::ordered_json;

constexpr uint64_t kUser = 10000001;

// An account holding `count` vacancies, positions, downloads and fast-hire publications, written
// as an earlier version kept them (one record per account) and moved into rows by the start,
// served on a peer as the app wires them.
struct KeptLists {
    fs::path dir;
    std::unique_ptr<peer::PublishService> publish;
    std::unique_ptr<peer::PositionListService> positions;
    std::unique_ptr<peer::FastHireService> fastHire;
    std::unique_ptr<peer::ResumeDownloadService> downloads;
    peer::HttpPeer http;
    std::unique_ptr<httplib::Client> client;
    std::string firstVacancy;

    explicit KeptLists(int64_t count) {
        dir = fs::temp_directory_path() / ("tessel-bench-kept-rows-" + std::to_string(::getpid()));
        fs::remove_all(dir);
        fs::create_directories(dir);
        const auto store = peer::PeerStore::open((dir / "peers.sqlite").string()).store;
        if (!store) return;
        Json vacancies = Json::array(), listed = Json::array(), rows = Json::array(), rids = Json::array(),
             published = Json::array();
        for (int64_t i = 0; i < count; ++i) {
            const std::string id = std::to_string(60000001 + i);
            vacancies.push_back({{"jobid", id}, {"jobtitle", "服务员" + std::to_string(i)}, {"jobinfo", "负责店内客人的接待与服务。"},
                                 {"salid", "3"}, {"sal", "2000-3000元"}});
            listed.push_back({{"jobid", std::to_string(60000001 + count - 1 - i)}, {"jobtitle", "服务员"}, {"jobtype", 1},
                              {"jobstate", 1}, {"jobclass", 1}, {"updatetime", "2026-12-01"}, {"sal", "2000-3000"}});
            const std::string rid = std::to_string(100000 + i * 10);
            rids.push_back(rid);
            rows.push_back({{"id", 100000 + i * 10}, {"resumeid", 100000 + i * 10}, {"name", "求职者"}, {"phone", "13900000000"}});
            published.push_back({{"jobid", id}, {"jobtitle", "服务员"}, {"ordernumber", 1}});
        }
        store->write("vacancies", std::to_string(kUser), vacancies.dump());
        store->write("positions", std::to_string(kUser), listed.dump());
        store->write("resume downloads", std::to_string(kUser),
                     Json{{"bought", 1000000}, {"used", count}, {"downloaded", rids}, {"rows", rows}}.dump());
        store->write("fast-hire publications", std::to_string(kUser), published.dump());
        firstVacancy = "60000001";
        publish = std::make_unique<peer::PublishService>();
        publish->setOrders(kUser, 1000000000);
        positions = std::make_unique<peer::PositionListService>("http://127.0.0.1");
        publish->setOnPublished([p = positions.get()](uint64_t user, const peer::PublishService::Vacancy& v) {
            return p->publishedChanges(user, v.jobid, v.jobtitle, v.sal, Json::object());
        });
        fastHire = std::make_unique<peer::FastHireService>(*publish);
        peer::ResumeDownloadService::Options options;
        options.keyWord = "word";
        options.recordOf = [](const std::string& rid) { return Json{{"name", "求职者"}, {"rid", rid}}; };
        downloads = std::make_unique<peer::ResumeDownloadService>(options);
        publish->keepIn(store);
        positions->keepIn(store);
        fastHire->keepIn(store);
        downloads->keepIn(store);
        // What the move into rows wrote goes into the file now, as a start's would before a person
        // acts, not into the first timed change.
        store->query("PRAGMA wal_checkpoint(TRUNCATE)");
        peer::HostPeers hosts;
        for (const char* key : {"recruit_publish", "web_api", "fast_hire", "fast_hire_web", "resume_site"}) hosts.add(key, http);
        publish->install(hosts);
        fastHire->install(hosts);
        downloads->install(hosts);
        positions->install(http);
        if (http.start() > 0) client = std::make_unique<httplib::Client>("127.0.0.1", http.port());
    }
    ~KeptLists() {
        client.reset();
        http.stop();
        downloads.reset();
        fastHire.reset();
        positions.reset();
        publish.reset();
        fs::remove_all(dir);
    }
    static httplib::Headers ticket() { return {{"Cookie", "PPU=\"UID=10000001&TK=t\""}}; }
    // Whether the reply's "resultcode" (in its "respData" text when it has one) is 0.
    static bool succeeded(const httplib::Result& got) {
        if (!got || got->status != 200) return false;
        Json body = Json::parse(got->body, nullptr, false);
        if (body.is_object() && body.contains("respData") && body["respData"].is_string())
            body = Json::parse(body["respData"].get<std::string>(), nullptr, false);
        return body.is_object() && body.value("resultcode", -1) == 0;
    }
    bool post(const std::string& path, const std::string& form) {
        return client && succeeded(client->Post(path, ticket(), form, "application/x-www-form-urlencoded"));
    }
    bool get(const std::string& path) { return client && succeeded(client->Get(path, ticket())); }
};

}  // namespace kept_rows_bench

// A vacancy published: its row, and its position first in the account's list.
static void BM_VacancyPublish(benchmark::State& state) {
    kept_rows_bench::KeptLists kept(state.range(0));
    for (auto _ : state) {
        if (!kept.post(peer::PublishService::kPublishPath, "title=%E5%8E%A8%E5%B8%88&salaryid=5&salarystring=5000-8000%E5%85%83")) {
            bench::fail(state, "the publication was refused");
            break;
        }
    }
}
BENCHMARK(BM_VacancyPublish)->Apply([](benchmark::internal::Benchmark* b) { bench::sizes(b, {10, 10000}); })
    ->Iterations(bench::iterations(200))->Unit(benchmark::kMillisecond);

// A resume not downloaded before, downloaded.
static void BM_ResumeDownload(benchmark::State& state) {
    kept_rows_bench::KeptLists kept(state.range(0));
    const std::string key = peer::md5Hex("10000001word");
    int64_t next = 900000;
    for (auto _ : state) {
        next += 10;  // never ending in 7, which asks a verification code
        if (!kept.post("/doduzor/downloadresumewithcheck", "rid=" + std::to_string(next) + "&key=" + key)) {
            bench::fail(state, "the download was refused");
            break;
        }
    }
}
BENCHMARK(BM_ResumeDownload)->Apply([](benchmark::internal::Benchmark* b) { bench::sizes(b, {10, 10000}); })
    ->Iterations(bench::iterations(200))->Unit(benchmark::kMillisecond);

// One of the account's vacancies published for fast hiring with one interview.
static void BM_FastHirePublish(benchmark::State& state) {
    kept_rows_bench::KeptLists kept(state.range(0));
    const std::string path = std::string(peer::FastHireService::kPublishPath) + "?jobid=" + kept.firstVacancy + "&ordernumber=1";
    for (auto _ : state) {
        if (!kept.get(path)) {
            bench::fail(state, "the fast-hire publication was refused");
            break;
        }
    }
}
BENCHMARK(BM_FastHirePublish)->Apply([](benchmark::internal::Benchmark* b) { bench::sizes(b, {10, 10000}); })
    ->Iterations(bench::iterations(200))->Unit(benchmark::kMillisecond);
