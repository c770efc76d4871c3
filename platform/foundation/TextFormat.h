#pragma once

#include <cstdarg>
#include <string>

// printf-style formatting into a std::string, checked by the compiler.
// There is no %@: callers pass strings as %s with .c_str(), numbers with their printf
// conversion (%d, %ld, %lld, %f, %.2f, ...). The decimal point is "." as long as the program
// keeps the "C" numeric locale, which it never changes.
namespace fd {

std::string format(const char* fmt, ...) __attribute__((format(printf, 1, 2)));
std::string stringWithFormat(const char* fmt, ...) __attribute__((format(printf, 1, 2)));
std::string formatV(const char* fmt, va_list args) __attribute__((format(printf, 1, 0)));

}  // namespace fd
