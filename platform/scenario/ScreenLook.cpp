#include "scenario/ScreenLook.h"

#include "scenario/CoveredLoadingView.h"

#include "ui/Button.h"
#include "ui/CollectionView.h"
#include "ui/Control.h"
#include "ui/Driver.h"
#include "ui/ImageView.h"
#include "ui/Image.h"
#include "ui/Label.h"
#include "ui/NavigationController.h"
#include "ui/ScrollView.h"
#include "ui/TabBar.h"
#include "ui/TabBarController.h"
#include "ui/TableViewCell.h"
#include "ui/ViewController.h"
#include "ui/WebView.h"
#include "ui/Window.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <functional>
#include <vector>

namespace scenario::look {

namespace {

enum class Fault { MissingPicture, EndOutOfReach, ControlUnderTabBar, RowTextOutside, RowLabelOutside, BlankWebPage };

constexpr double kAnyDepth = 1e9;

// The reviewed exceptions: a view's type name (it or a view holding it, or the screen whose view
// holds it), or for a missing picture
// the picture's name, that a check leaves alone as long as the fault reaches no further than
// `upTo` points (how far a list's end or a row's text runs past, how much of a control lies under
// the tab bar), and why. With a `label`, only the view of that accessibility label (held as above)
// is left alone.
struct Exception {
    Fault fault;
    const char* name;
    double upTo;
    const char* reason;
    const char* label = nullptr;
};
const std::vector<Exception> kExceptions = {
    {Fault::ControlUnderTabBar, "JobCanInviteView", 3,
     "the select-all button is 52 high in its 49-point bottom bar, as designed: its last 3 points, empty, "
     "lie under the tab bar",
     "全选"},
    {Fault::EndOutOfReach, "JobSeekerTableView", 1,
     "the manager tab's resume list leaves 48 points for the 49-point tab bar, as designed: the last "
     "point of its last row lies under it"},
    {Fault::EndOutOfReach, "JobSearchViewController", 50,
     "resume search's free-invitation banner, 50 high and translucent, lies over the results' foot while free "
     "invitations remain, as designed: the last row shows through it, and whole once its close button hides it"},
    {Fault::EndOutOfReach, "JobMainSearchViewController", 4,
     "the search home's scroll view is the screen's height less 109 points, as designed, 4 more than the bars "
     "leave: the last 4 points of its content's 11-point bottom margin lie under the tab bar"},
};

bool excepted(Fault fault, const ui::View& view, double depth, const std::string& picture = "") {
    for (const Exception& e : kExceptions) {
        if (e.fault != fault || depth > e.upTo) continue;
        if (!picture.empty() && picture == e.name) return true;
        if (e.label && view.accessibilityLabel() != e.label) continue;
        for (const ui::View* v = &view; v; v = v->superview()) {
            if (v->typeName() == e.name) return true;
            if (const ui::ViewController* screen = v->owningViewController(); screen && screen->typeName() == e.name)
                return true;
        }
    }
    return false;
}

// Less than this (points) is rounding, not a fault.
constexpr double kSlack = 0.5;

// Every view of the window in drawing order (back to front): a view before its subviews, and
// subviews in order.
std::vector<ui::View*> drawingOrder(ui::Window& window) {
    std::vector<ui::View*> out;
    std::function<void(ui::View&)> walk = [&](ui::View& v) {
        out.push_back(&v);
        for (auto& s : v.subviews()) walk(*s);
    };
    walk(window);
    return out;
}

std::string rectText(const ui::Rect& r) {
    char buf[96];
    std::snprintf(buf, sizeof buf, "(%g %g; %g %g)", r.x(), r.y(), r.width(), r.height());
    return buf;
}

// The view's type, its text, its window frame, and the named views holding it, nearest first.
std::string where(const ui::View& view, const std::string& text = "") {
    std::string out = view.typeName() + (text.empty() ? "" : " \"" + text + "\"") + " " +
                      rectText(ui::drive::frameInWindow(view));
    int named = 0;
    for (const ui::View* v = view.superview(); v && named < 3; v = v->superview()) {
        const std::string type = v->typeName();
        if (type == "View" || type == "Window") continue;
        out += (named++ == 0 ? " in " : " < ") + type;
    }
    return out;
}

bool inside(const ui::View& view, const ui::View* ancestor) { return ancestor && view.isDescendantOf(ancestor); }

bool inScrollView(const ui::View& view) {
    for (const ui::View* v = view.superview(); v; v = v->superview())
        if (dynamic_cast<const ui::ScrollView*>(v)) return true;
    return false;
}

// A tab bar that shows and that nothing covers (its middle answers touches), with its place in
// the drawing order; none when no tab bar shows.
struct ShownTabBar {
    ui::View* bar = nullptr;
    size_t order = 0;
    ui::Rect frame;
};

ShownTabBar shownTabBar(ui::Window& window, const std::vector<ui::View*>& order) {
    for (size_t i = 0; i < order.size(); ++i) {
        auto* bar = dynamic_cast<ui::TabBar*>(order[i]);
        if (!bar || !ui::drive::isVisible(*bar)) continue;
        const ui::Rect shown = ui::drive::visibleRect(*bar);
        ui::View* top = window.hitTest({shown.midX(), shown.midY()});
        if (top && (top == bar || top->isDescendantOf(bar))) return {bar, i, ui::drive::frameInWindow(*bar)};
    }
    return {};
}

// Drawn behind the tab bar: earlier in the drawing order and not holding it.
bool behind(const ShownTabBar& tab, size_t index, const ui::View& view) {
    return tab.bar && index < tab.order && !tab.bar->isDescendantOf(&view);
}

// Where a label's text is drawn, in its bounds: the lines it keeps, vertically centred (so a frame
// too short for one line has it run past both edges), aligned in the width.
ui::Rect textRect(const ui::Label& label) {
    const ui::Rect b = label.bounds();
    const ui::Size whole = label.sizeThatFits({b.width(), 0});
    const ui::Label::Lines lines = label.lines();
    int taken = lines.wrapped;
    if (label.numberOfLines() > 0) taken = std::min(taken, label.numberOfLines());
    const double height = taken > 0 ? whole.height * double(lines.drawn.size()) / taken : whole.height;
    const double width = std::min(whole.width, b.width());
    double x = b.x();
    if (label.textAlignment() == ui::TextAlignment::Center) x += (b.width() - width) / 2;
    else if (label.textAlignment() == ui::TextAlignment::Right) x += b.width() - width;
    return {x, b.y() + (b.height() - height) / 2, width, height};
}

// The view of the screen a view belongs to: the outermost view of a view controller holding it that
// is not a navigation or tab container (so a child screen belongs to the screen that holds it).
const ui::View* screenView(const ui::View& view) {
    const ui::View* screen = nullptr;
    for (const ui::View* v = &view; v; v = v->superview()) {
        const ui::ViewController* owner = v->owningViewController();
        if (owner && !dynamic_cast<const ui::NavigationController*>(owner) &&
            !dynamic_cast<const ui::TabBarController*>(owner))
            screen = v;
    }
    return screen;
}

// Whether a view draws anything of its own: a colour, a picture or a background picture.
bool drawsItself(const ui::View& view) {
    if (auto colour = view.backgroundColor(); colour && colour->a > 0) return true;
    if (auto* image = dynamic_cast<const ui::ImageView*>(&view)) return image->currentImage() != nullptr;
    if (auto* button = dynamic_cast<const ui::Button*>(&view)) return button->currentBackgroundImage() != nullptr;
    return false;
}

// A bar of a list's own screen over its foot: a view of the screen's view, outside the list, that
// draws itself, spans most of the list's width and reaches the list's bottom edge from its lower
// half, and is no part of a scroll view. It covers the list's end when drawn in front of it, and is
// covered by the list's end when drawn behind it beside the list. The tab bar is found apart (ShownTabBar); alerts, sheets, hints and the keyboard
// lie outside the screen's view, and small floating buttons are narrower.
struct OwnBar {
    ui::View* view = nullptr;
    ui::Rect frame;
};

OwnBar ownBar(const std::vector<ui::View*>& order, const ui::ScrollView& list, const ui::Rect& listFrame) {
    constexpr double kMostOfTheWidth = 0.8;
    const ui::View* screen = screenView(list);
    OwnBar found;
    if (!screen) return found;
    bool listDrawn = false;
    for (ui::View* v : order) {
        listDrawn = listDrawn || v == &list;
        if (v == &list || !v->isDescendantOf(screen) || v->isDescendantOf(&list) || list.isDescendantOf(v)) continue;
        // Behind the list, only a bar beside it in its own view: a list floating over the screen
        // (a card) covers what lies behind it.
        if (!listDrawn && v->superview() != list.superview()) continue;
        // A row of another list is no bar.
        if (!drawsItself(*v) || inScrollView(*v) || !ui::drive::isVisible(*v)) continue;
        bool inTabBar = false;
        for (const ui::View* up = v; up && !inTabBar; up = up->superview())
            inTabBar = dynamic_cast<const ui::TabBar*>(up) != nullptr;
        if (inTabBar) continue;
        const ui::Rect bar = ui::drive::visibleRect(*v);
        const double across = std::min(bar.maxX(), listFrame.maxX()) - std::max(bar.minX(), listFrame.minX());
        if (across < kMostOfTheWidth * listFrame.width() || bar.minY() <= listFrame.midY() ||
            bar.minY() >= listFrame.maxY() - kSlack || bar.maxY() < listFrame.maxY() - kSlack)
            continue;
        if (!found.view || bar.minY() < found.frame.minY()) found = {v, bar};
    }
    return found;
}

std::string pictureName(const std::shared_ptr<ui::Image>& image) {
    return image && image->isPlaceholder() ? image->name() : "";
}

}  // namespace

std::string missingPicture(ui::Window& window) {
    for (ui::View* v : drawingOrder(window)) {
        std::string name;
        if (auto* image = dynamic_cast<ui::ImageView*>(v)) name = pictureName(image->currentImage());
        else if (auto* button = dynamic_cast<ui::Button*>(v)) name = pictureName(button->currentBackgroundImage());
        if (name.empty() || !ui::drive::isVisible(*v) || excepted(Fault::MissingPicture, *v, kAnyDepth, name)) continue;
        return where(*v) + " shows \"" + name + "\", which the resources lack";
    }
    return "";
}

std::string missingPictureLookedUp(size_t from) {
    const std::vector<std::string>& missed = ui::Image::missedNames();
    for (size_t i = from; i < missed.size(); ++i) {
        const std::string& name = missed[i];
        bool excused = false;
        for (const Exception& e : kExceptions) excused = excused || (e.fault == Fault::MissingPicture && name == e.name);
        if (!excused) return "the picture \"" + name + "\" was looked up, which the resources lack";
    }
    return "";
}

std::string endOutOfReach(ui::Window& window) {
    const auto order = drawingOrder(window);
    const ShownTabBar tab = shownTabBar(window, order);
    for (size_t i = 0; i < order.size(); ++i) {
        auto* scroll = dynamic_cast<ui::ScrollView*>(order[i]);
        // A scroll view inside another one is brought into view by it.
        if (!scroll || !ui::drive::isVisible(*scroll) || inScrollView(*scroll)) continue;
        const ui::Rect frame = ui::drive::frameInWindow(*scroll);
        double limit = window.bounds().maxY();
        std::string below = "the window's bottom";
        const bool underBar = behind(tab, i, *scroll) && tab.frame.minY() < limit && frame.maxX() > tab.frame.minX() &&
                              frame.minX() < tab.frame.maxX();
        if (underBar) limit = tab.frame.minY(), below = "the tab bar's top";
        if (const OwnBar bar = ownBar(order, *scroll, frame); bar.view && bar.frame.minY() < limit)
            limit = bar.frame.minY(), below = "the top of " + where(*bar.view);
        // Where the content ends at its lowest in the window: scrolled to the end, or where it
        // stops when it is shorter than the view.
        const ui::EdgeInsets inset = scroll->contentInset();
        const double end = frame.minY() + std::min(inset.top + scroll->contentSize().height,
                                                   frame.height() - inset.bottom);
        if (end <= limit + kSlack || excepted(Fault::EndOutOfReach, *scroll, end - limit)) continue;
        char detail[64];
        std::snprintf(detail, sizeof detail, " ends its content at %g, below ", end);
        char at[32];
        std::snprintf(at, sizeof at, " at %g", limit);
        return where(*scroll) + detail + below + at;
    }
    return "";
}

std::string controlUnderTabBar(ui::Window& window) {
    const auto order = drawingOrder(window);
    const ShownTabBar tab = shownTabBar(window, order);
    if (!tab.bar) return "";
    for (size_t i = 0; i < tab.order; ++i) {
        auto* control = dynamic_cast<ui::Control*>(order[i]);
        if (!control || inside(*control, tab.bar) || !behind(tab, i, *control) || inScrollView(*control)) continue;
        const ui::Rect under = ui::drive::visibleRect(*control).intersection(tab.frame);
        if (under.width() <= kSlack || under.height() <= kSlack) continue;
        // A control of a control (a button's parts) is told once, by the outer one.
        bool outer = true;
        for (const ui::View* v = control->superview(); v && outer; v = v->superview())
            if (dynamic_cast<const ui::Control*>(v)) outer = false;
        if (!outer || excepted(Fault::ControlUnderTabBar, *control, under.height())) continue;
        return where(*control, control->displayedText()) + " lies under the tab bar at " + rectText(tab.frame);
    }
    return "";
}

namespace {

// The list row (or grid cell) that holds the view, if any.
const ui::View* rowHolding(const ui::View& view) {
    for (const ui::View* up = view.superview(); up; up = up->superview())
        if (dynamic_cast<const ui::TableViewCell*>(up) || dynamic_cast<const ui::CollectionViewCell*>(up)) return up;
    return nullptr;
}

}  // namespace

std::string rowTextOutside(ui::Window& window) {
    for (ui::View* v : drawingOrder(window)) {
        auto* label = dynamic_cast<ui::Label*>(v);
        if (!label || label->text().empty() || !ui::drive::isVisible(*label)) continue;
        const ui::View* row = rowHolding(*label);
        if (!row) continue;
        const ui::Rect text = label->convertRectTo(textRect(*label), nullptr);
        const ui::Rect bounds = ui::drive::frameInWindow(*row);
        const double past = std::max({bounds.minX() - text.minX(), text.maxX() - bounds.maxX(),
                                      bounds.minY() - text.minY(), text.maxY() - bounds.maxY()});
        if (past <= kSlack || excepted(Fault::RowTextOutside, *label, past)) continue;
        return where(*label, label->text()) + " draws its text at " + rectText(text) + ", outside its row " +
               rectText(bounds);
    }
    return "";
}

std::string rowLabelOutside(ui::Window& window) {
    for (ui::View* v : drawingOrder(window)) {
        auto* label = dynamic_cast<ui::Label*>(v);
        if (!label || label->text().empty() || !ui::drive::isVisible(*label)) continue;
        const ui::View* row = rowHolding(*label);
        if (!row) continue;
        const ui::Rect frame = ui::drive::frameInWindow(*label);
        const ui::Rect bounds = ui::drive::frameInWindow(*row);
        const double past = std::max({bounds.minX() - frame.minX(), frame.maxX() - bounds.maxX(),
                                      bounds.minY() - frame.minY(), frame.maxY() - bounds.maxY()});
        if (past <= kSlack || excepted(Fault::RowLabelOutside, *label, past)) continue;
        return where(*label, label->text()) + " runs outside its row " + rectText(bounds);
    }
    return "";
}

std::string blankWebPage(ui::Window& window, bool requestsInFlight) {
    for (ui::View* v : drawingOrder(window)) {
        auto* page = dynamic_cast<ui::WebView*>(v);
        if (!page || page->isLoading() || !ui::drive::isVisible(*page)) continue;
        std::string fault;
        // A failed load is the screen's to show.
        if (const auto& end = page->lastLoadEnd(); end && !end->failed && page->pageItems().empty())
            fault = " ended loading " + (page->currentURL().empty() ? std::string("its HTML") : page->currentURL()) +
                    " and shows no text and no link";
        else if (!requestsInFlight && page->loads().empty() && page->htmlLoads().empty())
            fault = " was never asked for a page, and no request of the app is in flight";
        if (fault.empty() || excepted(Fault::BlankWebPage, *page, kAnyDepth)) continue;
        return where(*page) + fault;
    }
    return "";
}

std::string firstFault(ui::Window& window, bool requestsInFlight) {
    window.layoutIfNeeded();
    if (auto found = missingPicture(window); !found.empty()) return "a picture is missing: " + found;
    if (auto found = endOutOfReach(window); !found.empty()) return "a list's end cannot show: " + found;
    if (auto found = controlUnderTabBar(window); !found.empty()) return "a control is under the tab bar: " + found;
    if (auto found = rowTextOutside(window); !found.empty()) return "a row's text runs outside it: " + found;
    if (auto found = rowLabelOutside(window); !found.empty()) return "a row's label runs outside it: " + found;
    if (auto found = blankWebPage(window, requestsInFlight); !found.empty()) return "a web page is blank: " + found;
    if (auto found = coveredLoadingView(window); !found.empty()) return "a loading view is covered: " + found;
    return "";
}

}  // namespace scenario::look
