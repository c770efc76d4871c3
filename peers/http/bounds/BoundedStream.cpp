/*
 * Carries a connection's bytes between its socket, or the TLS session on it, and the server
 * library, under limits of time and size. A read that must wait goes through readSome to waitFor,
 * which checks a deadline worked out from the bytes received so far; noteHead then follows the
 * bytes until the head ends. Writes go through send, which waits for room but is not held to the
 * request's deadline. Once noteHead refuses the head, read fails and write discards what it is
 * given, while writeAll still sends.
 */
#include "peers/http/bounds/BoundedStream.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <utility>

namespace peer {

namespace {

constexpr size_t kBufferSize = 4096;

// For a family other than IPv4 and IPv6, `ip` becomes empty and `port` keeps its value.
void addressOf(const sockaddr_storage& address, std::string& ip, int& port) {
    char text[INET6_ADDRSTRLEN] = {};
    if (address.ss_family == AF_INET) {
        const auto& v4 = reinterpret_cast<const sockaddr_in&>(address);
        inet_ntop(AF_INET, &v4.sin_addr, text, sizeof text);
        port = ntohs(v4.sin_port);
    } else if (address.ss_family == AF_INET6) {
        const auto& v6 = reinterpret_cast<const sockaddr_in6&>(address);
        inet_ntop(AF_INET6, &v6.sin6_addr, text, sizeof text);
        port = ntohs(v6.sin6_port);
    }
    ip = text;
}

}  // namespace

namespace {
thread_local BoundedStream* serving = nullptr;
}  // namespace

BoundedStream::Serving::Serving(BoundedStream& stream) { serving = &stream; }
// Resets to null rather than to the pointer before it, so two Serving objects must not be nested
// on one thread.
BoundedStream::Serving::~Serving() { serving = nullptr; }
BoundedStream* BoundedStream::servingOnThisThread() { return serving; }

void BoundedStream::keepPaceFor(size_t bodyBytes) {
    // The time the body has once the grace is over. With a deadline 60 s after the start, a grace
    // of 10 s and a body of 5,000,000 bytes, the rate becomes 100,000 bytes per second.
    const double window = std::chrono::duration<double>(pace_.deadline - start_).count() - pace_.graceSeconds;
    // The grace already covers the whole time allowed, so the rate stays as it was and the
    // division below never sees zero.
    if (window <= 0) return;
    pacedBody_ = bodyBytes;
    leastRate_ = std::max(leastRate_.load(), static_cast<double>(bodyBytes) / window);
}

// The counters are members, so a head may be split anywhere between calls. Bytes after the blank
// line are not counted, since the loop stops there.
bool BoundedStream::noteHead(const char* bytes, size_t size) {
    for (size_t i = 0; i < size && !headEnded_; ++i) {
        const char byte = bytes[i];
        ++headBytes_;
        ++lineBytes_;
        if (byte == '\n') {
            // A line of "\r\n" alone ends the head.
            if (lineBytes_ == 2 && lastHeadByte_ == '\r') headEnded_ = true;
            else ++headLines_;
            lineBytes_ = 0;
        }
        lastHeadByte_ = byte;
        // The request line and kMaxHeaderLines more.
        if (headBytes_ > kMaxHeadBytes || headLines_ > kMaxHeaderLines + 1) {
            headTooLarge_ = true;
            return false;
        }
    }
    return true;
}

// Bytes read before the stream existed count as received, so they earn time under the least rate,
// while the clock starts only here.
BoundedStream::BoundedStream(int sock, SSL* ssl, Pace pace, double readSeconds, double writeSeconds, std::string head)
    : sock_(sock),
      ssl_(ssl),
      pace_(pace),
      leastRate_(pace.minBytesPerSecond),
      start_(Clock::now()),
      received_(head.size()),
      readSeconds_(readSeconds),
      writeSeconds_(writeSeconds),
      buffer_(std::move(head)) {}

BoundedStream::Clock::time_point BoundedStream::readDeadline() const {
    const double rate = leastRate_;
    if (rate <= 0) return pace_.deadline;
    // With a grace of 5 s and a rate of 1000, a client that has sent 20,000 bytes may read on
    // until 25 s after the start. Each byte received moves this limit later, up to the request's
    // deadline.
    const double allowed = pace_.graceSeconds + static_cast<double>(received_) / rate;
    return std::min(pace_.deadline, start_ + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(allowed)));
}

// A false result has several causes; expired_ is set only when the request's deadline or the least
// rate ended the wait, not when the read time-out or a poll failure did.
bool BoundedStream::waitFor(short events, bool reading) const {
    const auto until = Clock::now() + std::chrono::duration_cast<Clock::duration>(
                                          std::chrono::duration<double>(reading ? readSeconds_ : writeSeconds_));
    for (;;) {
        auto end = until;
        if (reading) {
            const auto deadline = readDeadline();
            if (deadline <= Clock::now()) {
                expired_ = true;
                return false;
            }
            end = std::min(end, deadline);
            awaiting_ = true;
            // A true answer shortens this poll only: the loop then comes round and asks again,
            // until the time-out or deadline is reached.
            if (whenAwaiting_ && whenAwaiting_())
                end = std::min(end, Clock::now() + std::chrono::duration_cast<Clock::duration>(
                                                       std::chrono::duration<double>(kAwaitingCheckSeconds)));
        }
        const double seconds = std::max(0.0, std::chrono::duration<double>(end - Clock::now()).count());
        pollfd one{sock_, events, 0};
        // The cast drops the fraction of a millisecond; adding one keeps the poll from ending just
        // early and spinning through the loop.
        const int ready = ::poll(&one, 1, static_cast<int>(seconds * 1000) + 1);
        awaiting_ = false;
        // An error or hang-up on the socket also counts as ready, so the read or write that
        // follows reports it.
        if (ready > 0) return true;
        if (ready < 0 && errno != EINTR) return false;
        const auto now = Clock::now();
        if (reading && now >= readDeadline()) {
            expired_ = true;
            return false;
        }
        if (now >= until) return false;
    }
}

bool BoundedStream::handshake() {
    if (!ssl_) return true;
    for (;;) {
        // Handshake bytes are not added to received_, so under a least rate they earn no time
        // beyond the grace.
        const int done = SSL_accept(ssl_);
        if (done == 1) return true;
        const int error = SSL_get_error(ssl_, done);
        if (error == SSL_ERROR_WANT_READ) {
            if (!waitFor(POLLIN, true)) return false;
        } else if (error == SSL_ERROR_WANT_WRITE) {
            if (!waitFor(POLLOUT, false)) return false;
        } else {
            return false;
        }
    }
}

bool BoundedStream::is_readable() const {
    if (buffered_ < buffer_.size()) return true;
    // Bytes OpenSSL has already decrypted no longer show on the socket, so polling could wait for
    // data that is here.
    if (ssl_ && SSL_pending(ssl_) > 0) return true;
    return waitFor(POLLIN, true);
}

bool BoundedStream::is_writable() const { return waitFor(POLLOUT, false); }

ssize_t BoundedStream::readSome(char* ptr, size_t size) {
    for (;;) {
        if (ssl_) {
            // OpenSSL takes the size as an int, hence the cap.
            const int got = SSL_read(ssl_, ptr, static_cast<int>(std::min<size_t>(size, 1 << 30)));
            if (got > 0) {
                received_ += static_cast<size_t>(got);
                return got;
            }
            const int error = SSL_get_error(ssl_, got);
            // The client ended the TLS session properly: this is the end of the stream, not an
            // error.
            if (error == SSL_ERROR_ZERO_RETURN) return 0;
            if (error == SSL_ERROR_WANT_READ) {
                if (!waitFor(POLLIN, true)) return -1;
                continue;
            }
            if (error == SSL_ERROR_WANT_WRITE) {
                if (!waitFor(POLLOUT, false)) return -1;
                continue;
            }
            return -1;
        }
        if (!waitFor(POLLIN, true)) return -1;
        const ssize_t got = ::recv(sock_, ptr, size, 0);
        if (got >= 0) {
            received_ += static_cast<size_t>(got);
            return got;
        }
        if (errno != EINTR && errno != EAGAIN && errno != EWOULDBLOCK) return -1;
    }
}

ssize_t BoundedStream::read(char* ptr, size_t size) {
    if (headTooLarge_) return -1;
    ssize_t n = 0;
    if (buffered_ < buffer_.size()) {
        // Leftovers are returned alone, even when fewer than asked for: with 10 bytes left and
        // 4096 wanted, the caller gets 10 without waiting on the socket.
        n = static_cast<ssize_t>(std::min(size, buffer_.size() - buffered_));
        std::memcpy(ptr, buffer_.data() + buffered_, static_cast<size_t>(n));
        buffered_ += static_cast<size_t>(n);
    } else if (size >= kBufferSize) {
        n = readSome(ptr, size);
    } else {
        // The library reads the head a byte at a time: fill a buffer instead.
        buffer_.resize(kBufferSize);
        const ssize_t got = readSome(buffer_.data(), kBufferSize);
        if (got <= 0) {
            buffer_.clear();
            buffered_ = 0;
            return got;
        }
        buffer_.resize(static_cast<size_t>(got));
        n = static_cast<ssize_t>(std::min(size, buffer_.size()));
        std::memcpy(ptr, buffer_.data(), static_cast<size_t>(n));
        buffered_ = static_cast<size_t>(n);
    }
    // Counts what is handed over, not what was buffered. On refusal the piece just copied is
    // withheld by returning -1, and later reads fail at once.
    if (n > 0 && !headEnded_ && !noteHead(ptr, static_cast<size_t>(n))) return -1;
    return n;
}

ssize_t BoundedStream::write(const char* ptr, size_t size) {
    // A head too large is answered by the connection's owner, not by the library.
    if (headTooLarge_) return static_cast<ssize_t>(size);
    return send(ptr, size);
}

bool BoundedStream::writeAll(const char* bytes, size_t size) {
    size_t at = 0;
    while (at < size) {
        // Goes to send directly, because write would discard the bytes after a head too large.
        const ssize_t sent = send(bytes + at, size - at);
        if (sent <= 0) return false;
        at += static_cast<size_t>(sent);
    }
    return true;
}

ssize_t BoundedStream::send(const char* ptr, size_t size) {
    for (;;) {
        if (ssl_) {
            // A retry repeats the same pointer and size, as OpenSSL requires after an unfinished
            // write.
            const int sent = SSL_write(ssl_, ptr, static_cast<int>(std::min<size_t>(size, 1 << 30)));
            if (sent > 0) {
                wrote_ = true;
                return sent;
            }
            const int error = SSL_get_error(ssl_, sent);
            if (error == SSL_ERROR_WANT_WRITE) {
                if (!waitFor(POLLOUT, false)) return -1;
                continue;
            }
            if (error == SSL_ERROR_WANT_READ) {
                // Polls directly instead of calling waitFor for reading, so a write is bounded by
                // the write time-out and cannot mark the request as expired.
                pollfd one{sock_, POLLIN, 0};
                if (::poll(&one, 1, static_cast<int>(writeSeconds_ * 1000)) <= 0) return -1;
                continue;
            }
            return -1;
        }
        if (!waitFor(POLLOUT, false)) return -1;
        // Without MSG_NOSIGNAL, a client that has gone would raise SIGPIPE, which by default ends
        // the process.
        const ssize_t sent = ::send(sock_, ptr, size, MSG_NOSIGNAL);
        if (sent >= 0) {
            wrote_ = true;
            return sent;
        }
        if (errno != EINTR && errno != EAGAIN && errno != EWOULDBLOCK) return -1;
    }
}

void BoundedStream::get_remote_ip_and_port(std::string& ip, int& port) const {
    sockaddr_storage address{};
    socklen_t length = sizeof address;
    // If the call fails, both outputs keep what the caller put in them.
    if (::getpeername(sock_, reinterpret_cast<sockaddr*>(&address), &length) == 0) addressOf(address, ip, port);
}

void BoundedStream::get_local_ip_and_port(std::string& ip, int& port) const {
    sockaddr_storage address{};
    socklen_t length = sizeof address;
    if (::getsockname(sock_, reinterpret_cast<sockaddr*>(&address), &length) == 0) addressOf(address, ip, port);
}

}  // namespace peer
