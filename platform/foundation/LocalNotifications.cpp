/*
 * Keeps notifications in two lists, scheduled and delivered, and moves them from one to the other
 * lazily. No timer runs: each call that reads or changes the schedule, except clear(), first
 * sweeps out what the clock has made due. One mutex guards the lists, the permission state and the
 * badge number.
 */
#include "foundation/LocalNotifications.h"

#include "foundation/Clock.h"

#include <algorithm>

namespace fd {

LocalNotifications& LocalNotifications::shared() {
    static LocalNotifications instance;
    return instance;
}

// The caller must hold mutex_; it is not recursive, so this function does not lock it.
void LocalNotifications::moveDueLocked() {
    double now = clock().now();
    std::vector<LocalNotification> due;
    // A fire date equal to now counts as due. With now = 100 and dates 130, 90, 100, the 130 stays
    // scheduled and 90, 100 are delivered in that order.
    auto firstDue = std::stable_partition(scheduled_.begin(), scheduled_.end(),
                                          [now](const LocalNotification& n) { return n.fireDate > now; });
    due.assign(firstDue, scheduled_.end());
    scheduled_.erase(firstDue, scheduled_.end());
    std::stable_sort(due.begin(), due.end(),
                     [](const LocalNotification& a, const LocalNotification& b) { return a.fireDate < b.fireDate; });
    delivered_.insert(delivered_.end(), due.begin(), due.end());
}

uint64_t LocalNotifications::schedule(LocalNotification notification) {
    std::lock_guard<std::mutex> lock(mutex_);
    // Sweeping before the insert keeps delivery order. If A fell due at 100 and B, dated 90, is
    // scheduled at 105, A is delivered first; a single sweep afterwards would put B ahead.
    moveDueLocked();
    notification.id = nextId_++;
    if (!notification.userInfo.is_object()) notification.userInfo = Value::object();
    scheduled_.push_back(std::move(notification));
    // The id is read before the second sweep, which may move the new entry out of scheduled_.
    uint64_t id = scheduled_.back().id;
    moveDueLocked();  // a date already past is delivered at once
    return id;
}

bool LocalNotifications::cancel(uint64_t id) {
    std::lock_guard<std::mutex> lock(mutex_);
    // One that has just come due is moved first, so cancelling it returns false and it stays
    // delivered.
    moveDueLocked();
    auto found = std::find_if(scheduled_.begin(), scheduled_.end(),
                              [id](const LocalNotification& n) { return n.id == id; });
    if (found == scheduled_.end()) return false;
    scheduled_.erase(found);
    return true;
}

void LocalNotifications::cancelAll() {
    std::lock_guard<std::mutex> lock(mutex_);
    moveDueLocked();
    scheduled_.clear();
}

std::vector<LocalNotification> LocalNotifications::scheduled() {
    std::lock_guard<std::mutex> lock(mutex_);
    moveDueLocked();
    // Only the copy is sorted; scheduled_ keeps scheduling order, which settles equal fire dates.
    std::vector<LocalNotification> result = scheduled_;
    std::stable_sort(result.begin(), result.end(),
                     [](const LocalNotification& a, const LocalNotification& b) { return a.fireDate < b.fireDate; });
    return result;
}

std::vector<LocalNotification> LocalNotifications::delivered() {
    std::lock_guard<std::mutex> lock(mutex_);
    moveDueLocked();
    return delivered_;
}

void LocalNotifications::registerForNotifications(unsigned types) {
    std::lock_guard<std::mutex> lock(mutex_);
    // Unknown bits are dropped: 15 is stored as 7.
    registeredTypes_ = types & (Badge | Sound | Alert);
}

unsigned LocalNotifications::registeredTypes() {
    std::lock_guard<std::mutex> lock(mutex_);
    return registeredTypes_;
}

void LocalNotifications::setUserAllows(bool allows) {
    std::lock_guard<std::mutex> lock(mutex_);
    userAllows_ = allows;
}

unsigned LocalNotifications::allowedTypes() {
    std::lock_guard<std::mutex> lock(mutex_);
    // A refusal masks the registered types without erasing them, so allowing again brings them
    // back.
    return userAllows_ ? registeredTypes_ : None;
}

int64_t LocalNotifications::applicationBadgeNumber() {
    std::lock_guard<std::mutex> lock(mutex_);
    return badgeNumber_;
}

void LocalNotifications::setApplicationBadgeNumber(int64_t number) {
    std::lock_guard<std::mutex> lock(mutex_);
    badgeNumber_ = number;
}

void LocalNotifications::clear() {
    // nextId_ is left alone, so ids handed out before a clear are not reused.
    std::lock_guard<std::mutex> lock(mutex_);
    scheduled_.clear();
    delivered_.clear();
    registeredTypes_ = None;
    userAllows_ = true;
    badgeNumber_ = 0;
}

}  // namespace fd
