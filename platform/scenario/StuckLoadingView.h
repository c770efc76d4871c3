#pragma once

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

// A visible loading view on the window (a HUD that stays until its work ends, not a hint with a
// timed hide) that shows on for kStuckLoadingSeconds while `requestsInFlight` says no request of
// the app is in flight: nothing is left that could end it. Runs the app meanwhile (waiting only
// while such a loading view shows); returns as soon as it goes, gets a timed hide or a request
// starts. Its message names the loading view; empty when there is none. Loading views on the
// reviewed list (StuckLoadingView.cpp) are left alone.
std::string stuckLoadingView(ui::Window& window, const std::function<bool()>& requestsInFlight);

// A request the app started: its method, address, a hash of what it sent, its start time and the
// time it ended (fd::clock(); 0 while it runs).
struct StartedRequest {
    std::string method, url;
    size_t sent = 0;
    double at = 0;
    double ended = 0;
};

// Starts of one request (method, address and what it sent) one after another within
// kStuckLoadingSeconds that make a loop.
constexpr size_t kStartsOfALoop = 5;

// A visible loading view (as stuckLoadingView reads them) shows while one request was started
// kStartsOfALoop times or more in the kStuckLoadingSeconds before `now` (fd::clock()), each start
// after the one before had ended: the app asks again on each reply and nothing ends the view,
// though a request is always in flight. Starts of one request side by side (one picture for
// several rows) are not a loop. `started` holds the app's last requests, oldest first. Its message
// names the loading view and the request; empty when there is none. Nothing waits.
std::string loadingViewOverALoop(ui::Window& window, const std::vector<StartedRequest>& started, double now);

}  // namespace scenario::look
