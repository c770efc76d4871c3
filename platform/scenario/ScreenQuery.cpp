/*
 * Searches a window's view tree for what a target names and collects the texts and screens that
 * show, to tell whether a step's target is there and to word the message when it is not. View
 * searches share one recursive walk and keep only views the driver calls visible; screens come
 * from a separate walk over the view controllers. Only visibleMatches asks for a layout itself,
 * and shows relies on it for view targets; the other searches read the tree as it stands.
 */
#include "scenario/ScreenQuery.h"

#include "ui/Control.h"
#include "ui/Driver.h"
#include "ui/ImageView.h"
#include "ui/Label.h"
#include "ui/TextView.h"
#include "ui/ViewController.h"
#include "ui/Window.h"

#include <cxxabi.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <memory>
#include <typeinfo>

namespace scenario::query {

namespace {

// Parents come before their subviews, hidden views included, so each visitor tests visibility
// itself. A visit cannot stop the walk: a visitor that has enough returns early from the later
// calls.
void walk(ui::View& v, const std::function<void(ui::View&)>& visit) {
    visit(v);
    for (auto& s : v.subviews()) walk(*s, visit);
}

std::string joinQuoted(const std::vector<std::string>& items) {
    std::string out;
    for (auto& s : items) out += (out.empty() ? "\"" : ", \"") + s + "\"";
    return out.empty() ? "nothing" : out;
}

}  // namespace

std::vector<ui::View*> visibleMatches(ui::Window& window, const Target& target) {
    // Pending layout would leave old frames in place, and visibility would be judged on them.
    window.layoutIfNeeded();
    std::vector<ui::View*> out;
    walk(window, [&](ui::View& v) {
        bool match = false;
        switch (target.kind) {
        case Target::Kind::Text: match = v.displayedText() == target.name; break;
        case Target::Kind::Label: match = v.accessibilityLabel() == target.name; break;
        case Target::Kind::Picture:
            if (auto* view = dynamic_cast<ui::ImageView*>(&v); view && v.accessibilityLabel() == target.name) {
                // A picture of its own, drawn: no image of the resources (a loading placeholder) and none empty.
                auto image = view->currentImage();
                match = image && image->name().empty() && image->size().width > 0 && image->size().height > 0;
            }
            break;
        case Target::Kind::Image:
            if (auto* view = dynamic_cast<ui::ImageView*>(&v)) {
                auto image = view->currentImage();
                match = image && image->name() == target.name;
            }
            break;
        case Target::Kind::Control:
            // What a person can tap to act or type: a control, or a text view (editable text has no text of its own to find it by).
            match = (dynamic_cast<ui::Control*>(&v) || dynamic_cast<ui::TextView*>(&v)) && v.typeName() == target.name;
            break;
        default: break;
        }
        // The kind's own test comes first, so visibility is worked out for matching views alone.
        // Kinds without a case above leave match false and give an empty result.
        if (match && ui::drive::isVisible(v)) out.push_back(&v);
    });
    // The index counts from 1 among the visible matches in tree order: with three visible buttons,
    // index 2 gives out[1] and index 4 gives nothing. It must be at least 1, since 1 is taken off
    // before indexing; the script parser refuses smaller numbers.
    if (target.kind == Target::Kind::Control) {
        if (int(out.size()) < target.index) return {};
        return {out[size_t(target.index - 1)]};
    }
    return out;
}

std::string screenName(const ui::ViewController& controller) {
    std::string own = controller.typeName();
    if (own != "ViewController") return own;
    int status = 0;
    // The demangled text is allocated with malloc, so it is copied into name before being freed;
    // freeing null after a failure does nothing. A type demangled as app::LoginScreen gives
    // LoginScreen, while a failed demangling falls back to the raw type name.
    char* demangled = abi::__cxa_demangle(typeid(controller).name(), nullptr, nullptr, &status);
    std::string name = status == 0 && demangled ? demangled : typeid(controller).name();
    std::free(demangled);
    size_t colon = name.rfind("::");
    return colon == std::string::npos ? name : name.substr(colon + 2);
}

std::vector<std::string> screensOnView(ui::Window& window) {
    std::vector<std::string> out;
    // A controller that is not on screen is still descended into, as a child or a presented
    // controller below it may be. Children come before the presented controller.
    std::function<void(ui::ViewController&)> visit = [&](ui::ViewController& c) {
        if (c.isOnScreen()) out.push_back(screenName(c));
        for (auto& child : c.childViewControllers()) visit(*child);
        if (auto* presented = c.presentedViewController()) visit(*presented);
    };
    if (auto root = window.rootViewController()) visit(*root);
    return out;
}

bool shows(ui::Window& window, const Target& target) {
    switch (target.kind) {
    case Target::Kind::Point: return true;
    case Target::Kind::Screen: {
        auto screens = screensOnView(window);
        return std::find(screens.begin(), screens.end(), target.name) != screens.end();
    }
    // Connection, answers and keyboard targets also land here and give false, because
    // visibleMatches has no case for them.
    default: return !visibleMatches(window, target).empty();
    }
}

std::vector<std::string> visibleTexts(ui::Window& window, size_t limit) {
    std::vector<std::string> out;
    walk(window, [&](ui::View& v) {
        std::string text = v.displayedText();
        if (out.size() >= limit || text.empty() || !ui::drive::isVisible(v)) return;
        // A text shown by several views is listed once, at its first place in the tree, so repeats
        // do not use up the limit.
        if (std::find(out.begin(), out.end(), text) == out.end()) out.push_back(text);
    });
    return out;
}

std::string missing(ui::Window& window, const Target& target) {
    if (target.kind == Target::Kind::Screen)
        return "no screen " + target.name + " is on view (screens on view: " + joinQuoted(screensOnView(window)) + ")";
    return "nothing visible matches " + target.describe() + " (texts on screen: " + joinQuoted(visibleTexts(window)) +
           ")";
}

namespace {
// Views whose labels cut their text by design, by type name.
constexpr const char* kCutByDesign[] = {
    // The circle's post lists show the first lines of a post; its detail shows it whole.
    "JobCircleContentView",
    "JobCircleOPListCell",
};

// The climb starts at the label itself and goes up to the root, so a label at any depth inside a
// listed view is excused. Names are compared whole.
bool cutsByDesign(const ui::View& label) {
    for (const ui::View* v = &label; v; v = v->superview())
        for (const char* type : kCutByDesign)
            if (v->typeName() == type) return true;
    return false;
}
}  // namespace

std::string droppedLines(ui::Window& window) {
    std::string found;
    walk(window, [&](ui::View& v) {
        auto* label = dynamic_cast<ui::Label*>(&v);
        // Once a label is found the remaining visits return here, so the message names the first
        // one in tree order.
        if (!found.empty() || !label || label->text().empty() || !ui::drive::isVisible(v)) return;
        if (!label->dropsLinesThatFit() || cutsByDesign(*label)) return;
        const ui::Label::Lines lines = label->lines();
        const ui::Rect f = ui::drive::frameInWindow(v);
        char where[128];
        // A label at 16, 120 sized 288 by 40 that draws two of three lines reads "(16 120; 288 40)
        // draws 2 of its 3 lines".
        std::snprintf(where, sizeof where, " (%g %g; %g %g) draws %zu of its %d lines", f.x(), f.y(), f.width(),
                      f.height(), lines.drawn.size(), lines.wrapped);
        found = "label \"" + label->text() + "\"" + where;
    });
    return found;
}

}  // namespace scenario::query
