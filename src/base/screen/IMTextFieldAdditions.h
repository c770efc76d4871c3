#pragma once

#include "base/screen/IMTextField.h"

#include <memory>

// The program's three ready-made text fields (their frames are set by the caller).
class IMTextFieldAdditions {
public:
    // Line border, 1 pt in the border colour, corners 7, 14 pt, a 6 pt empty left margin.
    static std::shared_ptr<IMTextField> imRoundBorderTextField();
    // Rounded border, 0.5 pt orange, white, clear button while editing, a search icon.
    static std::shared_ptr<IMTextField> imRoundBorderSearchView(std::weak_ptr<ui::TextFieldDelegate> delegate);
    // No border, white, clear button while editing, a search icon.
    static std::shared_ptr<IMTextField> imNoneBorderSearchView(std::weak_ptr<ui::TextFieldDelegate> delegate);
};
