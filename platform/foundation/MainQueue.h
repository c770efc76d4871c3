#pragma once

#include <functional>

namespace fd {

// Runs task on the main run loop later (from any thread, including the main one).
void dispatchMain(std::function<void()> task);

// Runs task on the main run loop `delay` seconds from now (by fd::clock()), also while a scroll
// view tracks.
void dispatchMainAfter(double delay, std::function<void()> task);

// Runs task on the main run loop and waits for it. On the main thread it runs inline;
// elsewhere it blocks until the main loop runs it (so the main loop must be running).
void dispatchMainSync(const std::function<void()>& task);

}  // namespace fd
