#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace ui {
class Window;
}

namespace scenario::look {

// How long a loading view may show while no request of the app is in flight (times the time-out
// factor on the real clock).
constexpr double kStuckLoadingSeconds = 3;
// A request of the app in flight: its own number and what it asks ("GET http://host/path").
struct RequestInFlight {
    uint64_t id = 0;
    std::string asks;
};
using RequestsInFlight = std::function<std::vector<RequestInFlight>()>;

// A visible loading view on the window (a HUD that stays until its work ends, not a hint with a
// timed hide) that shows on for kStuckLoadingSeconds while `requestsInFlight` says no request of
// the app is in flight: nothing is left that could end it. Runs the app meanwhile (waiting only
// while such a loading view shows); returns as soon as it goes, gets a timed hide, a request
// starts or `stop` holds. Its message names the loading view; empty when there is none. Loading
// views on the reviewed list (StuckLoadingView.cpp) are left alone.
std::string stuckLoadingView(ui::Window& window, const RequestsInFlight& requestsInFlight,
                             const std::function<bool()>& stop = {});

}  // namespace scenario::look
