#pragma once

#include "foundation/Bundle.h"

#include <string>

// The customer screens' localized text of KEY.
inline std::string text(const char* key) { return fd::Bundle::main().localizedString(key); }
