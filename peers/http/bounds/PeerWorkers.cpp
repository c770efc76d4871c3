/*
 * Runs queued jobs on threads started on demand up to cap_, with mutex_ guarding the queue and the
 * idle and starting counts that enqueue and backlog reckon with.
 */
#include "peers/http/bounds/PeerWorkers.h"

namespace peer {

PeerWorkers::PeerWorkers(size_t cap) : cap_(cap == 0 ? 1 : cap) {}

PeerWorkers::~PeerWorkers() { shutdown(); }

void PeerWorkers::enqueue(std::function<void()> job) {
    std::lock_guard lock(mutex_);
    jobs_.push_back(std::move(job));
    // Two queued jobs against one idle worker start a thread; one job against one idle worker does
    // not.
    if (!shutdown_ && jobs_.size() > idle_ + starting_ && threads_.size() < cap_) {
        ++starting_;
        threads_.emplace_back([this] { work(); });
    }
    ready_.notify_one();
}

size_t PeerWorkers::backlog() {
    std::lock_guard lock(mutex_);
    // A worker still starting takes a job as soon as it runs.
    const size_t free = idle_ + starting_;
    // Five jobs with two workers free or starting leave a backlog of 3.
    return jobs_.size() > free ? jobs_.size() - free : 0;
}

void PeerWorkers::shutdown() {
    std::vector<std::thread> threads;
    {
        std::lock_guard lock(mutex_);
        shutdown_ = true;
        threads.swap(threads_);
    }
    ready_.notify_all();
    // Joined outside the lock, because a worker needs mutex_ to see shutdown_ and leave.
    for (auto& thread : threads) thread.join();
}

void PeerWorkers::work() {
    bool starting = true;
    for (;;) {
        std::function<void()> job;
        {
            std::unique_lock lock(mutex_);
            if (starting) --starting_;
            starting = false;
            ++idle_;
            ready_.wait(lock, [this] { return !jobs_.empty() || shutdown_; });
            --idle_;
            if (jobs_.empty()) return;  // shut down with nothing left
            job = std::move(jobs_.front());
            jobs_.pop_front();
        }
        job();
    }
}

}  // namespace peer
