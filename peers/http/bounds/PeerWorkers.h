#pragma once

#include <httplib.h>

#include <condition_variable>
#include <cstddef>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

namespace peer {

// The server library's workers for a local peer: a worker per connection, started when every
// worker is busy, up to `cap`; past the cap connections wait their turn. Workers stay for later
// connections until shutdown, which lets the queued connections run and joins them all.
class PeerWorkers : public httplib::TaskQueue {
public:
    explicit PeerWorkers(size_t cap);
    ~PeerWorkers() override;

    void enqueue(std::function<void()> job) override;
    void shutdown() override;
    // The jobs no worker is free to take now.
    size_t backlog();

private:
    void work();

    const size_t cap_;
    std::mutex mutex_;
    std::condition_variable ready_;
    std::deque<std::function<void()>> jobs_;
    std::vector<std::thread> threads_;
    size_t idle_ = 0;
    size_t starting_ = 0;  // workers made that have not yet come to wait for a job
    bool shutdown_ = false;
};

}  // namespace peer
