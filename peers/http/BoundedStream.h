#pragma once

#include <httplib.h>

#include <chrono>
#include <string>

namespace peer {

// One accepted connection of a local peer as the server library reads and writes it, plain or
// over TLS (`ssl` set, the socket non-blocking). Reading stops at a deadline for the whole
// request, its head included, however the bytes trickle in; each wait is also bounded by the
// read time-out. Writes wait at most the write time-out for room.
class BoundedStream : public httplib::Stream {
public:
    using Clock = std::chrono::steady_clock;

    BoundedStream(int sock, SSL* ssl, Clock::time_point deadline, double readSeconds, double writeSeconds);

    // The TLS handshake, within the deadline.
    bool handshake();

    bool is_readable() const override;
    bool is_writable() const override;
    ssize_t read(char* ptr, size_t size) override;
    ssize_t write(const char* ptr, size_t size) override;
    void get_remote_ip_and_port(std::string& ip, int& port) const override;
    void get_local_ip_and_port(std::string& ip, int& port) const override;
    socket_t socket() const override { return sock_; }

    // Whether a read ran into the deadline, and whether anything was written.
    bool expired() const { return expired_; }
    bool wrote() const { return wrote_; }

private:
    // Waits until the socket can be read (POLLIN) or written (POLLOUT); reading waits within the
    // deadline.
    bool waitFor(short events, bool reading) const;
    ssize_t readSome(char* ptr, size_t size);

    int sock_;
    SSL* ssl_;
    Clock::time_point deadline_;
    double readSeconds_;
    double writeSeconds_;
    mutable bool expired_ = false;
    bool wrote_ = false;
    std::string buffer_;
    size_t buffered_ = 0;  // read position in buffer_
};

}  // namespace peer
