#pragma once

// The frame the window draws once a change is laid out: the key window at the window's
// 2 pixels a point, as the display does.
#include "render/Renderer.h"
#include "ui/Window.h"

#include <benchmark/benchmark.h>

namespace bench {

constexpr double kWindowScale = 2;

inline void drawFrame(ui::Window& window) {
    auto frame = ui::Renderer::render(window, kWindowScale);
    benchmark::DoNotOptimize(frame);
}

}  // namespace bench
