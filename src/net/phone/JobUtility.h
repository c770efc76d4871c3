#pragma once

#include "foundation/ValueFwd.h"

#include <memory>

namespace ui {
class View;
}

// Recruiting-side helpers for calling a number and keeping a field above the keyboard.
class JobUtility {
public:
    // Calls through an invisible web view added to `view`; the platform asks the user before
    // dialling. Nothing happens for a value that is no text, empty, "null" in any letter case
    // or "(null)", or that has no dialable character.
    static void makeCallWithView(const fd::Value& number, ui::View& view);
    // Moves backView up (0.3 s animation) so inputView's bottom stays above a keyboard of the
    // given height; never moves it back down. isSelfView NO adds the 64-point bars.
    static void changeHeightWithKeyboardHeightInputViewBackViewIsSelfView(float keyboardHeight, ui::View& inputView,
                                                                          ui::View& backView, bool isSelfView);
};
