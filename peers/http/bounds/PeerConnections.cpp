/*
 * Takes accepted sockets through to an answered and closed connection. A plain socket first waits
 * in waiter_ for its head and a TLS socket goes straight to dispatch; both reach serveNow on a
 * worker, which lists its stream in open_ while serving and gives the socket back to waiter_ to
 * linger. When jobs pile up, makeRoom ends the reading of slow connections so that their workers
 * come free. mutex_ guards open_, cutting_ and closing_, and closeAll sets closing_ before it
 * stops anything.
 */
#include "peers/http/bounds/PeerConnections.h"

#include "peers/common/BodyBudget.h"
#include "peers/http/bounds/BoundedStream.h"

#include <fcntl.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>

namespace peer {

namespace {

// Content-Length is written by hand and must match the body: "request too slow" is 16 bytes, so
// change the two together.
constexpr const char* kTimedOut =
    "HTTP/1.1 408 Request Timeout\r\nConnection: close\r\nContent-Type: text/plain\r\nContent-Length: 16\r\n\r\n"
    "request too slow";

constexpr const char* kHeadTooLarge =
    "HTTP/1.1 431 Request Header Fields Too Large\r\nConnection: close\r\nContent-Type: text/plain\r\n"
    "Content-Length: 22\r\n\r\nrequest head too large";

static_assert(ConnectionWaiter::kMaxHeadBytes == BoundedStream::kMaxHeadBytes,
              "the waiter hands over a head the stream still reads");

constexpr double kJudgedAfterSeconds = 1.0;

BoundedStream::Clock::time_point after(double seconds) {
    return BoundedStream::Clock::now() +
           std::chrono::duration_cast<BoundedStream::Clock::duration>(std::chrono::duration<double>(seconds));
}

}  // namespace

PeerConnections::PeerConnections(Limits limits)
    : limits_(limits), waiter_(limits.lingerSeconds, kTimedOut), workers_(limits.maxWorkers) {}

PeerConnections::~PeerConnections() { closeAll(); }

void PeerConnections::serve(int sock, SSL_CTX* tls, const std::function<void(httplib::Stream&)>& process) {
    if (tls) {
        dispatch(sock, [this, sock, tls, process] { serveNow(sock, tls, process, {}); });
        return;
    }
    // The tighter limit wins: 5 seconds for the head and 30 for the request give a wait of 5.
    const auto deadline = after(std::min(limits_.headSeconds, limits_.requestSeconds));
    const bool waiting = waiter_.awaitHead(sock, deadline, [this, process](int ready, std::string head) {
        dispatch(ready, [this, ready, process, head = std::move(head)]() mutable {
            serveNow(ready, nullptr, process, std::move(head));
        });
    });
    if (!waiting) ::close(sock);
}

void PeerConnections::dispatch(int sock, std::function<void()> job) {
    {
        std::lock_guard lock(mutex_);
        if (closing_) {
            ::close(sock);
            return;
        }
    }
    workers_.enqueue(std::move(job));
    // The backlog is read before mutex_ is taken, so the workers' own lock and mutex_ are never
    // held together.
    const size_t waitingJobs = workers_.backlog();
    if (waitingJobs == 0) return;
    std::lock_guard lock(mutex_);
    makeRoom(waitingJobs);
}

void PeerConnections::makeRoom(size_t waitingJobs) {
    const auto now = BoundedStream::Clock::now();
    // Connections already cut count as room on its way: with 3 jobs waiting and 1 cut still
    // ending, two more are looked for.
    while (cutting_ < waitingJobs) {
        // Bytes a second since its worker took it; the oldest of equals.
        Served* slowest = nullptr;
        int slowestSock = -1;
        double slowestRate = 0;
        for (auto& [sock, served] : open_) {
            if (served.cut || !served.stream->awaitingBytes()) continue;
            // A connection is judged once it has had a second: before, an upload going well may not
            // yet have had the processor to send much (the room still owed is made then).
            const double age = std::chrono::duration<double>(now - served.stream->started()).count();
            if (age < kJudgedAfterSeconds) continue;
            const double rate = static_cast<double>(served.stream->received()) / age;
            // One that keeps the pace its large body needs ends soon: it keeps its place. The
            // budget holds fewer such bodies than there are workers; bodies the room kept for small
            // requests takes can hold every worker, so they are cut like any other.
            if (served.stream->pacedBody() > BodyBudget::kSmallBytes && rate >= served.stream->leastRate()) continue;
            // 500 bytes in 10 seconds is a rate of 50 and goes before 2000 bytes in 20 seconds, a
            // rate of 100.
            if (!slowest || rate < slowestRate ||
                (rate == slowestRate && served.stream->started() < slowest->stream->started())) {
                slowest = &served;
                slowestSock = sock;
                slowestRate = rate;
            }
        }
        if (!slowest) break;
        // The entry stays in open_ until its worker is done; the mark keeps it from being chosen
        // twice and tells serveNow to lower cutting_.
        slowest->cut = true;
        ++cutting_;
        ::shutdown(slowestSock, SHUT_RD);
    }
    roomOwed_ = cutting_ < waitingJobs;
}

void PeerConnections::makeRoomOwed() {
    const size_t waitingJobs = workers_.backlog();
    std::lock_guard lock(mutex_);
    makeRoom(waitingJobs);
}

void PeerConnections::serveNow(int sock, SSL_CTX* tls, const std::function<void(httplib::Stream&)>& process,
                               std::string head) {
    BoundedStream::Pace pace;
    pace.deadline = after(limits_.requestSeconds);
    pace.graceSeconds = limits_.bodyGraceSeconds;
    pace.minBytesPerSecond = limits_.minBytesPerSecond;
    SSL* ssl = nullptr;
    if (tls) {
        ssl = SSL_new(tls);
        if (ssl) {
            ::fcntl(sock, F_SETFL, ::fcntl(sock, F_GETFL) | O_NONBLOCK);
            SSL_set_fd(ssl, sock);
        }
    }
    if (!tls || ssl) {
        BoundedStream stream(sock, ssl, pace, limits_.readSeconds, limits_.writeSeconds, std::move(head));
        // The stream must call this without mutex_ held, since makeRoomOwed locks it. Reading the
        // atomic first spares the lock when nothing is owed.
        stream.whenAwaiting([this] {
            if (!roomOwed_) return false;
            makeRoomOwed();
            return roomOwed_.load();
        });
        bool open = false;
        {
            // Testing closing_ and listing the stream under one lock leaves no gap: closeAll
            // either finds the stream in open_ or has already set closing_.
            std::lock_guard lock(mutex_);
            if (!closing_) open_[sock].stream = &stream;
            open = !closing_;
        }
        if (open && stream.handshake()) {
            {
                BoundedStream::Serving serving(stream);
                process(stream);
            }
            // A head past its bounds, or a request that ran out of time before any answer, is
            // told so.
            if (stream.headTooLarge())
                stream.writeAll(kHeadTooLarge, std::char_traits<char>::length(kHeadTooLarge));
            else if (stream.expired() && !stream.wrote())
                stream.writeAll(kTimedOut, std::char_traits<char>::length(kTimedOut));
        }
        if (ssl && open) SSL_shutdown(ssl);
        // open_ holds a bare pointer to the stream, so the entry goes while the stream still
        // lives; the lock, declared later, is released before the stream is destroyed. It also
        // goes before linger, as a closed socket's number can come back as a key for another
        // connection.
        std::lock_guard lock(mutex_);
        if (auto it = open_.find(sock); it != open_.end()) {
            if (it->second.cut) --cutting_;
            open_.erase(it);
        }
    }
    if (ssl) SSL_free(ssl);
    waiter_.linger(sock);
    bool quiet = false;
    {
        std::lock_guard lock(mutex_);
        quiet = open_.empty();
    }
    if (quiet && quiet_) quiet_();
}

void PeerConnections::closeAll() {
    {
        std::lock_guard lock(mutex_);
        closing_ = true;
        // Ending both directions wakes workers blocked on these sockets, which the join in
        // workers_.shutdown waits for.
        for (const auto& [sock, served] : open_) ::shutdown(sock, SHUT_RDWR);
    }
    waiter_.stop();
    workers_.shutdown();
}

}  // namespace peer
