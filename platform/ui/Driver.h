#pragma once

#include "ui/Geometry.h"
#include "ui/GestureRecognizer.h"
#include "ui/IndexPath.h"
#include "ui/View.h"

#include <functional>
#include <string>
#include <vector>

namespace ui {

class TableView;
class TextField;
class TextView;
class Window;

// Drives screens as a person would, and reads the view tree the way tests look at a screen.
// Touches go through the window (hit testing, gesture recognizers, controls), so a covered
// or hidden control cannot be tapped.
namespace drive {

// Taps the centre of the view's visible part. False when the view is not on screen or
// something else is on top at that point.
bool tap(View& view);
// Taps a point of the key window (window coordinates).
bool tapAt(Point windowPoint);
// Holds the finger on the view for `seconds` of the manual clock, then lifts it.
bool longPress(View& view, double seconds);
// Puts the finger on the view's centre, moves it by `delta` in `steps` moves, lifts it.
bool drag(View& view, Point delta, int steps = 10);
// Taps the field (focusing it) and types `text` one character at a time, until `stop` (when
// given) holds before a character. The count of characters the field took is returned.
size_t type(TextField& field, const std::string& text, const std::function<bool()>& stop = {});
size_t type(TextView& view, const std::string& text, const std::function<bool()>& stop = {});
// Scrolls the row into view (without animation) and taps it. False when there is no such row.
bool selectRow(TableView& table, IndexPath path);
// Taps the button with this title on the front alert or action sheet. False when there is
// none or it has no such button.
bool tapAlertButton(const std::string& title);
// A clean slate for a test: empty run loop, application, keyboard and image cache, a manual
// clock installed, and a key window of the screen's size (returned).
std::shared_ptr<Window> resetForTesting();
// Steps the installed manual clock (and with it timers and animations).
void advance(double seconds);
// Lays out the key window and runs what is posted to the main run loop.
void settle();
// Whether every navigation stack in the window would take a push or pop now (none moves or
// refuses moves) and no presented screen slides in or out, as a person who waits for a slide to
// end finds them.
bool screensSettled(View& window);

// ---- reading the tree (depth first, front-to-back order is not implied)
View* findByText(View& root, const std::string& text);
std::vector<View*> findAllByText(View& root, const std::string& text);
View* findByAccessibilityLabel(View& root, const std::string& label);
template <class T>
std::vector<T*> findAll(View& root) {
    std::vector<T*> out;
    std::function<void(View&)> walk = [&](View& v) {
        if (auto* t = dynamic_cast<T*>(&v)) out.push_back(t);
        for (auto& s : v.subviews()) walk(*s);
    };
    walk(root);
    return out;
}
template <class T>
T* find(View& root) {
    auto all = findAll<T>(root);
    return all.empty() ? nullptr : all.front();
}
// Everything on the key window (or the application's window).
Window* keyWindow();

// Frame in window coordinates.
Rect frameInWindow(const View& view);
// In a window, not hidden or transparent (itself or above), not clipped away entirely, and
// at least partly on the screen.
bool isVisible(const View& view);
// The part of the view that shows, in window coordinates (empty when none).
Rect visibleRect(const View& view);
// One line per view: type, frame, text; an image view adds what it draws: image "NAME" (a named
// image, "missing" after it when the resources lack it), or image WxH (a picture, in points).
std::string dump(const View& root);

}  // namespace drive
}  // namespace ui
