#pragma once

namespace fd {

// How much longer than asked a wait for a condition on the real clock may last: the value of
// TESSEL_TIMEOUT_FACTOR (read once; 1 when unset or not a number of at least 1). A slow machine
// (sanitizers, a loaded CI) sets it; a wait still ends as soon as its condition holds.
// RunLoop::runUntil, the local peers' waits and the scenario steps wait-for and wait-gone apply it.
double timeoutFactor();

// `seconds` times the factor.
double scaledTimeout(double seconds);

}  // namespace fd
