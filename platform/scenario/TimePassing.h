#pragma once

#include <functional>

namespace scenario {

// Lets time pass for a scenario. With a manual clock installed (tests) the clock is stepped,
// so nothing sleeps; with the real clock (the app) the main run loop runs for real time.
namespace timepassing {

// Runs the app until `condition` holds or `seconds` have passed; true when it held.
bool waitUntil(const std::function<bool()>& condition, double seconds);

}  // namespace timepassing
}  // namespace scenario
