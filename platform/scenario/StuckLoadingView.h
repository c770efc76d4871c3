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
// How long a loading view is watched while requests of the app are in flight, for one of them
// starting again and again under it (times the time-out factor on the real clock).
constexpr double kRepeatWatchSeconds = 1;
// A request started this many times while one loading view shows is one asked in a loop.
constexpr int kRepeatedRequests = 3;

// A request of the app in flight: its own number and what it asks ("GET http://host/path").
struct RequestInFlight {
    uint64_t id = 0;
    std::string asks;
};
using RequestsInFlight = std::function<std::vector<RequestInFlight>()>;

// A visible loading view on the window (a HUD that stays until its work ends, not a hint with a
// timed hide) that nothing will end: one that shows on for kStuckLoadingSeconds after the last
// request of the app in flight ended, or one that shows on while the same request starts
// kRepeatedRequests times (a screen asking again on every reply). Runs the app meanwhile
// (waiting only while such a loading view shows); returns as soon as it goes, gets a timed hide,
// `stop` holds, or a request stays in flight through kRepeatWatchSeconds without repeating (it
// may still end it). Its message names the loading view; empty when there is none. Loading
// views on the reviewed list (StuckLoadingView.cpp) are left alone.
std::string stuckLoadingView(ui::Window& window, const RequestsInFlight& requestsInFlight,
                             const std::function<bool()>& stop = {});

}  // namespace scenario::look
