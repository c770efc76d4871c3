/*
 * Keeps idle sockets in one map that a single thread polls, first until a request's head is
 * complete and later while leftover input is drained. awaitHead and linger add a socket under the
 * mutex and wake the thread, which rebuilds its poll list on each pass. take collects the bytes
 * and, once the head is there, gives socket and bytes to the `ready` callback, which then owns
 * them. An overdue head gets the time-out reply and turns into a lingering entry. Stopping closes
 * what is still held.
 */
#include "peers/http/bounds/ConnectionWaiter.h"

#include <poll.h>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <vector>

namespace peer {

namespace {

// Accepts bare line feeds as well as "\r\n" for the blank line.
bool headEnded(const std::string& bytes) {
    return bytes.find("\r\n\r\n") != std::string::npos || bytes.find("\n\n") != std::string::npos;
}

// Reads a fast sender in turns, so one client cannot keep the thread.
constexpr int kReadsPerTurn = 16;

}  // namespace

ConnectionWaiter::ConnectionWaiter(double lingerSeconds, const std::string& timedOutReply)
    : lingerSeconds_(lingerSeconds), timedOutReply_(timedOutReply), wakeFd_(::eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC)) {
    thread_ = std::thread([this] { run(); });
}

ConnectionWaiter::~ConnectionWaiter() {
    // The thread must have ended before wakeFd_ is closed, since it polls that descriptor.
    stop();
    if (wakeFd_ >= 0) ::close(wakeFd_);
}

// The eventfd keeps its count until read, so a wake that comes just before the thread enters poll
// still ends that poll.
void ConnectionWaiter::wake() {
    const uint64_t one = 1;
    [[maybe_unused]] const ssize_t written = ::write(wakeFd_, &one, sizeof one);
}

bool ConnectionWaiter::awaitHead(int sock, Clock::time_point deadline, Ready ready) {
    {
        std::lock_guard lock(mutex_);
        if (stopped_) return false;
        // waiting_ leaves out lingering sockets, so they neither fill this limit nor get dropped
        // for it.
        if (waiting_ >= kMaxWaiting) dropOldest();
        Held held;
        held.until = deadline;
        held.ready = std::move(ready);
        held_[sock] = std::move(held);
        ++waiting_;
    }
    wake();
    return true;
}

void ConnectionWaiter::dropOldest() {
    auto oldest = held_.end();
    // Longest waiting is judged by the earliest deadline, not by the time of arrival.
    for (auto it = held_.begin(); it != held_.end(); ++it)
        if (!it->second.lingering && (oldest == held_.end() || it->second.until < oldest->second.until)) oldest = it;
    if (oldest == held_.end()) return;
    ::close(oldest->first);
    held_.erase(oldest);
    --waiting_;
}

void ConnectionWaiter::linger(int sock) {
    {
        std::lock_guard lock(mutex_);
        if (!stopped_) {
            Held held;
            held.until = Clock::now();
            held_[sock] = std::move(held);
            startLinger(sock, held_[sock]);
            // Marks the socket as handed over; if it is still set below, the waiter had stopped
            // and it is closed here.
            sock = -1;
        }
    }
    if (sock >= 0) {
        ::close(sock);
        return;
    }
    wake();
}

void ConnectionWaiter::stop() {
    {
        std::lock_guard lock(mutex_);
        if (stopped_) return;
        stopped_ = true;
    }
    // The lock is released by now, because the thread needs it to finish and the join would
    // otherwise never return.
    wake();
    if (thread_.joinable()) thread_.join();
}

void ConnectionWaiter::startLinger(int sock, Held& held) {
    // Closing with unread bytes would reset the connection and could lose the answer on the way.
    ::shutdown(sock, SHUT_WR);
    held.lingering = true;
    held.until = Clock::now() + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(lingerSeconds_));
    held.head.clear();
    held.head.shrink_to_fit();
    held.ready = nullptr;
}

bool ConnectionWaiter::take(int sock, Held& held, std::function<void()>& after) {
    char buffer[4096];
    // At most 16 reads of 4096 bytes, 64 KiB a turn. What remains is reported again by the next
    // poll.
    for (int turn = 0; turn < kReadsPerTurn; ++turn) {
        const ssize_t got = ::recv(sock, buffer, sizeof buffer, MSG_DONTWAIT);
        if (got > 0) {
            if (held.lingering) continue;
            held.head.append(buffer, static_cast<size_t>(got));
            // The size is checked after appending, so the bytes passed on can exceed kMaxHeadBytes
            // by up to 4095.
            if (headEnded(held.head) || held.head.size() >= kMaxHeadBytes) {
                // Only prepared here and run by the caller after unlocking, so `ready` may call
                // awaitHead or linger without deadlocking on the mutex.
                after = [ready = std::move(held.ready), sock, head = std::move(held.head)]() mutable {
                    ready(sock, std::move(head));
                };
                --waiting_;
                return true;
            }
            continue;
        }
        if (got < 0 && errno == EINTR) continue;
        if (got < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) return false;
        // Closed by the client, or failed.
        if (!held.lingering) --waiting_;
        ::close(sock);
        return true;
    }
    return false;
}

void ConnectionWaiter::run() {
    std::vector<pollfd> polled;
    for (;;) {
        int timeout = -1;
        polled.clear();
        polled.push_back({wakeFd_, POLLIN, 0});
        {
            std::lock_guard lock(mutex_);
            if (stopped_) break;
            const auto now = Clock::now();
            auto earliest = Clock::time_point::max();
            for (auto it = held_.begin(); it != held_.end();) {
                Held& held = it->second;
                if (held.until <= now) {
                    if (held.lingering) {
                        ::close(it->first);
                        it = held_.erase(it);
                        continue;
                    }
                    // The head did not come in time.
                    ::send(it->first, timedOutReply_.data(), timedOutReply_.size(), MSG_DONTWAIT | MSG_NOSIGNAL);
                    --waiting_;
                    // Sets a new time limit, so the entry stays in the map and is polled again
                    // below.
                    startLinger(it->first, held);
                }
                earliest = std::min(earliest, held.until);
                polled.push_back({it->first, POLLIN, 0});
                ++it;
            }
            if (earliest != Clock::time_point::max()) {
                const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(earliest - now).count();
                // Rounded up so the poll does not end before the deadline: 1500.7 ms left becomes
                // 1501.
                timeout = static_cast<int>(std::clamp<long long>(left + 1, 1, 60 * 1000));
            }
        }
        const int ready = ::poll(polled.data(), polled.size(), timeout);
        if (ready < 0 && errno != EINTR) break;
        if (ready <= 0) continue;
        if (polled[0].revents) {
            uint64_t count = 0;
            // Resets the count; otherwise the next poll would return at once.
            [[maybe_unused]] const ssize_t got = ::read(wakeFd_, &count, sizeof count);
        }
        std::vector<std::function<void()>> afters;
        {
            std::lock_guard lock(mutex_);
            if (stopped_) break;
            for (size_t i = 1; i < polled.size(); ++i) {
                if (!polled[i].revents) continue;
                // The lock was free during the poll, so dropOldest may have removed this socket
                // meanwhile.
                auto it = held_.find(polled[i].fd);
                if (it == held_.end()) continue;
                std::function<void()> after;
                // Erasing does not close: take has closed the socket or left it to `after`.
                if (take(it->first, it->second, after)) held_.erase(it);
                if (after) afters.push_back(std::move(after));
            }
        }
        for (auto& after : afters) after();
    }
    std::lock_guard lock(mutex_);
    // Also reached when poll fails, so that later awaitHead calls are refused instead of waiting
    // on a thread that has ended.
    stopped_ = true;
    for (const auto& [sock, held] : held_) ::close(sock);
    held_.clear();
    waiting_ = 0;
}

}  // namespace peer
