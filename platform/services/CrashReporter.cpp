/*
 * Keeps one process-wide set of custom values, with every read and change made under a single
 * mutex. Readers get the set by value, so they hold no lock while using it.
 */
#include "CrashReporter.h"

namespace fd {

CrashReporter& CrashReporter::shared()
{
    static CrashReporter reporter;
    return reporter;
}

void CrashReporter::setCustomValue(const std::string& key, Value value)
{
    std::lock_guard lock(mutex_);
    values_[key] = std::move(value);
}

void CrashReporter::removeCustomValue(const std::string& key)
{
    std::lock_guard lock(mutex_);
    values_.erase(key);
}

Value CrashReporter::customValues()
{
    std::lock_guard lock(mutex_);
    return values_;
}

void CrashReporter::reset()
{
    std::lock_guard lock(mutex_);
    values_ = Value::object();
}

}  // namespace fd
