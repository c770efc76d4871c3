#pragma once

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

// A raw connection to a local peer on 127.0.0.1, closed with the object.
class RawConnection {
public:
    using Clock = std::chrono::steady_clock;

    explicit RawConnection(int port) : fd_(::socket(AF_INET, SOCK_STREAM, 0)) {
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_port = htons(static_cast<uint16_t>(port));
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        connected_ = ::connect(fd_, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
    }
    ~RawConnection() { ::close(fd_); }
    RawConnection(const RawConnection&) = delete;
    RawConnection& operator=(const RawConnection&) = delete;

    bool connected() const { return connected_; }
    bool send(const std::string& bytes) { return send(bytes.data(), bytes.size()); }
    bool send(const char* bytes, size_t size) {
        size_t at = 0;
        while (at < size) {
            const ssize_t sent = ::send(fd_, bytes + at, size - at, MSG_NOSIGNAL);
            if (sent <= 0) return false;
            at += static_cast<size_t>(sent);
        }
        return true;
    }
    // Sends while the peer answers nothing: false as soon as an answer (or a close) comes before
    // all is sent, or after `seconds` (real time) with some still unsent.
    bool sendUnlessAnswered(const char* bytes, size_t size, double seconds) {
        const auto until = Clock::now() + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(seconds));
        size_t at = 0;
        while (at < size) {
            const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(until - Clock::now()).count();
            if (left <= 0) return false;
            pollfd one{fd_, POLLIN | POLLOUT, 0};
            if (::poll(&one, 1, static_cast<int>(left)) <= 0) continue;
            if (one.revents & (POLLIN | POLLHUP | POLLERR)) return false;
            const ssize_t sent = ::send(fd_, bytes + at, size - at, MSG_NOSIGNAL | MSG_DONTWAIT);
            if (sent > 0) at += static_cast<size_t>(sent);
            else if (sent == 0 || (errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR)) return false;
        }
        return true;
    }
    // The first line the peer sends (without its "\r\n"), once it has come whole; what came when
    // the peer closes or `seconds` (real time) pass first.
    std::string readLine(double seconds) {
        const auto until = Clock::now() + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(seconds));
        while (line_.find("\r\n") == std::string::npos) {
            const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(until - Clock::now()).count();
            if (left <= 0) break;
            pollfd one{fd_, POLLIN, 0};
            if (::poll(&one, 1, static_cast<int>(left)) <= 0) break;
            char buffer[4096];
            const ssize_t n = ::recv(fd_, buffer, sizeof buffer, 0);
            if (n <= 0) break;
            line_.append(buffer, static_cast<size_t>(n));
        }
        return line_.substr(0, line_.find("\r\n"));
    }
    // What the peer sends until it closes, or until `seconds` (real time) pass.
    std::string readUntilClosed(double seconds) {
        std::string got;
        const auto until = Clock::now() + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(seconds));
        for (;;) {
            const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(until - Clock::now()).count();
            if (left <= 0) break;
            pollfd one{fd_, POLLIN, 0};
            if (::poll(&one, 1, static_cast<int>(left)) <= 0) break;
            char buffer[4096];
            const ssize_t n = ::recv(fd_, buffer, sizeof buffer, 0);
            if (n <= 0) break;
            got.append(buffer, static_cast<size_t>(n));
        }
        return got;
    }

private:
    int fd_;
    bool connected_ = false;
    std::string line_;  // what readLine read
};

// Sends `perTurn` bytes of `text` (then "x" for ever) to each connection every `interval` seconds
// until destroyed.
class Drip {
public:
    Drip(std::vector<RawConnection*> connections, double interval,
         std::string text = "POST /upload HTTP/1.1\r\nHost: 127.0.0.1\r\nX-Slow: ", size_t perTurn = 1)
        : thread_([this, connections, interval, text, perTurn] {
              size_t at = 0;
              std::unique_lock lock(mutex_);
              while (!stop_) {
                  std::string turn;
                  for (size_t i = 0; i < perTurn; ++i, ++at) turn += at < text.size() ? text[at] : 'x';
                  for (auto* connection : connections) connection->send(turn);
                  stopped_.wait_for(lock, std::chrono::duration<double>(interval), [this] { return stop_; });
              }
          }) {}
    ~Drip() {
        {
            std::lock_guard lock(mutex_);
            stop_ = true;
        }
        stopped_.notify_all();
        thread_.join();
    }

private:
    std::mutex mutex_;
    std::condition_variable stopped_;
    bool stop_ = false;
    std::thread thread_;
};
