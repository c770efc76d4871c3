#include "scenario/EditedInput.h"

#include "ui/Driver.h"
#include "ui/KeyInput.h"
#include "ui/Keyboard.h"
#include "ui/ScrollView.h"
#include "ui/TextView.h"
#include "ui/ViewController.h"
#include "ui/Window.h"

#include <cstdio>
#include <vector>

namespace scenario::look {

// Its own names: the library compiles several sources as one unit with ScreenLook.cpp.
namespace edited {

// The reviewed exceptions: the type name of the edited input, of a view holding it or of the
// screen whose view holds it, and why it may be cut.
struct Exception {
    const char* name;
    const char* reason;
};
const std::vector<Exception> kExceptions = {};

bool excepted(const ui::View& input) {
    for (const Exception& e : kExceptions)
        for (const ui::View* v = &input; v; v = v->superview()) {
            if (v->typeName() == e.name) return true;
            if (const ui::ViewController* screen = v->owningViewController(); screen && screen->typeName() == e.name)
                return true;
        }
    return false;
}

// Less than this (points) is rounding, not a cut.
constexpr double kSlack = 0.5;

std::string rectText(const ui::Rect& r) {
    char buf[96];
    std::snprintf(buf, sizeof buf, "(%g %g; %g %g)", r.x(), r.y(), r.width(), r.height());
    return buf;
}

bool holds(const ui::Rect& outer, const ui::Rect& inner) {
    return inner.minX() >= outer.minX() - kSlack && inner.maxX() <= outer.maxX() + kSlack &&
           inner.minY() >= outer.minY() - kSlack && inner.maxY() <= outer.maxY() + kSlack;
}

// What must show, in window points: a field's frame, a text view's caret line.
ui::Rect shownPart(const ui::View& input, std::string& what) {
    if (auto* text = dynamic_cast<const ui::TextView*>(&input)) {
        what = "the caret's line of " + input.typeName();
        const ui::Rect caret = text->caretRect();
        return input.convertRectTo(ui::Rect(0, caret.y(), input.bounds().width(), caret.height()).offsetBy(
                                       input.bounds().x(), 0),
                                   nullptr);
    }
    what = input.typeName();
    return ui::drive::frameInWindow(input);
}

}  // namespace edited

std::string editedInputCut(ui::Window& window) {
    ui::View* input = ui::keyinput::focusedInput();
    if (!input || input->window() != &window || edited::excepted(*input)) return "";
    std::string what;
    const ui::Rect part = edited::shownPart(*input, what);
    if (!edited::holds(window.bounds(), part))
        return what + " at " + edited::rectText(part) + " runs outside the window";
    // A text view's own scrolling is what holds its caret line in view.
    const bool textView = dynamic_cast<ui::TextView*>(input) != nullptr;
    // So is every view that clips what it holds, a scroll view or not.
    for (const ui::View* v = textView ? input : input->superview(); v; v = v->superview()) {
        if (!dynamic_cast<const ui::ScrollView*>(v) && !v->clipsToBounds()) continue;
        if (v == &window) continue;
        const ui::Rect shown = ui::drive::frameInWindow(*v);
        if (!edited::holds(shown, part))
            return what + " at " + edited::rectText(part) + " is cut by the " + v->typeName() + " holding it at " +
                   edited::rectText(shown);
    }
    const ui::Keyboard& keyboard = ui::Keyboard::shared();
    if (keyboard.isVisible() && part.maxY() > keyboard.frame().minY() + edited::kSlack) {
        char top[32];
        std::snprintf(top, sizeof top, "%g", keyboard.frame().minY());
        return what + " at " + edited::rectText(part) + " runs below the keyboard's top at " + top;
    }
    return "";
}

}  // namespace scenario::look
