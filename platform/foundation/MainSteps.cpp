#include "foundation/MainSteps.h"

#include "foundation/MainQueue.h"

#include <deque>
#include <memory>
#include <utility>
#include <vector>

namespace fd {

namespace {

struct Run {
    std::deque<std::function<void()>> waiting;
    std::vector<std::function<void()>> added;  // by the step running now
};

// The run whose step is running now.
Run* current = nullptr;

void runStep(const std::shared_ptr<Run>& run, std::function<void()> step) {
    Run* outer = current;
    current = run.get();
    step();
    current = outer;
    // The steps it added come before those that were waiting.
    run->waiting.insert(run->waiting.begin(), std::make_move_iterator(run->added.begin()),
                        std::make_move_iterator(run->added.end()));
    run->added.clear();
    if (run->waiting.empty()) return;
    dispatchMain([run] {
        auto next = std::move(run->waiting.front());
        run->waiting.pop_front();
        runStep(run, std::move(next));
    });
}

}  // namespace

void MainSteps::start(std::function<void()> first) {
    if (first) runStep(std::make_shared<Run>(), std::move(first));
}

void MainSteps::then(std::function<void()> step) {
    if (!step) return;
    if (current) current->added.push_back(std::move(step));
    else step();
}

bool MainSteps::inStep() { return current != nullptr; }

}  // namespace fd
