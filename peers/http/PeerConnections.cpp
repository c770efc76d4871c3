/*
 * Takes each accepted socket from arrival to close. A plain socket goes first to waiter_, which
 * calls back once the head is in; the job then passes through dispatch_ to serveNow, while a TLS
 * socket enters serveNow at once on the calling thread. serveNow runs the request over a
 * BoundedStream and hands the socket back to waiter_ to linger. mutex_ guards dispatch_, closing_
 * and open_, the sockets closeAll may shut down.
 */
#include "peers/http/PeerConnections.h"

#include "peers/http/BoundedStream.h"

#include <fcntl.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>

namespace peer {

namespace {

constexpr const char* kTimedOut =
    "HTTP/1.1 408 Request Timeout\r\nConnection: close\r\nContent-Type: text/plain\r\nContent-Length: 16\r\n\r\n"
    "request too slow";

BoundedStream::Clock::time_point after(double seconds) {
    return BoundedStream::Clock::now() +
           std::chrono::duration_cast<BoundedStream::Clock::duration>(std::chrono::duration<double>(seconds));
}

}  // namespace

PeerConnections::PeerConnections(Limits limits) : limits_(limits), waiter_(limits.lingerSeconds, kTimedOut) {}

PeerConnections::~PeerConnections() { waiter_.stop(); }

void PeerConnections::setDispatch(Dispatch dispatch) {
    std::lock_guard lock(mutex_);
    dispatch_ = std::move(dispatch);
}

void PeerConnections::serve(int sock, SSL_CTX* tls, const std::function<void(httplib::Stream&)>& process) {
    if (tls) {
        serveNow(sock, tls, process, {});
        return;
    }
    // The smaller limit wins: with the defaults, 5 of 5 and 30 seconds. serveNow counts
    // requestSeconds afresh when it starts.
    const auto deadline = after(std::min(limits_.headSeconds, limits_.requestSeconds));
    const bool waiting = waiter_.awaitHead(sock, deadline, [this, process](int ready, std::string head) {
        Dispatch dispatch;
        {
            // Copied under the lock but called outside it: a dispatch that runs the job at once
            // would otherwise deadlock in serveNow on mutex_.
            std::lock_guard lock(mutex_);
            if (!closing_) dispatch = dispatch_;
        }
        if (!dispatch) {
            ::close(ready);
            return;
        }
        dispatch([this, ready, process, head = std::move(head)]() mutable {
            serveNow(ready, nullptr, process, std::move(head));
        });
    });
    if (!waiting) ::close(sock);
}

void PeerConnections::serveNow(int sock, SSL_CTX* tls, const std::function<void(httplib::Stream&)>& process,
                               std::string head) {
    {
        std::lock_guard lock(mutex_);
        // Check and insert share one lock, so either closeAll finds the socket in open_ or this
        // sees closing_.
        if (closing_) {
            ::close(sock);
            return;
        }
        open_.insert(sock);
    }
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
        // The inner scope destroys the stream before SSL_free releases the session it uses.
        BoundedStream stream(sock, ssl, pace, limits_.readSeconds, limits_.writeSeconds, std::move(head));
        if (stream.handshake()) {
            process(stream);
            // A request that ran out of time before any answer is told so.
            if (stream.expired() && !stream.wrote()) stream.write(kTimedOut, std::char_traits<char>::length(kTimedOut));
        }
        if (ssl) SSL_shutdown(ssl);
    }
    if (ssl) SSL_free(ssl);
    {
        // Leaves open_ before lingering: once closed, the descriptor number may be reused, and
        // closeAll would shut down another connection.
        std::lock_guard lock(mutex_);
        open_.erase(sock);
    }
    waiter_.linger(sock);
}

void PeerConnections::closeAll() {
    {
        std::lock_guard lock(mutex_);
        closing_ = true;
        dispatch_ = nullptr;
        // Shut down, not closed: the worker still holds the descriptor, and its blocked reads and
        // writes end.
        for (const int sock : open_) ::shutdown(sock, SHUT_RDWR);
    }
    // Outside the lock, so a waiter callback can still take mutex_.
    waiter_.stop();
}

}  // namespace peer
