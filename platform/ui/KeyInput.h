#pragma once

#include <cstddef>
#include <functional>
#include <string>

namespace ui {

class View;

// Keys of a hardware keyboard that are not text.
enum class Key { Return, Backspace };

// Typing from a keyboard into the key window's first responder (a text field or text view),
// as the on-screen keyboard would.
namespace keyinput {

// The key window's first responder when it takes typing; nullptr otherwise.
View* focusedInput();
// Types `text` one character at a time, until `stop` (when given) holds before a character; the
// count of characters taken (0 when nothing is focused).
size_t type(const std::string& text, const std::function<bool()>& stop = {});
// Return ends a text field's line (its delegate decides) or starts a new line in a text view;
// Backspace deletes the last character. False when nothing focused took the key.
bool press(Key key);

}  // namespace keyinput
}  // namespace ui
