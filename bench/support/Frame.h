#pragma once

// The frame the window draws once a change is laid out, as the display draws it: what changed,
// redrawn into the picture kept from the frame before, at the window's 2 pixels a point. Beside
// it, the whole window drawn afresh, timed on the same screens in the same run.
#include "bench/support/Timings.h"
#include "render/KeptFrame.h"
#include "render/Renderer.h"
#include "ui/Window.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <vector>

namespace bench {

constexpr double kWindowScale = 2;

// One kept picture for the program, as the display keeps one for its window.
inline ui::KeptFrame& keptFrame() {
    static ui::KeptFrame kept;
    return kept;
}

// Into `kept`: a window shown beside others keeps a picture of its own.
inline void drawFrame(ui::Window& window, ui::KeptFrame& kept = keptFrame()) {
    const auto& redrawn = kept.draw(window, kWindowScale);
    benchmark::DoNotOptimize(redrawn.size());
}

inline void drawWholeFrame(ui::Window& window) {
    auto frame = ui::Renderer::render(window, kWindowScale);
    benchmark::DoNotOptimize(frame);
}

// Whole-window frames of the screens measured, one after each measured run (not in its time):
// counters "whole_mean_ms", "whole_p99_ms" and "p99_per_whole", the measured runs' 99th
// percentile over the whole frame's.
class WholeFrames {
public:
    void time(ui::Window& window) {
        const auto start = std::chrono::steady_clock::now();
        drawWholeFrame(window);
        spread_.add(msSince(start));
    }
    // A benchmark measured with the benchmark's own clock times the whole frame with it paused.
    void timePaused(benchmark::State& state, ui::Window& window) {
        state.PauseTiming();
        time(window);
        state.ResumeTiming();
    }
    void report(benchmark::State& state, const std::vector<double>& measured) {
        TimeSpread runs;
        for (double ms : measured) runs.add(ms);
        report(state, runs);
    }
    void report(benchmark::State& state, TimeSpread measured) {
        if (!spread_.size() || !measured.size()) return;
        spread_.report(state, "whole");
        const double whole = spread_.percentile(99);
        if (whole > 0) state.counters["p99_per_whole"] = measured.percentile(99) / whole;
    }

private:
    TimeSpread spread_;
};

}  // namespace bench
