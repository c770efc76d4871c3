#pragma once

#include <cstddef>

namespace ui {
class Window;
}

namespace scenario {

// A hash of what the window shows: each visible view's class, place, text and pictures, a list's
// content size and the keyboard. Equal signatures show the same screen, so the runner's look,
// which costs far more, need not run again.
size_t screenSignature(ui::Window& window);

}  // namespace scenario
