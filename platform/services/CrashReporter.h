#pragma once

#include "foundation/Value.h"

#include <mutex>
#include <string>

namespace fd {

// The crash reporter's per-report context: custom key-value pairs that would travel with the
// next crash report. Only the keys are kept here; nothing is sent. Thread-safe.
class CrashReporter {
public:
    static CrashReporter& shared();

    void setCustomValue(const std::string& key, Value value);
    void removeCustomValue(const std::string& key);
    // Every custom key with its value, in the order first set.
    Value customValues();
    void reset();

private:
    CrashReporter() = default;
    std::mutex mutex_;
    Value values_ = Value::object();
};

}  // namespace fd
