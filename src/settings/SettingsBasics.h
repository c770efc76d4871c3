#pragma once

#include "foundation/Bundle.h"
#include "ui/Screen.h"

#include <optional>
#include <string>

// What the settings screens share: the string table's texts, the screen's width and whether a
// text is filled in.
namespace settings {

// The string table's text for `key`, "" when missing.
inline std::string localized(const char* key) { return fd::Bundle::main().localizedString(key, ""); }

// The main screen's width in points.
inline double screenWidth() { return ui::Screen::main().bounds().width(); }

// True for a text that is there and not empty.
inline bool filled(const std::optional<std::string>& text) { return text && !text->empty(); }

}  // namespace settings
