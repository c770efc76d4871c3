/*
 * Keeps the latest network status behind a mutex and turns it into text. Change notifications and
 * a first reading queued on the main loop both arrive through report(), which overwrites the value
 * that status() and statusString() read. Until one of them has run, that value is empty.
 */
#include "net/NetworkReachabilityMonitor.h"

#include "foundation/MainQueue.h"
#include "foundation/NotificationCenter.h"

NetworkReachabilityMonitor& NetworkReachabilityMonitor::shared() {
    static NetworkReachabilityMonitor monitor;
    return monitor;
}

void NetworkReachabilityMonitor::start() {
    std::shared_ptr<fd::Reachability> reachability;
    {
        // The lock ends before the observer is added and the notifier started: report() takes the
        // same non-recursive mutex, so a notification delivered during startNotifier() would
        // deadlock if it were still held.
        std::lock_guard lock(mutex_);
        if (started_) return;
        started_ = true;
        reachability_ = fd::Reachability::forInternetConnection();
        reachability = reachability_;
    }
    fd::NotificationCenter::defaultCenter().addObserver(
        fd::kReachabilityChangedNotification, reachability.get(), [this](const fd::Notification& note) {
            auto* monitor = static_cast<const fd::Reachability*>(note.object);
            report(monitor->currentReachabilityStatus());
        });
    reachability->startNotifier();
    fd::dispatchMain([this, reachability] { report(reachability->currentReachabilityStatus()); });
}

bool NetworkReachabilityMonitor::isStarted() {
    std::lock_guard lock(mutex_);
    return started_;
}

void NetworkReachabilityMonitor::report(fd::NetworkStatus status) {
    std::lock_guard lock(mutex_);
    status_ = status;
}

std::optional<fd::NetworkStatus> NetworkReachabilityMonitor::status() {
    std::lock_guard lock(mutex_);
    return status_;
}

std::string NetworkReachabilityMonitor::statusString() {
    auto current = status();
    if (!current) return "Unknown";
    switch (*current) {
    case fd::NetworkStatus::NotReachable: return "Not Reachable";
    case fd::NetworkStatus::ReachableViaWWAN: return "Reachable via WWAN";
    case fd::NetworkStatus::ReachableViaWiFi: return "Reachable via WiFi";
    }
    return "Unknown";
}

void NetworkReachabilityMonitor::resetForTesting() {
    std::lock_guard lock(mutex_);
    status_.reset();
    if (started_ && reachability_) {
        // The fresh reading is queued rather than reported here, because this method already holds
        // the mutex report() needs. The status stays empty until that block runs.
        auto reachability = reachability_;
        fd::dispatchMain([this, reachability] { report(reachability->currentReachabilityStatus()); });
    }
}
