#pragma once

#include "foundation/ValueFwd.h"

#include <string>

// Server and draft values are shown or sent only when they are usable text: a string that is
// not empty, not "NULL" in any letter case and not "(null)".
bool isUsableText(const fd::Value& value);
// The value's text when usable, else the fallback.
std::string usableTextOr(const fd::Value& value, const std::string& fallback);
