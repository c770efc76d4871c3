/*
 * Plays touches and typing into the live view tree and reads the tree back as rectangles, matching
 * views or text. A gesture on a view lays out its window, aims at the middle of the part that
 * shows and sends touches to that window. It ends with settle(), so work the touches posted has
 * run and the key window is laid out when the call returns. Waiting goes through advance(), which
 * moves a manual clock. resetForTesting() puts the shared objects these functions rely on back to
 * a starting state and supplies a fresh window.
 */
#include "ui/Driver.h"

#include "foundation/Clock.h"
#include "foundation/ManualClock.h"
#include "foundation/RunLoop.h"
#include "ui/ActionSheet.h"
#include "ui/AlertView.h"
#include "ui/Application.h"
#include "ui/ApplicationHost.h"
#include "ui/Button.h"
#include "ui/Image.h"
#include "ui/ImageView.h"
#include "ui/Keyboard.h"
#include "ui/Label.h"
#include "ui/NavigationController.h"
#include "ui/RemoteNotifications.h"
#include "ui/Screen.h"
#include "ui/TableView.h"
#include "ui/TextField.h"
#include "ui/TextView.h"
#include "ui/Window.h"

#include <cstdio>
#include <optional>

namespace ui::drive {

Window* keyWindow() {
    Window* w = Application::shared().keyWindow();
    // Falls back to the application's own window when none is key. Both can be missing, so callers
    // check for null.
    return w ? w : Application::shared().window().get();
}

std::shared_ptr<Window> resetForTesting() {
    fd::RunLoop::main().resetForTesting();
    // Installed before the window is made, so whatever reads the current clock while the window is
    // built and shown already gets manual time.
    fd::ManualClock::install();
    Application::shared().resetForTesting();
    ApplicationHost::shared().resetForTesting();
    RemoteNotifications::shared().resetForTesting();
    Keyboard::shared().resetForTesting();
    Image::clearCache();
    auto w = make<Window>(Screen::main().bounds());
    Application::shared().setWindow(w);
    w->makeKeyAndVisible();
    return w;
}

void settle() {
    fd::RunLoop::main().runUntilIdle();
    // The key window is looked up after the run loop has drained, because a task may have changed
    // it. Work that this layout posts waits for the next settle().
    if (Window* w = keyWindow()) w->layoutIfNeeded();
}

bool screensSettled(View& window) {
    for (View* v : findAll<View>(window)) {
        // May be null for a view without a controller; both checks below allow for that. Views can
        // share a controller, so the same stack may be asked more than once.
        ViewController* screen = v->owningViewController();
        if (auto* stack = dynamic_cast<NavigationController*>(screen); stack && !stack->isSettled()) return false;
        // A presented screen sliding in or out.
        if (screen && screen->presentingViewController() && v == screen->view().get() &&
            !(v->presentationFrame() == v->frame()))
            return false;
    }
    return true;
}

void advance(double seconds) {
    // With any other kind of clock the cast gives null: time is not moved and the call only
    // settles.
    auto clock = std::dynamic_pointer_cast<fd::ManualClock>(fd::currentClock());
    if (clock) clock->advance(seconds);
    settle();
}

Rect frameInWindow(const View& view) { return view.convertRectTo(view.bounds(), nullptr); }

// Starts from the whole view and cuts it down at each ancestor that clips. A view from y 400 to
// 600 inside a clipping view from 0 to 500 comes out as 400 to 500.
Rect visibleRect(const View& view) {
    Window* w = view.window();
    if (!w) return Rect();
    Rect r = frameInWindow(view);
    for (const View* v = &view; v; v = v->superview()) {
        // Alpha is tested view by view, not multiplied down the tree: two nested views at 0.05
        // each still count as showing.
        if (v->isHidden() || v->alpha() < 0.01) return Rect();
        // The window cuts the rectangle whether or not it is set to clip.
        if (v->clipsToBounds() || v == w) r = r.intersection(frameInWindow(*v));
        if (r.isEmpty()) return Rect();
    }
    r = r.intersection(Screen::main().bounds());
    return r;
}

bool isVisible(const View& view) { return !visibleRect(view).isEmpty(); }

namespace {
// Holds a plain pointer, so callers that use it across code which may release the window must keep
// the window alive themselves.
struct GestureStart {
    Window* window;
    Point point;
};

// The middle of what shows of the view, once its window is laid out; nullopt when the view is in
// no window or nothing of it shows.
std::optional<GestureStart> gestureStart(const View& view) {
    Window* w = view.window();
    if (!w) return std::nullopt;
    // Pending layout could still move the view, so it is done before the rectangle is measured.
    w->layoutIfNeeded();
    Rect r = visibleRect(view);
    if (r.isEmpty()) return std::nullopt;
    // If only x 100 to 140 of a view from 100 to 200 shows, the touch lands at 120, not at 150,
    // which is covered or clipped.
    return GestureStart{w, {r.midX(), r.midY()}};
}
}  // namespace

// True means that the touch was sent to a window, not that a view reacted to it.
bool tapAt(Point p) {
    Window* w = keyWindow();
    if (!w) return false;
    w->layoutIfNeeded();
    w->touchDown(p);
    w->touchUp(p);
    settle();
    return true;
}

bool tap(View& view) {
    auto start = gestureStart(view);
    if (!start) return false;
    auto [w, p] = *start;
    View* hit = w->hitTest(p);
    // A hit on something inside the view, such as a label in a row, counts as a hit on the view.
    // Any other hit ends here, before a touch is sent, so the covering view is not pressed
    // instead.
    if (!hit || !hit->isDescendantOf(&view)) return false;
    // The tap's action may take the view out of the tree and drop its last owner; this keeps it
    // alive until settle() is done. The view must be owned by a shared_ptr, or shared_from_this()
    // throws.
    auto keep = view.shared_from_this();
    w->touchDown(p);
    w->touchUp(p);
    settle();
    return true;
}

// Unlike tap(), this does not check what lies on top at the point; the window decides who gets the
// touch.
bool longPress(View& view, double seconds) {
    auto start = gestureStart(view);
    if (!start) return false;
    auto [w, p] = *start;
    // The touch-up below uses the plain window pointer after timers and actions have run, and
    // those may have released the window.
    auto keep = w->shared_from_this();
    w->touchDown(p);
    // The finger is still down while the clock moves, so a press timer that falls due within
    // `seconds` fires before the lift.
    advance(seconds);
    w->touchUp(p);
    settle();
    return true;
}

bool drag(View& view, Point delta, int steps) {
    auto start = gestureStart(view);
    if (!start) return false;
    auto [w, p] = *start;
    auto keep = w->shared_from_this();
    w->touchDown(p);
    // Zero or negative steps become one, which keeps the division below valid and sends at least
    // one move.
    steps = std::max(1, steps);
    // Each point is worked out from the start, so rounding does not add up. A delta of 100 across
    // in 10 steps moves to 10, 20 and so on up to 100; the first move already reaches the 10
    // points at which a pan begins.
    for (int i = 1; i <= steps; ++i) w->touchMove({p.x + delta.x * i / steps, p.y + delta.y * i / steps});
    w->touchUp({p.x + delta.x, p.y + delta.y});
    settle();
    return true;
}

namespace {
// One user-perceived character at a time (a UTF-8 sequence).
std::vector<std::string> characters(const std::string& text) {
    std::vector<std::string> out;
    for (size_t i = 0; i < text.size();) {
        unsigned char c = static_cast<unsigned char>(text[i]);
        // The lead byte tells the length: 0xE4 shifted right by 4 is 14, so three bytes. The text
        // is taken to be valid UTF-8; substr stops at the end if the last sequence is cut short.
        // An emoji built from several code points comes out in several pieces.
        size_t n = c < 0x80 ? 1 : (c >> 5) == 6 ? 2 : (c >> 4) == 14 ? 3 : 4;
        out.push_back(text.substr(i, n));
        i += n;
    }
    return out;
}
}  // namespace

size_t type(TextField& field, const std::string& text, const std::function<bool()>& stop) {
    if (!field.isEditing()) tap(field);
    // Asked again because a tap that was delivered need not have given the field focus.
    if (!field.isEditing()) return 0;
    size_t taken = 0;
    for (auto& ch : characters(text)) {
        // Asked before the first character too, so the result can be 0 with the field in editing.
        if (stop && stop()) break;
        // A refused character is skipped and typing goes on: "12a4" in a field that refuses
        // letters returns 3.
        if (field.insertText(ch)) ++taken;
    }
    settle();
    return taken;
}

size_t type(TextView& view, const std::string& text, const std::function<bool()>& stop) {
    if (!view.isEditing()) tap(view);
    if (!view.isEditing()) return 0;
    size_t taken = 0;
    for (auto& ch : characters(text)) {
        if (stop && stop()) break;
        if (view.insertText(ch)) ++taken;
    }
    // Runs once, after the last character, so work posted by insertText is not settled between
    // characters when `stop` is asked.
    settle();
    return taken;
}

bool selectRow(TableView& table, IndexPath path) {
    table.layoutIfNeeded();
    if (path.row < 0 || path.row >= table.numberOfRowsInSection(path.section)) return false;
    table.scrollToRowAtIndexPath(path, TableViewScrollPosition::None, false);
    // The scroll changed which rows show, so the table is laid out again before its cell is asked
    // for. The cell can still be null, which the return below turns into false.
    table.layoutIfNeeded();
    TableViewCell* cell = table.cellForRowAtIndexPath(path);
    return cell && tap(*cell);
}

bool tapAlertButton(const std::string& title) {
    // The front-most alert or action sheet of the key window.
    Window* w = keyWindow();
    if (!w) return false;
    auto subs = w->subviews();
    // Later subviews lie in front, hence the reverse walk. Only direct subviews of the window are
    // looked at.
    for (auto it = subs.rbegin(); it != subs.rend(); ++it) {
        if (auto* alert = dynamic_cast<AlertView*>(it->get()); alert && alert->isVisible()) {
            for (int i = 0; i < alert->numberOfButtons(); ++i)
                if (alert->buttonTitleAtIndex(i) == title) return tap(*alert->buttonAtIndex(i));
            // The search ends at the first visible one even without a match, so a button on an
            // alert behind it is not reached.
            return false;
        }
        if (auto* sheet = dynamic_cast<ActionSheet*>(it->get()); sheet && sheet->isVisible()) {
            for (int i = 0; i < sheet->numberOfButtons(); ++i)
                if (sheet->buttonTitleAtIndex(i) == title) return tap(*sheet->buttonAtIndex(i));
            return false;
        }
    }
    return false;
}

std::vector<View*> findAllByText(View& root, const std::string& text) {
    std::vector<View*> out;
    // Visits a view before its subviews, hidden ones included, and needs the whole text to match.
    std::function<void(View&)> walk = [&](View& v) {
        if (v.displayedText() == text) out.push_back(&v);
        for (auto& s : v.subviews()) walk(*s);
    };
    walk(root);
    return out;
}

View* findByText(View& root, const std::string& text) {
    auto all = findAllByText(root, text);
    return all.empty() ? nullptr : all.front();
}

View* findByAccessibilityLabel(View& root, const std::string& label) {
    // Stops at the first match, a parent before its children, without walking the rest of the
    // tree.
    if (root.accessibilityLabel() == label) return &root;
    for (auto& s : root.subviews())
        if (View* v = findByAccessibilityLabel(*s, label)) return v;
    return nullptr;
}

std::string dump(const View& root) {
    std::string out;
    std::function<void(const View&, int)> walk = [&](const View& v, int depth) {
        Rect f = v.frame();
        char buf[160];
        // Indents by two spaces a level through the padded empty string. snprintf cuts this head
        // to the buffer, while the texts added below have no such limit. "hidden" is the view's
        // own flag; its subviews are still listed.
        std::snprintf(buf, sizeof buf, "%*s%s (%g %g; %g %g)%s", depth * 2, "", v.typeName().c_str(), f.x(), f.y(),
                      f.width(), f.height(), v.isHidden() ? " hidden" : "");
        out += buf;
        if (!v.displayedText().empty()) out += " \"" + v.displayedText() + "\"";
        // What an image view draws: a named image, a missing one (a grey area) or a picture's size.
        if (auto* imageView = dynamic_cast<const ImageView*>(&v); imageView && imageView->currentImage()) {
            const Image& image = *imageView->currentImage();
            if (!image.name().empty()) {
                out += " image \"" + image.name() + "\"";
                if (image.isPlaceholder()) out += " missing";
            } else {
                std::snprintf(buf, sizeof buf, " image %gx%g", image.size().width, image.size().height);
                out += buf;
            }
        }
        // A text on more than one line: the lines drawn, and how many it takes when some are not.
        if (auto* label = dynamic_cast<const Label*>(&v); label && label->numberOfLines() != 1 && !label->text().empty()) {
            Label::Lines lines = label->lines();
            // Text that fits on one line adds nothing, as it is already printed above. With 2
            // lines drawn of 5 needed the result starts "[2 of 5 lines:".
            if (lines.wrapped > 1) {
                out += " [";
                if (int(lines.drawn.size()) < lines.wrapped)
                    out += std::to_string(lines.drawn.size()) + " of " + std::to_string(lines.wrapped) + " lines:";
                else
                    out += "lines:";
                for (const auto& line : lines.drawn) out += " \"" + line + "\"";
                out += "]";
            }
        }
        // A text view: the lines that show at its offset, and where they stand in its text.
        if (auto* textView = dynamic_cast<const TextView*>(&v); textView && !textView->text().empty()) {
            TextView::Lines lines = textView->visibleLines();
            if (int(lines.shown.size()) < lines.total)
                out += " [lines " + std::to_string(lines.first + 1) + "-" +
                       std::to_string(lines.first + int(lines.shown.size())) + " of " + std::to_string(lines.total) + ":";
            else
                out += " [lines:";
            for (const auto& line : lines.shown) out += " \"" + line + "\"";
            out += "]";
        }
        // A field being edited: what it draws of its text beside the caret.
        if (auto* field = dynamic_cast<const TextField*>(&v); field && field->isEditing() && !field->text().empty())
            out += " [editing: \"" + field->editingVisibleText() + "\"]";
        out += "\n";
        for (auto& s : v.subviews()) walk(*s, depth + 1);
    };
    walk(root, 0);
    return out;
}

}  // namespace ui::drive
