#include "scenario/StuckLoadingView.h"

#include "scenario/TimePassing.h"
#include "ui/Driver.h"
#include "ui/ProgressHUD.h"
#include "ui/ViewController.h"
#include "ui/Window.h"

#include <algorithm>
#include <cstdio>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <tuple>
#include <vector>

namespace scenario::look {

// Its own names: the library compiles several sources as one unit with ScreenLook.cpp.
namespace stuck {

// The reviewed exceptions: the type name or accessibility label of the loading view, of a view
// holding it or of the screen whose view holds it, and why it may show with no request in flight.
struct Exception {
    const char* name;
    const char* reason;
};
const std::vector<Exception> kExceptions = {
    {"batch_jobs_awaiting_location",
     "the batch position list's loading view waits on the device's location (a scenario's position step) before "
     "it asks for the list, and a timer asks for it all the same after 10 s; the label goes once the list is asked "
     "for"},
};

bool excepted(const ui::View& loading) {
    for (const Exception& e : kExceptions)
        for (const ui::View* v = &loading; v; v = v->superview()) {
            if (v->typeName() == e.name || v->accessibilityLabel() == e.name) return true;
            if (const ui::ViewController* screen = v->owningViewController(); screen && screen->typeName() == e.name)
                return true;
        }
    return false;
}

// The visible loading views of the window that nothing but the app's work will end.
std::vector<std::weak_ptr<ui::ProgressHUD>> loadingViews(ui::View& root) {
    std::vector<std::weak_ptr<ui::ProgressHUD>> out;
    std::function<void(ui::View&)> walk = [&](ui::View& v) {
        if (auto* hud = dynamic_cast<ui::ProgressHUD*>(&v);
            hud && hud->isShowing() && !hud->hidesByItself() && ui::drive::isVisible(*hud) && !excepted(*hud))
            out.push_back(std::static_pointer_cast<ui::ProgressHUD>(hud->shared_from_this()));
        for (auto& sub : v.subviews()) walk(*sub);
    };
    walk(root);
    return out;
}

bool stillShows(const std::weak_ptr<ui::ProgressHUD>& held) {
    auto hud = held.lock();
    return hud && hud->isShowing() && !hud->hidesByItself() && ui::drive::isVisible(*hud);
}

// " (on the view of Screen)" for the screen whose view holds the loading view; empty when none does.
std::string screenOf(const ui::View& loading) {
    for (const ui::View* v = &loading; v; v = v->superview())
        if (const ui::ViewController* screen = v->owningViewController()) return " (on the view of " + screen->typeName() + ")";
    return "";
}

}  // namespace stuck

std::string stuckLoadingView(ui::Window& window, const std::function<bool()>& requestsInFlight) {
    auto inFlight = [&] { return requestsInFlight && requestsInFlight(); };
    auto shown = stuck::loadingViews(window);
    if (shown.empty() || inFlight()) return "";
    auto anyStill = [&] {
        for (const auto& hud : shown)
            if (stuck::stillShows(hud)) return true;
        return false;
    };
    const double seconds = timepassing::ceiling(kStuckLoadingSeconds);
    if (timepassing::waitUntil([&] { return !anyStill() || inFlight(); }, kStuckLoadingSeconds)) return "";
    for (const auto& held : shown) {
        auto hud = held.lock();
        if (!hud || !stuck::stillShows(held)) continue;
        const ui::Rect box = hud->convertRectTo(hud->boxFrame(), nullptr);
        char detail[160];
        std::snprintf(detail, sizeof detail, "\" shows on after %g s with no request of the app in flight, at (%g %g; %g %g)",
                      seconds, box.x(), box.y(), box.width(), box.height());
        return "the loading view \"" + hud->labelText() + detail + stuck::screenOf(*hud) +
               "; nothing is left that could hide it";
    }
    return "";
}

std::string loadingViewOverALoop(ui::Window& window, const std::vector<StartedRequest>& started, double now) {
    // Each request's starts in turn: how many came one after another, and when the last ended
    // (0 while it runs).
    struct Chain {
        size_t starts = 0;
        double lastEnded = 0;
    };
    std::map<std::tuple<std::string, std::string, size_t>, Chain> chains;
    for (const StartedRequest& r : started) {
        if (r.at < now - kStuckLoadingSeconds) continue;
        Chain& chain = chains[{r.method, r.url, r.sent}];
        const bool afterTheLast = chain.starts == 0 || (chain.lastEnded != 0 && chain.lastEnded <= r.at);
        chain.starts = afterTheLast ? chain.starts + 1 : 1;
        chain.lastEnded = r.ended;
    }
    const auto most = std::max_element(chains.begin(), chains.end(),
                                       [](const auto& a, const auto& b) { return a.second.starts < b.second.starts; });
    if (most == chains.end() || most->second.starts < kStartsOfALoop) return "";
    const auto shown = stuck::loadingViews(window);
    for (const auto& held : shown) {
        auto hud = held.lock();
        if (!hud) continue;
        char times[96];
        std::snprintf(times, sizeof times, " shows while the app asked %zu times in %g s for ", most->second.starts,
                      kStuckLoadingSeconds);
        return "the loading view \"" + hud->labelText() + "\"" + times + std::get<0>(most->first) + " " +
               std::get<1>(most->first) +
               stuck::screenOf(*hud) + "; each reply only asks again";
    }
    return "";
}

}  // namespace scenario::look
