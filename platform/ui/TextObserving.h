#pragma once

#include "foundation/ObserverToken.h"

#include <functional>
#include <string>

namespace ui {

class TextField;

// Observing a text field's "text" key: the block hears every change of the text, typed,
// cleared or set by code, with the new text. The observation ends with the token.
[[nodiscard]] fd::ObserverToken observeText(const TextField& field, std::function<void(const std::string&)> changed);

}  // namespace ui
