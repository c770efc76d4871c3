#pragma once

#include <cstddef>
#include <string>

// "访客" followed by the id, or by its last 8 characters when it has 9 or more.
std::string visitorName(const std::string& id);

// Length in UTF-16 code units, as names are measured on the phone.
size_t utf16Length(const std::string& text);
