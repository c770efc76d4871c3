/*
 * Lets a scenario's time pass in one of two ways, chosen anew on each call by the type of the
 * current clock. A manual clock is stepped in a loop that settles the interface between steps;
 * with any other clock the main run loop turns.
 */
#include "scenario/TimePassing.h"

#include "foundation/Clock.h"
#include "foundation/ManualClock.h"
#include "foundation/RunLoop.h"
#include "foundation/TimeoutFactor.h"
#include "ui/Driver.h"

#include <algorithm>
#include <chrono>
#include <memory>

namespace scenario::timepassing {

namespace {

constexpr double kManualStep = 0.05;

// Null when the current clock is of another type, which callers take as the sign to use real time.
std::shared_ptr<fd::ManualClock> manualClock() {
    return std::dynamic_pointer_cast<fd::ManualClock>(fd::currentClock());
}

// Steps the manual clock until `condition` holds or `seconds` have passed.
bool stepUntil(fd::ManualClock& manual, const std::function<bool()>& condition, double seconds) {
    double passed = 0;
    for (;;) {
        ui::drive::settle();
        if (condition()) return true;
        // Checked after the condition, so one that comes true on the last step still counts. The
        // tolerance absorbs rounding in the sum; 0.12 s passes as 0.05, 0.05 and 0.02.
        if (passed >= seconds - 1e-9) return false;
        double step = std::min(kManualStep, seconds - passed);
        manual.advance(step);
        passed += step;
    }
}

}  // namespace

bool waitUntil(const std::function<bool()>& condition, double seconds) {
    if (auto manual = manualClock()) return stepUntil(*manual, condition, seconds);
    // The run loop scales its ceiling itself.
    return fd::RunLoop::main().runUntil(condition, seconds);
}

double ceiling(double seconds) { return manualClock() ? seconds : fd::scaledTimeout(seconds); }

void pass(double seconds, const std::function<bool()>& stop) {
    if (auto manual = manualClock()) {
        stepUntil(*manual, stop, seconds);
        return;
    }
    using Steady = std::chrono::steady_clock;
    const auto end = Steady::now() + std::chrono::duration<double>(std::max(0.0, seconds));
    auto& loop = fd::RunLoop::main();
    while (!stop()) {
        const double left = std::chrono::duration<double>(end - Steady::now()).count();
        if (left <= 0) return;
        // Short turns let `stop` be asked again soon, and the last is cut to the time left.
        loop.runOnce(std::min(left, 0.01));
    }
}

}  // namespace scenario::timepassing
