#pragma once

#include <cstdint>
#include <memory>
#include <mutex>
#include <string>

namespace fd {

enum class NetworkStatus { NotReachable = 0, ReachableViaWiFi = 1, ReachableViaWWAN = 2 };

// Posted on fd::NotificationCenter::defaultCenter() by a started monitor whose status changed;
// the notification's object is the monitor (Reachability*), its userInfo {"status": <int>}.
inline constexpr const char* kReachabilityChangedNotification = "kNetworkReachabilityChangedNotification";

// A reachability monitor for the internet at large, a host name or an address and port.
// The network is simulated: its status is set with setNetworkStatus (ReachableViaWiFi until
// then) and, per target, with setStatusForTarget. Notifications go out on the main thread:
// at once when the status changes there, else through the main run loop.
class Reachability {
public:
    static std::shared_ptr<Reachability> forInternetConnection();
    static std::shared_ptr<Reachability> withHostName(const std::string& hostName);
    static std::shared_ptr<Reachability> withAddress(const std::string& ipv4, uint16_t port);

    ~Reachability();
    Reachability(const Reachability&) = delete;
    Reachability& operator=(const Reachability&) = delete;

    // Starts posting change notifications for this monitor. Returns true.
    bool startNotifier();
    void stopNotifier();
    bool isNotifying() const;

    NetworkStatus currentReachabilityStatus() const;
    bool isReachable() const { return currentReachabilityStatus() != NetworkStatus::NotReachable; }
    // "" for the internet connection, else the host name or "ip:port".
    const std::string& target() const { return target_; }

    // The simulated network.
    static NetworkStatus networkStatus();
    static void setNetworkStatus(NetworkStatus status);
    // A target's own status wins over the network's; clearTargetStatuses() drops them all.
    static void setStatusForTarget(const std::string& target, NetworkStatus status);
    static void clearTargetStatuses();

    static const char* statusName(NetworkStatus status);

private:
    explicit Reachability(std::string target);
    static void notifyChanges();

    std::string target_;
    mutable std::mutex mutex_;
    bool notifying_ = false;
    NetworkStatus lastReported_ = NetworkStatus::NotReachable;
};

}  // namespace fd
