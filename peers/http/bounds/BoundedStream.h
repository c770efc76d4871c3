#pragma once

#include <httplib.h>

#include <atomic>
#include <functional>
#include <chrono>
#include <string>

namespace peer {

// One accepted connection of a local peer as the server library reads and writes it, plain or
// over TLS (`ssl` set, the socket non-blocking), starting with bytes already read (`head`).
// Reading stops at a deadline for the whole request, and earlier when the bytes come slower
// than a least rate once a grace has passed, however they trickle in; each wait is also bounded
// by the read time-out. Writes wait at most the write time-out for room.
// The head (request line and header lines, up to the blank line) may hold kMaxHeadBytes and
// kMaxHeaderLines lines: reading stops past either, the library's answer is dropped and the
// connection's owner answers 431 (see headTooLarge).
class BoundedStream : public httplib::Stream {
public:
    using Clock = std::chrono::steady_clock;

    static constexpr size_t kMaxHeadBytes = 32 * 1024;
    static constexpr size_t kMaxHeaderLines = 128;

    struct Pace {
        Clock::time_point deadline;      // for the whole request
        double graceSeconds = 0;         // from the start, before the least rate counts
        double minBytesPerSecond = 0;    // 0: no least rate
    };

    BoundedStream(int sock, SSL* ssl, Pace pace, double readSeconds, double writeSeconds, std::string head = {});

    // The TLS handshake, within the deadline.
    bool handshake();

    // A body of `bodyBytes` keeps room for itself: it must come at a pace that ends it within
    // the deadline (after the grace), or reading stops, so a slow one gives its room back.
    void keepPaceFor(size_t bodyBytes);
    // The stream a worker is serving on this thread, while PeerConnections serves it; else null.
    static BoundedStream* servingOnThisThread();
    class Serving {
    public:
        explicit Serving(BoundedStream& stream);
        ~Serving();
        Serving(const Serving&) = delete;
        Serving& operator=(const Serving&) = delete;
    };
    // Writes all of `bytes` past what the library writes, even after a head too large.
    bool writeAll(const char* bytes, size_t size);

    bool is_readable() const override;
    bool is_writable() const override;
    ssize_t read(char* ptr, size_t size) override;
    ssize_t write(const char* ptr, size_t size) override;
    void get_remote_ip_and_port(std::string& ip, int& port) const override;
    void get_local_ip_and_port(std::string& ip, int& port) const override;
    socket_t socket() const override { return sock_; }

    // What has come so far, head included, since the stream was made; and whether a read waits
    // on the client now. Safe to read from any thread.
    size_t received() const { return received_; }
    bool awaitingBytes() const { return awaiting_; }
    // Called on the reading thread each time a read begins to wait on the client, and again every
    // kAwaitingCheckSeconds of the wait while it answers true; set before the stream is read.
    static constexpr double kAwaitingCheckSeconds = 0.25;
    void whenAwaiting(std::function<bool()> awaiting) { whenAwaiting_ = std::move(awaiting); }
    Clock::time_point started() const { return start_; }
    // The least rate its bytes must keep, and the body it keeps it for (see keepPaceFor); safe
    // to read from any thread.
    double leastRate() const { return leastRate_; }
    size_t pacedBody() const { return pacedBody_; }

    // Whether a read ran into the deadline, whether the head passed its bounds, and whether
    // anything was written.
    bool expired() const { return expired_; }
    bool headTooLarge() const { return headTooLarge_; }
    bool wrote() const { return wrote_; }

private:
    // Waits until the socket can be read (POLLIN) or written (POLLOUT); reading waits within the
    // deadline.
    bool waitFor(short events, bool reading) const;
    // When reading must have ended: the deadline, or sooner by the least rate.
    Clock::time_point readDeadline() const;
    ssize_t readSome(char* ptr, size_t size);
    ssize_t send(const char* ptr, size_t size);
    // Follows the head through bytes handed to the library; false once it passes its bounds.
    bool noteHead(const char* bytes, size_t size);

    int sock_;
    SSL* ssl_;
    Pace pace_;
    std::atomic<double> leastRate_;  // the pace's least rate, raised by keepPaceFor
    std::atomic<size_t> pacedBody_{0};
    Clock::time_point start_;
    std::atomic<size_t> received_{0};
    mutable std::atomic<bool> awaiting_{false};
    std::function<bool()> whenAwaiting_;
    double readSeconds_;
    double writeSeconds_;
    mutable bool expired_ = false;
    bool headEnded_ = false;
    bool headTooLarge_ = false;
    size_t headBytes_ = 0;
    size_t headLines_ = 0;
    size_t lineBytes_ = 0;
    char lastHeadByte_ = 0;
    bool wrote_ = false;
    std::string buffer_;
    size_t buffered_ = 0;  // read position in buffer_
};

}  // namespace peer
