#pragma once

#include <httplib.h>

#include <atomic>
#include <chrono>
#include <string>

namespace peer {

// One accepted connection of a local peer as the server library reads and writes it, plain or
// over TLS (`ssl` set, the socket non-blocking), starting with bytes already read (`head`).
// Reading stops at a deadline for the whole request, and earlier when the bytes come slower
// than a least rate once a grace has passed, however they trickle in; each wait is also bounded
// by the read time-out. Writes wait at most the write time-out for room.
class BoundedStream : public httplib::Stream {
public:
    using Clock = std::chrono::steady_clock;

    struct Pace {
        Clock::time_point deadline;      // for the whole request
        double graceSeconds = 0;         // from the start, before the least rate counts
        double minBytesPerSecond = 0;    // 0: no least rate
    };

    BoundedStream(int sock, SSL* ssl, Pace pace, double readSeconds, double writeSeconds, std::string head = {});

    // The TLS handshake, within the deadline.
    bool handshake();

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
    Clock::time_point started() const { return start_; }

    // Whether a read ran into the deadline, and whether anything was written.
    bool expired() const { return expired_; }
    bool wrote() const { return wrote_; }

private:
    // Waits until the socket can be read (POLLIN) or written (POLLOUT); reading waits within the
    // deadline.
    bool waitFor(short events, bool reading) const;
    // When reading must have ended: the deadline, or sooner by the least rate.
    Clock::time_point readDeadline() const;
    ssize_t readSome(char* ptr, size_t size);

    int sock_;
    SSL* ssl_;
    Pace pace_;
    Clock::time_point start_;
    std::atomic<size_t> received_{0};
    mutable std::atomic<bool> awaiting_{false};
    double readSeconds_;
    double writeSeconds_;
    mutable bool expired_ = false;
    bool wrote_ = false;
    std::string buffer_;
    size_t buffered_ = 0;  // read position in buffer_
};

}  // namespace peer
