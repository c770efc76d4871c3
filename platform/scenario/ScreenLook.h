#pragma once

#include <cstddef>
#include <string>

namespace ui {
class Window;
}

namespace scenario {

// Faults of a screen as a person sees it, each found as a message naming what and where (empty
// when there is none). Views and pictures on the reviewed list of exceptions (ScreenLook.cpp) are
// left out.
namespace look {

// A visible image view, or a button's background, showing a picture the resources lack.
std::string missingPicture(ui::Window& window);
// A picture the code looked up by name (ui::Image::named) that the resources lack: the first of
// those missed after the first `from` (ui::Image::missedNames()), wherever it was to be shown.
std::string missingPictureLookedUp(size_t from);
// A visible list or scroll view whose content's end can never show: it lies past the bottom of the
// window, behind a shown tab bar, or behind a bar of its own screen, even scrolled to the end.
std::string endOutOfReach(ui::Window& window);
// A visible control behind a shown tab bar (one inside a scroll view is left to endOutOfReach).
std::string controlUnderTabBar(ui::Window& window);
// A visible text of a list row (or a grid cell) drawn outside its row.
std::string rowTextOutside(ui::Window& window);
// A visible label with text of a list row (or a grid cell) whose frame runs outside its row.
std::string rowLabelOutside(ui::Window& window);
// A visible web view that ended a load that did not fail and shows no text and no link, or that
// was never asked for a page (no address, no HTML) while no request of the app is in flight.
std::string blankWebPage(ui::Window& window, bool requestsInFlight);
// The first of the faults above and of a covered loading view (CoveredLoadingView.h), with what
// kind of fault it is; empty when there is none.
std::string firstFault(ui::Window& window, bool requestsInFlight = false);

}  // namespace look
}  // namespace scenario
