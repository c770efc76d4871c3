#pragma once

#include <chrono>
#include <cstddef>
#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <thread>

namespace peer {

// Holds a local peer's plain connections while nothing is for a worker to do: until a request's
// head has come whole, and, after the answer, while what a client still sends is read and dropped
// before closing. One thread polls them all, so slow clients hold no worker. Thread-safe.
class ConnectionWaiter {
public:
    using Clock = std::chrono::steady_clock;
    // Takes the socket with the bytes read so far (the head, maybe some of the body); called on
    // the waiter's thread.
    using Ready = std::function<void(int sock, std::string head)>;

    static constexpr size_t kMaxHeadBytes = 32 * 1024;
    static constexpr size_t kMaxWaiting = 512;

    ConnectionWaiter(double lingerSeconds, const std::string& timedOutReply);
    ~ConnectionWaiter();
    ConnectionWaiter(const ConnectionWaiter&) = delete;
    ConnectionWaiter& operator=(const ConnectionWaiter&) = delete;

    // Waits for the head (a blank line; or kMaxHeadBytes without one, which the stream answers
    // 431), then `ready`. Past `deadline` the client is sent the time-out reply and lingered.
    // A client that closes first is closed. With kMaxWaiting waiting, the one waiting longest is
    // closed to make room. False when stopped: the caller closes.
    bool awaitHead(int sock, Clock::time_point deadline, Ready ready);
    // Reads and drops what still comes, for the linger time at most, then closes; closes at once
    // once stopped.
    void linger(int sock);
    // Closes every socket held and ends the thread.
    void stop();

private:
    struct Held {
        Clock::time_point until;
        bool lingering = false;
        std::string head;
        Ready ready;
    };

    void run();
    void wake();
    // Under mutex_: what a readable socket sent; true when it leaves the list.
    bool take(int sock, Held& held, std::function<void()>& after);
    void startLinger(int sock, Held& held);
    // Under mutex_: closes the connection that has waited longest for its head.
    void dropOldest();

    const double lingerSeconds_;
    const std::string timedOutReply_;
    std::mutex mutex_;
    std::map<int, Held> held_;
    size_t waiting_ = 0;
    bool stopped_ = false;
    int wakeFd_ = -1;
    std::thread thread_;
};

}  // namespace peer
