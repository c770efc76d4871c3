// The fast-hire candidate list taking 50 pages of 20 candidates, each appended, laid out and
// drawn in a window at its 2 pixels a point (target: under 20 ms a page, also at the 99th
// percentile).
#include "bench/support/Bench.h"
#include "foundation/Value.h"
#include "resumes/candidates/JobCandidateListViewController.h"
#include "render/Renderer.h"
#include "storage/memory/IMMemMgr.h"
#include "ui/Driver.h"
#include "ui/NavigationController.h"
#include "ui/Screen.h"
#include "ui/Window.h"

#include "bench/support/Frame.h"
#include "bench/support/Timings.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <string>

namespace {

fd::Value candidatePage(int page) {
    fd::Value rows = fd::Value::array();
    for (int i = 0; i < 20; ++i) {
        const int n = page * 20 + i;
        rows.push_back(fd::Value{{"did", 5000 + n},
                                 {"name", "候选人" + std::to_string(n)},
                                 {"sex", n % 2 ? 1 : 2},
                                 {"age", 20 + n % 20},
                                 {"update", "2026-12-" + std::to_string(10 + n % 18)},
                                 {"jname", n % 2 ? "服务员" : "厨师"},
                                 {"exp", "1-3年"},
                                 {"hometown", "河北保定"},
                                 {"isinvite", n % 4},
                                 {"time", "12月20日14时"}});
    }
    return fd::Value{{"leftnum", 10}, {"datenum", 2}, {"resdata", rows}};
}

double msBetween(std::chrono::steady_clock::time_point from, std::chrono::steady_clock::time_point to) {
    return std::chrono::duration<double, std::milli>(to - from).count();
}

void BM_CandidatePagesAppended(benchmark::State& state) {
    ui::Screen::main().setSize({320, 568});
    ui::Screen::main().setScale(2);
    auto window = ui::drive::resetForTesting();
    // The page whole, and its three steps, to see which one makes the slow pages.
    bench::TimeSpread pages, replies, layouts, draws;
    bench::WholeFrames whole;
    // The whole frame's picture is made once before the first one timed.
    bench::drawWholeFrame(*window);
    for (auto _ : state) {
        auto list = JobCandidateListViewController::init();
        auto nav = std::make_shared<ui::NavigationController>(list);
        window->setRootViewController(nav);
        window->layoutIfNeeded();
        // The list's first frame, as the window shows it before the first reply comes: the kept
        // picture is made here, not by the first page timed.
        bench::drawFrame(*window);
        for (int page = 0; page < 50; ++page) {
            const auto started = std::chrono::steady_clock::now();
            list->requestFinished(candidatePage(page), true);
            const auto replied = std::chrono::steady_clock::now();
            window->layoutIfNeeded();
            const auto laidOut = std::chrono::steady_clock::now();
            bench::drawFrame(*window);
            const auto ended = std::chrono::steady_clock::now();
            pages.add(msBetween(started, ended));
            replies.add(msBetween(started, replied));
            layouts.add(msBetween(replied, laidOut));
            draws.add(msBetween(laidOut, ended));
            whole.timePaused(state, *window);
        }
    }
    pages.report(state, "page");
    replies.report(state, "reply");
    layouts.report(state, "layout");
    draws.report(state, "draw");
    whole.report(state, pages);
}

}  // namespace

BENCHMARK(BM_CandidatePagesAppended)->Unit(benchmark::kMillisecond)->Iterations(bench::iterations(3));
