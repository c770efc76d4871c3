#pragma once

#include <functional>
#include <string>

namespace ui {
class Window;
}

namespace scenario::look {

// How long a loading view may show while no request of the app is in flight (times the time-out
// factor on the real clock).
constexpr double kStuckLoadingSeconds = 3;

// A visible loading view on the window (a HUD that stays until its work ends, not a hint with a
// timed hide) that shows on for kStuckLoadingSeconds while `requestsInFlight` says no request of
// the app is in flight: nothing is left that could end it. Runs the app meanwhile (waiting only
// while such a loading view shows); returns as soon as it goes, gets a timed hide or a request
// starts. Its message names the loading view; empty when there is none. Loading views on the
// reviewed list (StuckLoadingView.cpp) are left alone.
std::string stuckLoadingView(ui::Window& window, const std::function<bool()>& requestsInFlight);

}  // namespace scenario::look
