#pragma once

#include <functional>

namespace scenario {

// Lets time pass for a scenario. With a manual clock installed (tests) the clock is stepped,
// so nothing sleeps; with the real clock (the app) the main run loop runs for real time.
namespace timepassing {

// Runs the app until `condition` holds or ceiling(seconds) have passed; true when it held.
bool waitUntil(const std::function<bool()>& condition, double seconds);

// The time a wait for a condition is given: on the real clock `seconds` times
// fd::timeoutFactor() (a slow machine may set it), on a manual clock `seconds`.
double ceiling(double seconds);

// Runs the app for `seconds`, never scaled, or until `stop` holds.
void pass(double seconds, const std::function<bool()>& stop);

}  // namespace timepassing
}  // namespace scenario
