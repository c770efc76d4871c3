#include "scenario/CoveredLoadingView.h"

#include "ui/ActionSheet.h"
#include "ui/AlertView.h"
#include "ui/Driver.h"
#include "ui/ProgressHUD.h"
#include "ui/ViewController.h"
#include "ui/Window.h"

#include <algorithm>
#include <cstdio>
#include <vector>

namespace scenario::look {

namespace {

// What may lie over a loading view, by the type name or the accessibility label of the view at
// the box's middle or of a view holding it (or of the screen whose view holds it), and why. The
// toolkit's alerts, action sheets and HUDs may by their class. With a `loading`, only over the
// loading view of that accessibility label.
struct MayCover {
    const char* name;
    const char* reason;
    const char* loading = nullptr;
};
const std::vector<MayCover> kMayCover = {
    {"IMAlertView2", "the app's own alert: an alert, a loading view and a hint may show together"},
    {"IMActionSheet", "the app's action sheet, which shows over everything as the toolkit's does"},
    {"IMActionSheet2", "the app's second action sheet, which shows over everything as the toolkit's does"},
    {"launch_advertisement", "the launch advertisement stays above the loading view for its time"},
    {"JobCircleGuideView",
     "the circle's first-visit guide lies on the window over the whole feed a fifth of a second after it opens, "
     "above the loading view of a first page that has not come by then, until it is tapped away",
     "circle_first_page"},
    {"JobMsgViewController",
     "the hub's first load shows its loading view while the desk is built, before the desk is presented over the "
     "login screen; the desk covers it, as a presentation covers what was on the window before, until the message "
     "tab has appeared and the load has hidden it",
     "hub_first_load"},
};

bool mayCover(const ui::View& view, const ui::ProgressHUD& loading) {
    for (const ui::View* v = &view; v; v = v->superview()) {
        if (dynamic_cast<const ui::AlertView*>(v) || dynamic_cast<const ui::ActionSheet*>(v) ||
            dynamic_cast<const ui::ProgressHUD*>(v))
            return true;
        const ui::ViewController* screen = v->owningViewController();
        for (const MayCover& m : kMayCover) {
            if (m.loading && loading.accessibilityLabel() != m.loading) continue;
            if (v->typeName() == m.name || v->accessibilityLabel() == m.name || (screen && screen->typeName() == m.name))
                return true;
        }
    }
    return false;
}

// The window's subview that holds the view (or is it).
const ui::View* onWindow(const ui::View& view, const ui::Window& window) {
    const ui::View* v = &view;
    while (v->superview() && v->superview() != &window) v = v->superview();
    return v->superview() == &window ? v : nullptr;
}

size_t indexOn(const ui::Window& window, const ui::View* view) {
    const auto& subviews = window.subviews();
    auto it = std::find_if(subviews.begin(), subviews.end(), [view](const auto& s) { return s.get() == view; });
    return static_cast<size_t>(it - subviews.begin());
}

std::string pointText(ui::Point p) {
    char buf[64];
    std::snprintf(buf, sizeof buf, "(%g %g)", p.x, p.y);
    return buf;
}

}  // namespace

std::string coveredLoadingView(ui::Window& window) {
    const auto subviews = window.subviews();
    for (size_t i = 0; i < subviews.size(); ++i) {
        auto* hud = dynamic_cast<ui::ProgressHUD*>(subviews[i].get());
        if (!hud || hud->hidesByItself() || !ui::drive::isVisible(*hud)) continue;
        const ui::Rect box = hud->convertRectTo(hud->boxFrame(), nullptr);
        const ui::Point middle{box.midX(), box.midY()};
        ui::View* top = window.hitTest(middle);
        if (!top || top == hud || top->isDescendantOf(hud)) continue;
        const ui::View* holder = onWindow(*top, window);
        // What answers there lies under the loading view (it takes no touches): not covered.
        if (!holder || indexOn(window, holder) < i || mayCover(*top, *hud)) continue;
        std::string what = top->typeName();
        if (holder != top) what += " in " + holder->typeName();
        for (const ui::View* v = top; v; v = v->superview())
            if (const ui::ViewController* screen = v->owningViewController()) {
                what += " (screen " + screen->typeName() + ")";
                break;
            }
        return "the loading view \"" + hud->labelText() + "\" at " + pointText(middle) + " lies under " + what;
    }
    return "";
}

}  // namespace scenario::look
