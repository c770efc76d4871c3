#pragma once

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
// A visible list or scroll view whose content's end can never show: it lies past the bottom of the
// window, or behind a shown tab bar, even scrolled to the end.
std::string endOutOfReach(ui::Window& window);
// A visible control behind a shown tab bar (one inside a scroll view is left to endOutOfReach).
std::string controlUnderTabBar(ui::Window& window);
// A visible text of a list row (or a grid cell) drawn outside its row.
std::string rowTextOutside(ui::Window& window);
// The first of the faults above and of a covered loading view (CoveredLoadingView.h), with what
// kind of fault it is; empty when there is none.
std::string firstFault(ui::Window& window);

}  // namespace look
}  // namespace scenario
