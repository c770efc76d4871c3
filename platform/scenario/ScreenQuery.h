#pragma once

#include "scenario/Step.h"
#include "ui/Geometry.h"

#include <string>
#include <vector>

namespace ui {
class View;
class ViewController;
class Window;
}  // namespace ui

namespace scenario {

// Reads the key window the way a person looks at it: what shows, where, and which screens.
namespace query {

// The visible views that match a text, label or control target, in tree order (for a
// control target only the n-th one). Empty for point and screen targets.
std::vector<ui::View*> visibleMatches(ui::Window& window, const Target& target);
// Class names of the view controllers on screen, outermost first.
std::vector<std::string> screensOnView(ui::Window& window);
// The class name a screen goes by: its own type name, else its C++ class without namespaces.
std::string screenName(const ui::ViewController& controller);
// Whether the target shows now (a point target always does).
bool shows(ui::Window& window, const Target& target);
// Up to `limit` distinct texts that show, for messages.
std::vector<std::string> visibleTexts(ui::Window& window, size_t limit = 12);
// "nothing shows ..." with what does show instead, for failed steps.
std::string missing(ui::Window& window, const Target& target);
// A visible label whose line limit (or none) allows every line its text takes while its height
// drops some, as a message; empty when there is none. Labels that cut by design are left out.
std::string droppedLines(ui::Window& window);

}  // namespace query
}  // namespace scenario
