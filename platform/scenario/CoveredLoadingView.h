#pragma once

#include <string>

namespace ui {
class Window;
}

namespace scenario::look {

// A visible loading view on the window (a HUD that stays until its work ends, not a hint that
// hides by itself) covered at the middle of its box by something that may not cover it: only
// an alert, an action sheet, another HUD or the launch advertisement may (reviewed list in
// CoveredLoadingView.cpp). Its message names the loading view and what covers it; empty when
// there is none.
std::string coveredLoadingView(ui::Window& window);

}  // namespace scenario::look
