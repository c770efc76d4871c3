/*
 * Holds one process-wide network status, with optional overrides per target, and tells monitors
 * when the status they see changes. The status is whatever the setters stored; nothing here probes
 * the network. Each setter stores its value under the global mutex, lets go of it and calls
 * notifyChanges, which moves to the main thread and posts for each notifying monitor whose status
 * differs from the last one reported. The global mutex guards the status, overrides and monitor
 * list, a monitor's own mutex_ its notifying state, and the two are not held together.
 */
#include "foundation/Reachability.h"

#include "foundation/NotificationCenter.h"
#include "foundation/RunLoop.h"

#include <algorithm>
#include <map>
#include <utility>
#include <vector>

namespace fd {
namespace {

struct Network {
    std::mutex mutex;
    // Until a setter says otherwise, the network counts as reachable over WiFi.
    NetworkStatus status = NetworkStatus::ReachableViaWiFi;
    std::map<std::string, NetworkStatus> targets;
    // Weak, so being listed does not keep a monitor alive; notifyChanges sweeps out the expired
    // entries.
    std::vector<std::weak_ptr<Reachability>> monitors;
};

Network& network() {
    static Network instance;
    return instance;
}

// The caller holds net.mutex and has already ruled out a network that is down; a target without an
// entry takes the network's status.
NetworkStatus statusOfLocked(Network& net, const std::string& target) {
    if (auto found = net.targets.find(target); found != net.targets.end()) return found->second;
    // A target cannot be reached when the network itself is down.
    return net.status;
}

}  // namespace

Reachability::Reachability(std::string target) : target_(std::move(target)) {}

Reachability::~Reachability() = default;

std::shared_ptr<Reachability> Reachability::forInternetConnection() {
    // An empty target stands for the network as a whole, and currentReachabilityStatus skips the
    // overrides for it.
    std::shared_ptr<Reachability> monitor(new Reachability(""));
    std::lock_guard<std::mutex> lock(network().mutex);
    network().monitors.push_back(monitor);
    return monitor;
}

std::shared_ptr<Reachability> Reachability::withHostName(const std::string& hostName) {
    std::shared_ptr<Reachability> monitor(new Reachability(hostName));
    std::lock_guard<std::mutex> lock(network().mutex);
    network().monitors.push_back(monitor);
    return monitor;
}

std::shared_ptr<Reachability> Reachability::withAddress(const std::string& ipv4, uint16_t port) {
    // The joined text is the lookup key, so an override reaches this monitor only when set under
    // the same address, colon and port.
    std::shared_ptr<Reachability> monitor(new Reachability(ipv4 + ":" + std::to_string(port)));
    std::lock_guard<std::mutex> lock(network().mutex);
    network().monitors.push_back(monitor);
    return monitor;
}

bool Reachability::startNotifier() {
    // Read before mutex_ is taken, which keeps the two locks from nesting. It becomes the
    // baseline, so the state at the start is not posted, only later differences from it.
    NetworkStatus now = currentReachabilityStatus();
    std::lock_guard<std::mutex> lock(mutex_);
    notifying_ = true;
    lastReported_ = now;
    return true;
}

void Reachability::stopNotifier() {
    std::lock_guard<std::mutex> lock(mutex_);
    notifying_ = false;
}

bool Reachability::isNotifying() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return notifying_;
}

NetworkStatus Reachability::currentReachabilityStatus() const {
    Network& net = network();
    std::lock_guard<std::mutex> lock(net.mutex);
    if (target_.empty()) return net.status;
    // A network that is down beats any override: a target set to WiFi still reads NotReachable.
    if (net.status == NetworkStatus::NotReachable) return NetworkStatus::NotReachable;
    return statusOfLocked(net, target_);
}

NetworkStatus Reachability::networkStatus() {
    std::lock_guard<std::mutex> lock(network().mutex);
    return network().status;
}

void Reachability::setNetworkStatus(NetworkStatus status) {
    {
        std::lock_guard<std::mutex> lock(network().mutex);
        network().status = status;
    }
    // Called after the lock's scope ends, because notifyChanges locks the same non-recursive
    // mutex.
    notifyChanges();
}

void Reachability::setStatusForTarget(const std::string& target, NetworkStatus status) {
    {
        std::lock_guard<std::mutex> lock(network().mutex);
        // The entry stays until clearTargetStatuses, and meanwhile hides the network's switches
        // between WiFi and WWAN from this target.
        network().targets[target] = status;
    }
    notifyChanges();
}

void Reachability::clearTargetStatuses() {
    {
        std::lock_guard<std::mutex> lock(network().mutex);
        network().targets.clear();
    }
    notifyChanges();
}

void Reachability::notifyChanges() {
    // Observers hear of changes on the main thread only.
    if (!RunLoop::main().isMainThread()) {
        // The posted call carries no status and works it out when it runs. If WiFi was last
        // reported and the network drops and returns before then, nothing is posted.
        RunLoop::main().post([] { notifyChanges(); });
        return;
    }
    std::vector<std::shared_ptr<Reachability>> alive;
    {
        Network& net = network();
        std::lock_guard<std::mutex> lock(net.mutex);
        auto& monitors = net.monitors;
        monitors.erase(std::remove_if(monitors.begin(), monitors.end(),
                                      [](const std::weak_ptr<Reachability>& m) { return m.expired(); }),
                       monitors.end());
        for (const auto& weak : monitors) {
            // The strong reference keeps the monitor alive through its post, even if an observer
            // drops the last other owner.
            if (auto monitor = weak.lock()) alive.push_back(std::move(monitor));
        }
    }
    // Posted outside every lock: observers may ask the monitor or change the status again.
    for (const auto& monitor : alive) {
        // Read afresh for each monitor, since an observer called earlier in this loop may have
        // changed the status.
        NetworkStatus now = monitor->currentReachabilityStatus();
        {
            std::lock_guard<std::mutex> lock(monitor->mutex_);
            if (!monitor->notifying_ || monitor->lastReported_ == now) continue;
            // Recorded before posting, so a nested notifyChanges from an observer does not report
            // the same status twice.
            monitor->lastReported_ = now;
        }
        Value userInfo = Value::object();
        userInfo["status"] = static_cast<int>(now);
        NotificationCenter::defaultCenter().post(kReachabilityChangedNotification, monitor.get(), std::move(userInfo));
    }
}

const char* Reachability::statusName(NetworkStatus status) {
    switch (status) {
        case NetworkStatus::NotReachable: return "Not Reachable";
        case NetworkStatus::ReachableViaWiFi: return "Reachable via WiFi";
        case NetworkStatus::ReachableViaWWAN: return "Reachable via WWAN";
    }
    // Reached only by a value outside the enumerators above, such as one cast from an integer.
    return "Unknown";
}

}  // namespace fd
