#pragma once

#include <cstdint>
#include <functional>
#include <string>

// Each request the app's HTTP layer starts, as its method and address, told to every listener
// (the runner checks them against the hosts its local peers serve; the test programs, that each
// goes to a port the process listens on). Safe from any thread; listeners are told on the thread
// that starts the request.
class SentRequests {
public:
    using Listener = std::function<void(const std::string& method, const std::string& url)>;
    using ListenerId = uint64_t;
    static ListenerId listen(Listener listener);
    // Once it returns, the listener is not told again (a telling already under way may end).
    static void stopListening(ListenerId id);
    static void tell(const std::string& method, const std::string& url);
};
