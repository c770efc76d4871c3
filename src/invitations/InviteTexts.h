#pragma once

#include "foundation/Bundle.h"

#include <string>

// The invitation screens' texts: a localized text by key, and a format's "%@" filled in.
inline std::string localized(const std::string& key) { return fd::Bundle::main().localizedString(key, ""); }

// FORMAT with its first "%@" replaced by VALUE.
inline std::string fillFormat(std::string format, const std::string& value) {
    const auto at = format.find("%@");
    if (at != std::string::npos) format.replace(at, 2, value);
    return format;
}
