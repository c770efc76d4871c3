#pragma once

#include "ui/TextField.h"

// The program's text field: the standard field with its content centred vertically.
class IMTextField : public ui::TextField {
public:
    IMTextField() { setContentVerticalAlignment(ui::ContentVerticalAlignment::Center); }
    explicit IMTextField(const ui::Rect& frame) : IMTextField() { setFrame(frame); }
    std::string typeName() const override { return "IMTextField"; }
};
