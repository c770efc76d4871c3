#pragma once

#include "foundation/Reachability.h"

#include <memory>
#include <mutex>
#include <optional>
#include <string>

// The HTTP side's reachability monitor: started once for the life of the process, it
// reports the network's status shortly after starting (on the main loop) and on every
// change. Until its first report the status is unknown.
class NetworkReachabilityMonitor {
public:
    static NetworkReachabilityMonitor& shared();

    // Starts the monitor once; later calls do nothing.
    void start();
    bool isStarted();
    // "Not Reachable", "Reachable via WWAN", "Reachable via WiFi" or "Unknown".
    std::string statusString();
    std::optional<fd::NetworkStatus> status();

    // Forgets what was reported (tests start from "Unknown"); the monitor stays started.
    void resetForTesting();

private:
    NetworkReachabilityMonitor() = default;
    void report(fd::NetworkStatus status);

    std::mutex mutex_;
    bool started_ = false;
    std::optional<fd::NetworkStatus> status_;
    std::shared_ptr<fd::Reachability> reachability_;
};
