#pragma once

#include <functional>

namespace fd {

// Long main-loop work cut into steps, each a task of its own, so timers and other tasks are
// served between them. The steps run in the order plain calls would run them: a step added
// while a step runs goes after that step and the steps it added before, ahead of the steps
// added earlier by the ones that enclose it (each step's work as if its added steps were calls
// at its end). Main thread only.
class MainSteps {
public:
    // Runs `first` now as the first step of a new run; the steps it adds follow in later tasks.
    static void start(std::function<void()> first);
    // Inside a step: `step` runs as a step of its own, after the steps the current step added
    // before it. Outside any run: runs now.
    static void then(std::function<void()> step);
    // Whether a step of a run is running now.
    static bool inStep();
};

}  // namespace fd
