#pragma once

#include <functional>
#include <string>

// Each request the app's HTTP layer starts, as its method and address, told to one listener
// (the runner checks them against the hosts its local peers serve). Nothing is told while no
// listener is set. Safe from any thread; the listener is told on the thread that starts the
// request.
class SentRequests {
public:
    using Listener = std::function<void(const std::string& method, const std::string& url)>;
    // Replaces the listener; nullptr stops telling.
    static void setListener(Listener listener);
    static void tell(const std::string& method, const std::string& url);
};
