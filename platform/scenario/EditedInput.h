#pragma once

#include <string>

namespace ui {
class Window;
}

namespace scenario::look {

// The input being typed into, when it does not show whole: a text field's frame, or a text view's
// caret line (a tall text view may run under the keyboard with its caret in view), cut by a
// scroll view, list or other clipping view that holds it, below the keyboard's top while the keyboard shows, or outside
// the window. A message naming it and what cuts it; empty when it shows whole, when nothing is
// being edited, or when it is on the reviewed list (EditedInput.cpp).
std::string editedInputCut(ui::Window& window);

}  // namespace scenario::look
