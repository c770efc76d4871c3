/*
 * Builds debug lines and writes them to the installed sink or to stderr. writef() expands its
 * format and passes the text to write(), which formats the whole line and emits it under the sink
 * mutex. The on/off flag is a separate atomic, so a disabled log costs no lock.
 */
#include "foundation/Log.h"

#include <atomic>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <vector>

namespace fd {
namespace {

// Only the exact value "1" switches logging on; "true" or "10" does not.
bool enabledFromEnvironment() {
    const char* value = std::getenv("TESSEL_LOG");
    return value != nullptr && std::strcmp(value, "1") == 0;
}

// A function-local static is ready even when another static initializer logs first. The
// environment is read once, at first use.
std::atomic<bool>& enabledFlag() {
    static std::atomic<bool> flag{enabledFromEnvironment()};
    return flag;
}

std::mutex& sinkMutex() {
    static std::mutex mutex;
    return mutex;
}

Log::Sink& sinkSlot() {
    static Log::Sink sink;
    return sink;
}

const char* lastPathComponent(const char* path) {
    if (path == nullptr) return "";
    const char* slash = std::strrchr(path, '/');
    return slash != nullptr ? slash + 1 : path;
}

}  // namespace

// Relaxed order is enough because no other data is published through the flag.
bool Log::isEnabled() { return enabledFlag().load(std::memory_order_relaxed); }

void Log::setEnabled(bool enabled) { enabledFlag().store(enabled, std::memory_order_relaxed); }

void Log::setSink(Sink sink) {
    std::lock_guard<std::mutex> lock(sinkMutex());
    sinkSlot() = std::move(sink);
}

std::string Log::formatLine(const char* file, unsigned line, const char* function, const std::string& message) {
    std::string out;
    out.reserve(message.size() + 64);
    out += "\n>:";
    out += lastPathComponent(file);
    out += ':';
    out += std::to_string(line);
    out += "<-\n>:";
    out += function != nullptr ? function : "";
    out += "<-\n>:";
    out += message;
    out += "<-\n";
    return out;
}

void Log::write(const char* file, unsigned line, const char* function, const std::string& message) {
    if (!isEnabled()) return;
    std::string text = formatLine(file, line, function, message);
    // Held through the output, so lines from different threads do not mix and setSink() cannot
    // replace the sink in mid-call.
    std::lock_guard<std::mutex> lock(sinkMutex());
    if (sinkSlot()) {
        sinkSlot()(text);
    } else {
        std::fwrite(text.data(), 1, text.size(), stderr);
    }
}

void Log::writef(const char* file, unsigned line, const char* function, const char* format, ...) {
    if (!isEnabled() || format == nullptr) return;
    va_list args;
    va_start(args, format);
    va_list copy;
    // The measuring pass uses up its argument list, so it gets a copy and the real pass keeps the
    // original.
    va_copy(copy, args);
    int needed = std::vsnprintf(nullptr, 0, format, copy);
    va_end(copy);
    std::string message;
    // An empty result or an encoding error (negative) still writes a line, with an empty message.
    if (needed > 0) {
        // The extra byte holds the terminator vsnprintf writes; the assign below leaves it out.
        std::vector<char> buffer(static_cast<size_t>(needed) + 1);
        std::vsnprintf(buffer.data(), buffer.size(), format, args);
        message.assign(buffer.data(), static_cast<size_t>(needed));
    }
    va_end(args);
    write(file, line, function, message);
}

}  // namespace fd
