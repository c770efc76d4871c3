#pragma once

#include <functional>
#include <string>

namespace fd {

// The program's debug log. Every line is
//   "\n>:<file>:<line><-\n>:<function><-\n>:<message><-\n"
// and goes to stderr (or to the sink a test installs). Off unless switched on by
// Log::setEnabled(true) or the environment variable TESSEL_LOG=1.
//
// Never log a password, login ticket, verification code or key: the line may end
// up in reports people read.
class Log {
public:
    using Sink = std::function<void(const std::string& line)>;

    static bool isEnabled();
    static void setEnabled(bool enabled);
    // A null sink restores stderr. The sink is called under a lock and must not log itself.
    static void setSink(Sink sink);

    // The whole line as it is written; `file` is shortened to its last path component.
    static std::string formatLine(const char* file, unsigned line, const char* function,
                                  const std::string& message);

    static void write(const char* file, unsigned line, const char* function, const std::string& message);
    // printf-style message.
    static void writef(const char* file, unsigned line, const char* function, const char* format, ...)
        __attribute__((format(printf, 4, 5)));
};

}  // namespace fd

#define FD_LOG(format, ...)                                                                 \
    do {                                                                                    \
        if (::fd::Log::isEnabled())                                                         \
            ::fd::Log::writef(__FILE__, __LINE__, __func__, format __VA_OPT__(, ) __VA_ARGS__); \
    } while (0)
