/*
 * Keeps one process-wide list of request times, guarded by a mutex, that grows until clear().
 */
#include "foundation/Vibration.h"

#include "foundation/Clock.h"

namespace fd {

Vibration& Vibration::shared() {
    static Vibration instance;
    return instance;
}

void Vibration::vibrate() {
    // The clock is read before locking, so mutex_ covers only the list.
    double now = clock().now();
    std::lock_guard<std::mutex> lock(mutex_);
    times_.push_back(now);
}

std::vector<double> Vibration::vibrations() {
    std::lock_guard<std::mutex> lock(mutex_);
    return times_;
}

size_t Vibration::count() {
    std::lock_guard<std::mutex> lock(mutex_);
    return times_.size();
}

void Vibration::clear() {
    std::lock_guard<std::mutex> lock(mutex_);
    times_.clear();
}

}  // namespace fd
