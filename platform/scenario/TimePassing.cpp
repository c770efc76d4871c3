#include "scenario/TimePassing.h"

#include "foundation/Clock.h"
#include "foundation/ManualClock.h"
#include "foundation/RunLoop.h"
#include "ui/Driver.h"

#include <memory>

namespace scenario::timepassing {

namespace {
constexpr double kManualStep = 0.05;
}  // namespace

bool waitUntil(const std::function<bool()>& condition, double seconds) {
    auto manual = std::dynamic_pointer_cast<fd::ManualClock>(fd::currentClock());
    if (!manual) return fd::RunLoop::main().runUntil(condition, seconds);
    double passed = 0;
    for (;;) {
        ui::drive::settle();
        if (condition()) return true;
        if (passed >= seconds - 1e-9) return false;
        double step = std::min(kManualStep, seconds - passed);
        manual->advance(step);
        passed += step;
    }
}

}  // namespace scenario::timepassing
