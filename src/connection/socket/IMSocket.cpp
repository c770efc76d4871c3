/*
 * Runs one non-blocking TCP connection on the main run loop. connetByHost resolves the address,
 * startConnect opens the socket and registers its watch, and finishConnect moves the state to
 * Connected once the kernel reports the outcome. From then on onEvents feeds readable bytes
 * through the framer and drains queued writes. Delegate calls are posted to the loop instead of
 * being made in place; a posted connect result or error carries the generation it was made in, so
 * a later cut silences it. A watched socket ends through closeFd, which resets the per-connection
 * state.
 */
#include "connection/socket/IMSocket.h"

#include "foundation/Clock.h"
#include "foundation/GlobalQueue.h"
#include "foundation/Log.h"
#include "foundation/RunLoop.h"

#include <algorithm>
#include <map>
#include <utility>
#include <vector>
#include <arpa/inet.h>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <netdb.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

SocketError errorFrom(int code) { return SocketError{code, std::strerror(code)}; }

// Names a delivery in the main loop's task times by its packets' commands: "cmd 2 x499, cmd 4 x1".
void nameDelivery(const std::vector<std::pair<CSHeader, std::string>>& packets) {
    auto& loop = fd::RunLoop::main();
    if (!loop.timesTasks()) return;
    // An ordered map, so the text lists the commands by ascending number whatever order the
    // packets came in.
    std::map<int32_t, size_t> counts;
    for (const auto& packet : packets) ++counts[packet.first.cmdInt];
    std::string text;
    for (const auto& [cmd, count] : counts)
        text += (text.empty() ? "cmd " : ", cmd ") + std::to_string(cmd) + " x" + std::to_string(count);
    loop.nameTask("packets", text);
}

}  // namespace

IMSocket& IMSocket::sharedInstance() {
    // Allocated once and never deleted, so no destructor runs at exit while posted tasks may still
    // refer to the object.
    static IMSocket* instance = new IMSocket();
    return *instance;
}

void IMSocket::connetByHost(const std::string& host, uint16_t port) {
    host_ = host;
    port_ = port;
    // The cut bumps the generation, so the value read below belongs to this attempt alone. The
    // state is set after it, because closeFd leaves Idle behind.
    cutOffSocket();
    state_ = State::Connecting;
    uint64_t generation = generation_;

    // An address needs no lookup; a host name is looked up off the main thread, so a slow
    // resolver never holds up the loop.
    Resolved numeric = resolve(host, port, true);
    if (numeric.rc == 0) {
        startConnect(numeric);
        return;
    }
    // The queued task works on copied values and touches no member; the result is applied only in
    // the task posted back to the main loop.
    fd::dispatchGlobal([host, port, generation] {
        Resolved resolved = resolve(host, port, false);
        fd::RunLoop::main().post([generation, resolved] {
            // A disconnect during the lookup leaves the generation as it was but sets Idle, which
            // is why the state is tested as well.
            auto& self = IMSocket::sharedInstance();
            // A cut or a newer connect made since asked for a different outcome.
            if (generation != self.generation_ || self.state_ != State::Connecting || self.fd_ >= 0) return;
            self.startConnect(resolved);
        });
    });
}

IMSocket::Resolved IMSocket::resolve(const std::string& host, uint16_t port, bool numericOnly) {
    Resolved resolved;
    addrinfo hints{};
    hints.ai_family = AF_UNSPEC;
    hints.ai_socktype = SOCK_STREAM;
    // AI_NUMERICHOST makes getaddrinfo fail on a name instead of looking it up, so the first call
    // from connetByHost does not wait for a resolver.
    hints.ai_flags = AI_NUMERICSERV | (numericOnly ? AI_NUMERICHOST : 0);
    addrinfo* result = nullptr;
    std::string service = std::to_string(port);
    resolved.rc = ::getaddrinfo(host.c_str(), service.c_str(), &hints, &result);
    if (resolved.rc != 0 || result == nullptr) {
        // Success with an empty list becomes an error here, because callers look only at rc.
        if (resolved.rc == 0) resolved.rc = EAI_NONAME;
        resolved.message = ::gai_strerror(resolved.rc);
        if (result) ::freeaddrinfo(result);
        return resolved;
    }
    // An IPv4 address first, as servers listen there; else the first of any kind.
    const addrinfo* chosen = result;
    for (const addrinfo* a = result; a != nullptr; a = a->ai_next) {
        if (a->ai_family == AF_INET) {
            chosen = a;
            break;
        }
    }
    resolved.family = chosen->ai_family;
    // Bounded by the room in sockaddr_storage. The address is copied because the list it lives in
    // is freed below.
    resolved.length = static_cast<socklen_t>(std::min<size_t>(chosen->ai_addrlen, sizeof resolved.address));
    std::memcpy(&resolved.address, chosen->ai_addr, resolved.length);
    ::freeaddrinfo(result);
    return resolved;
}

void IMSocket::startConnect(const Resolved& resolved) {
    uint64_t generation = generation_;
    // For failures before fd_ is set: there is no watch or queue to tear down, so only the state
    // is reset. Posting the report means the delegate hears of it after the caller has returned.
    auto fail = [this, generation](SocketError error) {
        state_ = State::Idle;
        FD_LOG("断开连接");
        fd::RunLoop::main().post([this, generation, error] {
            if (generation != generation_) return;
            if (auto d = delegate.lock()) d->didReceiveError(error);
        });
    };
    if (resolved.rc != 0) {
        fail(SocketError{resolved.rc, resolved.message});
        return;
    }
    int fd = ::socket(resolved.family, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    if (fd < 0) {
        fail(errorFrom(errno));
        return;
    }
    // TCP_NODELAY turns off Nagle's algorithm, so a small packet does not wait for earlier data to
    // be acknowledged.
    int one = 1;
    ::setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
    int rc = ::connect(fd, reinterpret_cast<const sockaddr*>(&resolved.address), resolved.length);
    // Saved at once, since a later call such as close may overwrite errno.
    int err = errno;
    // EINPROGRESS is the usual answer of a non-blocking connect; the outcome then shows up as
    // write readiness.
    if (rc != 0 && err != EINPROGRESS) {
        ::close(fd);
        fail(errorFrom(err));
        return;
    }
    fd_ = fd;
    state_ = State::Connecting;
    watch_ = fd::RunLoop::main().watchFd(fd_, fd::FdEvents::Write | fd::FdEvents::Error,
                                         [this](fd::FdEvents events) { onEvents(events); });
    // The connection may be made at once. The watch already exists by now, so finishConnect can
    // change its events through updateWatch.
    if (rc == 0) finishConnect();
}

int IMSocket::localPort() const {
    if (fd_ < 0) return 0;
    sockaddr_storage local{};
    socklen_t len = sizeof local;
    if (::getsockname(fd_, reinterpret_cast<sockaddr*>(&local), &len) != 0) return 0;
    if (local.ss_family == AF_INET) return ntohs(reinterpret_cast<sockaddr_in*>(&local)->sin_port);
    if (local.ss_family == AF_INET6) return ntohs(reinterpret_cast<sockaddr_in6*>(&local)->sin6_port);
    return 0;
}

void IMSocket::onEvents(fd::FdEvents events) {
    if (fd_ < 0) return;
    uint64_t generation = generation_;
    if (state_ == State::Connecting) {
        finishConnect();
        return;
    }
    // An Error event is handled by reading: recv returns the pending error or the end of the
    // stream, and the connection ends on the same path as any other failed read.
    if (fd::has(events, fd::FdEvents::Read) || fd::has(events, fd::FdEvents::Error)) {
        readAvailable();
        // The read may have closed the socket, and a Write event of the same wake-up then has
        // nothing left to flush.
        if (generation != generation_ || fd_ < 0) return;
    }
    if (fd::has(events, fd::FdEvents::Write)) flushWrites();
}

void IMSocket::finishConnect() {
    int err = 0;
    socklen_t len = sizeof err;
    // SO_ERROR holds the result of the asynchronous connect. A 0 alone does not prove that the
    // connection is made, hence the getpeername below.
    if (::getsockopt(fd_, SOL_SOCKET, SO_ERROR, &err, &len) != 0) err = errno;
    if (err != 0) {
        disconnect(errorFrom(err));
        return;
    }
    sockaddr_storage peer{};
    socklen_t peerLen = sizeof peer;
    if (::getpeername(fd_, reinterpret_cast<sockaddr*>(&peer), &peerLen) != 0) {
        // Still connecting: the write readiness was spurious.
        if (errno == ENOTCONN) return;
        disconnect(errorFrom(errno));
        return;
    }
    state_ = State::Connected;
    // The end positions in pendingWrites_ count from the start of the connection, so the counter
    // restarts with it.
    written_ = 0;
    framer_.clear();
    FD_LOG("连接成功 host =%s,port =%d", host_.c_str(), port_);
    updateWatch();
    uint64_t generation = generation_;
    std::string host = host_;
    uint16_t port = port_;
    fd::RunLoop::main().post([this, generation, host, port] {
        if (generation != generation_) return;
        if (auto d = delegate.lock()) d->didConnectToHost(host, port);
    });
}

void IMSocket::readAvailable() {
    // A packet larger than 64 KiB arrives over several wake-ups; the framer keeps the part until
    // the rest is there.
    char chunk[64 * 1024];
    // Every packet of this wake-up goes to the loop as one task (a burst is not a task per
    // packet), ahead of any disconnection the same reads find.
    auto packets = std::make_shared<std::vector<std::pair<CSHeader, std::string>>>(std::move(sparePackets_));
    sparePackets_.clear();
    // Posting keeps the delegate out of the recv loop, so a handler may cut or reconnect the
    // socket without pulling it away from under a read.
    auto deliver = [this, packets] {
        if (packets->empty()) return;
        fd::RunLoop::main().post([this, packets] {
            nameDelivery(*packets);
            for (auto& [header, body] : *packets) {
                // Locked anew for each packet, since a handler may let the delegate go; the rest
                // of the list is then not delivered.
                auto d = delegate.lock();
                if (!d) return;
                d->didReceiveWithHeader(header, body);
            }
            packets->clear();
            // Clearing keeps the capacity, and the list becomes the spare only if it has more room
            // than the present one.
            if (packets->capacity() > sparePackets_.capacity()) sparePackets_.swap(*packets);
        });
    };
    for (;;) {
        ssize_t n = ::recv(fd_, chunk, sizeof chunk, 0);
        if (n > 0) {
            framer_.append(std::string_view(chunk, static_cast<size_t>(n)),
                           [&packets](const CSHeader& header, std::string body) {
                               packets->emplace_back(header, std::move(body));
                           });
            // One chunk a wake-up: the loop delivers it before reading on, so a burst waits in
            // the socket rather than in memory, and the packets' list is reused.
            return deliver();
        }
        if (n == 0) {
            deliver();
            disconnect(std::nullopt);
            return;
        }
        if (errno == EINTR) continue;
        if (errno == EAGAIN || errno == EWOULDBLOCK) return deliver();
        deliver();
        disconnect(errorFrom(errno));
        return;
    }
}

void IMSocket::sendMsgWithCSHeader(const CSHeader& header, const std::string& body, bool flushNow) {
    if (state_ == State::Connected) {
        writeDataByCSHeader(header, body, kWriteTimeout, 0, flushNow);
        return;
    }
    // Not connected: the packet is dropped; an attempt under way ends here.
    if (state_ == State::Connecting) disconnect(std::nullopt);
}

void IMSocket::writeDataByCSHeader(const CSHeader& header, const std::string& body, double timeout, long tag,
                                   bool flushNow) {
    if (state_ != State::Connected) return;
    // Header fields and lengths only: a body may hold credentials.
    FD_LOG("发包流: cmd=%d org_len=%d bytes=%zu", header.cmdInt, header.org_len,
           static_cast<size_t>(CSHeader::kLength) + body.size());
    // Taken before the append. When bytes were already waiting for the socket to take them,
    // another send now would most likely be refused too.
    bool wasIdle = pendingWriteBytes() == 0;
    out_ += header.getCSheaderData();
    out_ += body;
    // A position in the connection's stream, not a length: with 100 bytes written and 30 queued, a
    // packet of 48 + 12 bytes ends at 190.
    uint64_t end = written_ + pendingWriteBytes();
    pendingWrites_.push_back({end, fd::clock().now() + timeout});
    // Otherwise the write readiness asked for below flushes it at this pass's look at descriptors.
    if (flushNow && (wasIdle || heldBack_)) {
        // Held-back packets were queued by choice and not refused by the socket, so this sends
        // them first and then the new one.
        flushWrites();
    } else if (!flushNow) {
        heldBack_ = true;
    }
    // The flush may have failed and closed the socket; there is then no watch or timer to update.
    if (fd_ >= 0 && state_ == State::Connected) {
        updateWatch();
        armWriteTimer();
    }
}

void IMSocket::flushWrites() {
    heldBack_ = false;
    while (pendingWriteBytes() > 0) {
        // MSG_NOSIGNAL turns a write to a closed connection into an EPIPE error instead of a
        // SIGPIPE, which ends the process by default.
        ssize_t n = ::send(fd_, out_.data() + outStart_, pendingWriteBytes(), MSG_NOSIGNAL);
        if (n > 0) {
            outStart_ += static_cast<size_t>(n);
            written_ += static_cast<uint64_t>(n);
            continue;
        }
        if (n < 0 && errno == EINTR) continue;
        if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) break;
        // A send that returns 0 sets no errno, so EPIPE is reported for it.
        disconnect(errorFrom(n < 0 ? errno : EPIPE));
        return;
    }
    // A partial send can complete some packets and split the next. With ends 60 and 190 and
    // written_ at 100, the first is removed and the second stays with its deadline.
    while (!pendingWrites_.empty() && pendingWrites_.front().end <= written_) {
        pendingWrites_.pop_front();
        FD_LOG("写入完成");
    }
    if (pendingWriteBytes() == 0) {
        out_.clear();
        outStart_ = 0;
    } else if (outStart_ > 1024 * 1024 && outStart_ > out_.size() / 2) {
        // Cutting the sent front moves the rest, so it waits until the front is over 1 MiB and
        // more than half the buffer: 1.5 MiB sent of 2 MiB moves only 0.5 MiB.
        out_.erase(0, outStart_);
        outStart_ = 0;
    }
    updateWatch();
    armWriteTimer();
}

// Keeps one timer, set for the packet at the front of the queue. A deadline of 0 means none is
// needed, and an unchanged deadline leaves the running timer alone.
void IMSocket::armWriteTimer() {
    double deadline = pendingWrites_.empty() || fd_ < 0 ? 0 : pendingWrites_.front().deadline;
    if (writeTimer_ && writeTimer_->isValid() && deadline == armedDeadline_) return;
    if (writeTimer_) writeTimer_->invalidate();
    writeTimer_.reset();
    armedDeadline_ = deadline;
    if (deadline == 0) return;
    writeTimer_ = fd::Timer::scheduledAt(deadline, 0, false, [this](fd::Timer&) {
        // Cleared first, so that arming again below is not taken for an unchanged deadline.
        armedDeadline_ = 0;
        if (pendingWrites_.empty() || fd_ < 0) return;
        // The margin of 1e-6 lets a timer that fires slightly early count as due.
        if (fd::clock().now() + 1e-6 >= pendingWrites_.front().deadline)
            disconnect(errorFrom(ETIMEDOUT));
        else
            armWriteTimer();
    });
}

void IMSocket::updateWatch() {
    if (watch_ == 0) return;
    fd::FdEvents events = fd::FdEvents::Read | fd::FdEvents::Error;
    // Write is asked for only while connecting or with bytes queued; an idle socket is nearly
    // always writable and would report readiness for nothing.
    if (state_ == State::Connecting || pendingWriteBytes() > 0) events = events | fd::FdEvents::Write;
    fd::RunLoop::main().updateWatch(watch_, events);
}

void IMSocket::disconnect(std::optional<SocketError> error) {
    // Nothing to end, unless a host name is still being looked up.
    if (fd_ < 0 && state_ != State::Connecting) return;
    closeFd();
    FD_LOG("断开连接");
    // Read without bumping it, so this report gets through unless a cut or a new connect comes
    // before the task runs.
    uint64_t generation = generation_;
    fd::RunLoop::main().post([this, generation, error] {
        if (generation != generation_) return;
        if (auto d = delegate.lock()) d->didReceiveError(error);
    });
}

void IMSocket::closeFd() {
    // Unwatched before the close, because the system may hand out the same descriptor number again
    // as soon as it is closed.
    if (watch_ != 0) fd::RunLoop::main().unwatchFd(watch_);
    watch_ = 0;
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
    state_ = State::Idle;
    out_.clear();
    outStart_ = 0;
    pendingWrites_.clear();
    heldBack_ = false;
    if (writeTimer_) writeTimer_->invalidate();
    writeTimer_.reset();
    armedDeadline_ = 0;
    // An unfinished packet of this connection must not prefix the next one's bytes.
    framer_.clear();
}

void IMSocket::cutOffSocket() {
    // What was written before the cut still goes, as if it had been flushed when written.
    if (heldBack_ && state_ == State::Connected) flushWrites();
    // Bumped after the flush: if that flush fails, the error it posts carries the old generation
    // and is dropped.
    ++generation_;
    closeFd();
}

void IMSocket::resetForTesting() {
    cutOffSocket();
    delegate.reset();
    host_.clear();
    port_ = 0;
}
