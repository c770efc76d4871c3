// The city chooser: a reply of 400 cities filed under their letters and shown, the chooser's
// table reloaded, its index built, laid out and drawn at the screen's scale (target: under 50 ms).
// Mean, 99th percentile and slowest.
#include "bench/support/Bench.h"
#include "bench/support/Timings.h"
#include "net/ServiceHosts.h"
#include "foundation/Value.h"
#include "positions/cities/JobCityHandleObject.h"
#include "positions/citychooser/JobCityListViewCtr.h"
#include "render/Renderer.h"
#include "ui/Driver.h"
#include "ui/NavigationController.h"
#include "ui/Screen.h"
#include "ui/Window.h"
#include "widgets/IMBaseViewController.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <string>

namespace {

constexpr int kCities = 400;

// The "result" of the cities reply: 400 cities over the 26 letters, with a few unusable pinyin.
fd::Value cityReply() {
    fd::Value cities = fd::Value::array();
    for (int i = 0; i < kCities; ++i) {
        std::string py(1, char('a' + i % 26));
        py += i % 50 == 49 ? "" : "city" + std::to_string(i);
        if (i % 100 == 99) py = std::to_string(i);  // digit pinyin: left out
        cities.push_back({{"py", py}, {"cityname", "城市" + std::to_string(i)}, {"cityid", std::to_string(1000 + i)}});
    }
    return cities;
}

struct Shown {
    double ms = 0, filingMs = 0;
    size_t rows = 0, sections = 0;
};

// Opens the chooser, then files the reply and shows it: what is timed.
Shown showCities(const fd::Value& reply) {
    auto window = ui::drive::resetForTesting();
    auto nav = std::make_shared<ui::NavigationController>(std::make_shared<IMBaseViewController>());
    window->setRootViewController(nav);
    auto chooser = std::make_shared<JobCityListViewCtr>();
    nav->pushViewController(chooser, false);
    window->layoutIfNeeded();

    const auto start = std::chrono::steady_clock::now();
    JobCityHandleObject handler(true);
    handler.createArr(reply);
    const auto filed = std::chrono::steady_clock::now();
    chooser->receiveCities(std::vector<JobCityLetters>{handler.cityZoonDic()}, true);
    window->layoutIfNeeded();
    auto frame = ui::Renderer::render(*window, 2);
    benchmark::DoNotOptimize(frame);
    const auto end = std::chrono::steady_clock::now();

    Shown shown;
    shown.ms = std::chrono::duration<double, std::milli>(end - start).count();
    shown.filingMs = std::chrono::duration<double, std::milli>(filed - start).count();
    shown.sections = chooser->keys.size();
    for (int s = 0; s < chooser->numberOfSectionsInTableView(*chooser->tableView); ++s)
        shown.rows += size_t(chooser->numberOfRowsInSection(*chooser->tableView, s));
    window->setRootViewController(nullptr);
    return shown;
}

void BM_FourHundredCitiesFiledAndShown(benchmark::State& state) {
    ui::Screen::main().setSize({320, 568});
    ui::Screen::main().setScale(2);
    // The chooser's own request goes nowhere; the bench hands it the reply.
    ServiceHosts::shared().setWebApiHost("http://127.0.0.1:9");
    const fd::Value reply = cityReply();
    bench::TimeSpread times;
    double filing = 0;
    size_t rows = 0;
    // Text measuring and drawing start cold once per process; the chooser opens warm.
    showCities(reply);
    for (auto _ : state) {
        const Shown shown = showCities(reply);
        filing += shown.filingMs;
        times.add(shown.ms);
        rows = shown.rows;
        state.SetIterationTime(shown.ms / 1000);
        if (shown.sections != 26) {
            bench::fail(state, "not every letter is a section");
            break;
        }
    }
    state.counters["cities_shown"] = double(rows);
    times.report(state, "");
    state.counters["mean_filing_ms"] = filing / double(state.iterations());
}
BENCHMARK(BM_FourHundredCitiesFiledAndShown)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(bench::iterations(20));

}  // namespace
