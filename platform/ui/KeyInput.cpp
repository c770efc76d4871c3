/*
 * Routes keyboard input to the text field or text view being edited in the key window. Both type()
 * and press() find their target through focusedInput(), so a first responder that is not editing
 * gets nothing.
 */
#include "ui/KeyInput.h"

#include "ui/Driver.h"
#include "ui/TextField.h"
#include "ui/TextView.h"
#include "ui/Window.h"

namespace ui::keyinput {

View* focusedInput() {
    Window* w = drive::keyWindow();
    View* v = w ? w->firstResponder() : nullptr;
    if (auto* field = dynamic_cast<TextField*>(v); field && field->isEditing()) return v;
    if (auto* text = dynamic_cast<TextView*>(v); text && text->isEditing()) return v;
    return nullptr;
}

size_t type(const std::string& text, const std::function<bool()>& stop) {
    View* v = focusedInput();
    // With no focus v is null, both casts give null and the count is 0.
    if (auto* field = dynamic_cast<TextField*>(v)) return drive::type(*field, text, stop);
    if (auto* view = dynamic_cast<TextView*>(v)) return drive::type(*view, text, stop);
    return 0;
}

bool press(Key key) {
    View* v = focusedInput();
    auto* field = dynamic_cast<TextField*>(v);
    auto* view = dynamic_cast<TextView*>(v);
    if (!field && !view) return false;
    // A text field takes a new line as its return key.
    bool taken = key == Key::Return ? (field ? field->insertText("\n") : view->insertText("\n"))
                                    : (field ? field->deleteBackward() : view->deleteBackward());
    // Settles even when the key was refused, before the result is returned.
    drive::settle();
    return taken;
}

}  // namespace ui::keyinput
