#include "peers/http/PeerConnections.h"

#include "peers/http/BoundedStream.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>

namespace peer {

namespace {

constexpr const char* kTimedOut =
    "HTTP/1.1 408 Request Timeout\r\nConnection: close\r\nContent-Type: text/plain\r\nContent-Length: 16\r\n\r\n"
    "request too slow";

}  // namespace

PeerConnections::PeerConnections(Limits limits) : limits_(limits) {}

void PeerConnections::serve(int sock, SSL_CTX* tls, const std::function<void(httplib::Stream&)>& process) {
    {
        std::lock_guard lock(mutex_);
        if (closing_) {
            ::close(sock);
            return;
        }
        open_.insert(sock);
    }
    const auto deadline = BoundedStream::Clock::now() + std::chrono::duration_cast<BoundedStream::Clock::duration>(
                                                            std::chrono::duration<double>(limits_.requestSeconds));
    SSL* ssl = nullptr;
    if (tls) {
        ssl = SSL_new(tls);
        if (ssl) {
            ::fcntl(sock, F_SETFL, ::fcntl(sock, F_GETFL) | O_NONBLOCK);
            SSL_set_fd(ssl, sock);
        }
    }
    if (!tls || ssl) {
        BoundedStream stream(sock, ssl, deadline, limits_.readSeconds, limits_.writeSeconds);
        if (stream.handshake()) {
            process(stream);
            // A request that ran out of time before any answer is told so.
            if (stream.expired() && !stream.wrote()) stream.write(kTimedOut, std::char_traits<char>::length(kTimedOut));
        }
        if (ssl) SSL_shutdown(ssl);
    }
    finish(sock);
    if (ssl) SSL_free(ssl);
}

void PeerConnections::finish(int sock) {
    ::shutdown(sock, SHUT_WR);
    // Closing with unread bytes would reset the connection and could lose the answer on the way.
    const auto until = std::chrono::steady_clock::now() + std::chrono::duration<double>(limits_.lingerSeconds);
    char drop[4096];
    for (;;) {
        const auto left =
            std::chrono::duration_cast<std::chrono::milliseconds>(until - std::chrono::steady_clock::now()).count();
        if (left <= 0) break;
        pollfd one{sock, POLLIN, 0};
        const int ready = ::poll(&one, 1, static_cast<int>(left));
        if (ready <= 0) break;
        const ssize_t got = ::recv(sock, drop, sizeof drop, MSG_DONTWAIT);
        if (got == 0 || (got < 0 && errno != EAGAIN && errno != EINTR)) break;
    }
    std::lock_guard lock(mutex_);
    open_.erase(sock);
    ::close(sock);
}

void PeerConnections::closeAll() {
    std::lock_guard lock(mutex_);
    closing_ = true;
    for (const int sock : open_) ::shutdown(sock, SHUT_RDWR);
}

}  // namespace peer
